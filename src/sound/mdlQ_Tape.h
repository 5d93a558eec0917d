#pragma once
// The announcement tape: the route's stop announcements, spoken one by one.
// The module knows no window: the console asks it whether the tape can be
// used and enables its own tape frame and buttons.

#include <QString>

namespace mdlQ_Tape {

// Decides whether announcements can be spoken and prepares the announcer;
// true when the tape is available for the run.
bool TapeInit();
bool TapeAvailable();
// Reads the route's announcement file; true when it was read and the tape's
// buttons may be used. Failures are silent and leave the tape unusable.
bool TapeLoad(const QString& folder, const QString& route);
// Releases the announcer.
void TapeRelease();

} // namespace mdlQ_Tape
