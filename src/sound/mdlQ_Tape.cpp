#include "sound/mdlQ_Tape.h"

namespace mdlQ_Tape {
namespace {
bool g_available = false;
} // namespace

bool TapeInit() {
    // No speech engine is wired yet, so the tape is not usable.
    g_available = false;
    return g_available;
}

bool TapeLoad(const QString&, const QString&) {
    return false;
}

void TapeRelease() {}

bool TapeAvailable() {
    return g_available;
}

} // namespace mdlQ_Tape
