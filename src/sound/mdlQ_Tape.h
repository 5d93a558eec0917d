#pragma once
// The announcement tape: the route's stop announcements, spoken one by one.

#include "platform/VbWidgets.h"

#include <QString>

namespace mdlQ_Tape {

// The console's tape frame and its four buttons.
struct TapeControls {
    platform::VbFrame* grpQ_Tape = nullptr;
    QPushButton* cmdTapeBack = nullptr;
    QPushButton* cmdTapeNext = nullptr;
    QPushButton* cmdTapeStop = nullptr;
    QPushButton* cmdTapeSet = nullptr;
};

// Decides whether announcements can be spoken and prepares the announcer.
void TapeInit(const TapeControls& controls);
// Reads the route's announcement file; failures only leave the tape unusable.
void TapeLoad(const QString& folder, const QString& route);
// Releases the announcer.
void TapeRelease();
bool TapeAvailable();

} // namespace mdlQ_Tape
