// The console's tape buttons: each moves the announcement tape, and the entry
// it reaches may step the fare display as "データ送り" or "データ戻し" would.

#include "console/ConsoleWindow.h"

#include "settings/OptionsDialog.h"
#include "settings/VoiceDialog.h"
#include "sound/Tape.h"

void ConsoleWindow::connectTapeControls() {
    connect(m_tapeBackButton, &QPushButton::clicked, this,
            [this] { operate([this] { onTapeBackClicked(); }); });
    connect(m_tapeForwardButton, &QPushButton::clicked, this,
            [this] { operate([this] { onTapeForwardClicked(); }); });
    // "■" stops the broadcast at once, also while a chime holds the presses.
    connect(m_tapeStopButton, &QPushButton::clicked, this, [] { Tape::TapeStop(); });
    connect(m_tapeAdjustButton, &QPushButton::clicked, this, [this] {
        operate([this] {
            if (speech::Announcer* announcer = Tape::TapeAnnouncer()) {
                speech::AdjustVoice(this, *announcer, QStringLiteral("音声の調節"));
            }
        });
    });
}

namespace {

Tape::TapeChimes Chimes(const settings::PreBroadcastSound& p) {
    return {p.Choice == settings::PreChimeChoice::Always, p.Play == settings::Playing::Sync, p.File,
            p.File1, p.File2, p.File3};
}

} // namespace

void ConsoleWindow::onTapeBackClicked() {
    noteHandPress();
    Tape::TapeBack(Chimes(m_settings.PreBroadcast), holdUntil([this] { stepAfterTape(0); }));
}

void ConsoleWindow::onTapeForwardClicked() {
    noteHandPress();
    Tape::TapeForward(Chimes(m_settings.PreBroadcast), holdUntil([this] { stepAfterTape(1); }));
}

void ConsoleWindow::stepAfterTape(int k) {
    // Also at the tape's first or last entry, whose flag may ask for the
    // step again.
    if (Tape::StepFlag(Tape::TapePosition()) == 1) {
        onStepClicked(k);
    }
}

void ConsoleWindow::applyTapeLoad(bool loaded) {
    m_tapeFrame->setEnabled(loaded);
    if (loaded) {
        for (QWidget* b :
             {m_tapeBackButton, m_tapeForwardButton, m_tapeStopButton, m_tapeAdjustButton}) {
            b->setEnabled(true);
        }
    }
}
