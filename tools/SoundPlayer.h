#pragma once
// sndplay: plays WAV and MIDI files through the program's audio engine, so
// that a sound file can be heard and checked before it is chosen.

#include "audio/AudioEngine.h"

#include <QStringList>
#include <functional>
#include <ostream>

namespace sndplay {

// Plays the files, up to four at once on channels S1 to S4, and waits until
// they have ended; or, with --say, speaks a text as the announcement tape
// would. Returns 0 when every file played (or the text was said), 1 when one
// could not be played (the reason is printed), 2 for a wrong command line.
// The engine is asked for only once the command line is understood, so that
// --help or a wrong command opens no sound device.
int Run(const QStringList& args, const std::function<audio::AudioEngine&()>& openEngine,
        std::ostream& out, std::ostream& err);

} // namespace sndplay
