#pragma once
// sndplay: plays WAV and MIDI files through the program's audio engine, so
// that a sound file can be heard and checked before it is chosen.

#include "audio/AudioEngine.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>

namespace sndplay {

// Plays the files, up to four at once on channels S1 to S4, each group once
// the one before has ended; or, with --say, speaks a text as the announcement
// tape would. It waits as the simulator does, from the event loop: for the
// engine's word that a sound has ended and the voice's that it is silent.
class Player {
public:
    // The engine is asked for only once the command line is understood, so
    // that --help or a wrong command opens no sound device.
    Player(std::function<audio::AudioEngine&()> openEngine, std::ostream& out, std::ostream& err);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Starts on the command line and calls finished once with the exit code:
    // 0 when every file played (or the text was said), 1 when one could not
    // be played (the reason is printed), 2 for a wrong command line. The call
    // comes from the event loop once the last sound or the speech has ended,
    // or before start returns when there is nothing to wait for.
    void start(const QStringList& args, std::function<void(int code)> finished);

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace sndplay
