// The console's tape buttons: each moves the announcement tape, and the entry
// it reaches may step the fare display as "データ送り" or "データ戻し" would.

#include "console/frmCtl.h"

#include "settings/frmOption.h"
#include "sound/mdlQ_Tape.h"

void frmCtl::connectTapeControls() {
    connect(cmdTapeBack, &QPushButton::clicked, this, [this] { cmdTapeBack_Click(); });
    connect(cmdTapeNext, &QPushButton::clicked, this, [this] { cmdTapeNext_Click(); });
    connect(cmdTapeStop, &QPushButton::clicked, this, [] { mdlQ_Tape::TapeStop(); });
    connect(cmdTapeSet, &QPushButton::clicked, this, [this] { mdlQ_Tape::TapeAdjust(this); });
}

namespace {

mdlQ_Tape::TapeChimes Chimes(const PreBroadcastSoundSetting& p) {
    return {p.Always != NotChosen, p.Sync != NotChosen, p.File, p.File1, p.File2, p.File3};
}

} // namespace

void frmCtl::cmdTapeBack_Click() {
    noteHandPress();
    mdlQ_Tape::TapeBack(Chimes(m_options.options().PreBroadcastSound));
    // Also at the tape's first entry, whose flag may ask for the step again.
    if (mdlQ_Tape::StepFlag(mdlQ_Tape::TapePosition()) == 1) {
        Command2_Click(0);
    }
}

void frmCtl::cmdTapeNext_Click() {
    noteHandPress();
    mdlQ_Tape::TapeForward(Chimes(m_options.options().PreBroadcastSound));
    if (mdlQ_Tape::StepFlag(mdlQ_Tape::TapePosition()) == 1) {
        Command2_Click(1);
    }
}

void frmCtl::applyTapeLoad(bool loaded) {
    grpQ_Tape->setEnabled(loaded);
    if (loaded) {
        for (QWidget* b : {cmdTapeBack, cmdTapeNext, cmdTapeStop, cmdTapeSet}) {
            b->setEnabled(true);
        }
    }
}
