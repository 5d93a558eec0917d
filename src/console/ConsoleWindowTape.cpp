// The console's tape buttons: each asks the controller to move the
// announcement tape; the entry it reaches may step the fare display as
// "データ送り" or "データ戻し" would.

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

void ConsoleWindow::onTapeBackClicked() {
    emit DrivenByHand();
    m_controller.tapeBack();
}

void ConsoleWindow::onTapeForwardClicked() {
    emit DrivenByHand();
    m_controller.tapeForward();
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
