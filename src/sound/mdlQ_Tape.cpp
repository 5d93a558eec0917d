#include "sound/mdlQ_Tape.h"

namespace mdlQ_Tape {
namespace {
TapeControls g_controls;
bool g_available = false;
} // namespace

void TapeInit(const TapeControls& controls) {
    g_controls = controls;
    // No speech engine is wired yet, so the tape is not usable.
    g_available = false;
    if (g_controls.grpQ_Tape) {
        g_controls.grpQ_Tape->setCaption(QStringLiteral("音合使用不可"));
        g_controls.grpQ_Tape->setEnabled(false);
    }
}

void TapeLoad(const QString&, const QString&) {}

void TapeRelease() {}

bool TapeAvailable() {
    return g_available;
}

} // namespace mdlQ_Tape
