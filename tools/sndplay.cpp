// sndplay: plays WAV and MIDI files through the simulator's audio engine.

#include "SoundPlayer.h"

#include <QCoreApplication>
#include <iostream>
#include <optional>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // The output line it prints names a silent output and why, so the
    // output itself says nothing more.
    std::optional<audio::AudioEngine> engine;
    const auto open = [&]() -> audio::AudioEngine& {
        if (!engine) {
            engine.emplace(audio::OpenSystemAudioOutput(audio::DefaultAudioBufferFrames,
                                                        std::chrono::seconds(2),
                                                        audio::SoundOffNotice::None));
        }
        return *engine;
    };
    return sndplay::Run(args, open, std::cout, std::cerr);
}
