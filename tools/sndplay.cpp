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
    // After the engine, so that it goes first.
    sndplay::Player player(open, std::cout, std::cerr);
    std::optional<int> code;
    player.start(args, [&](int c) {
        code = c;
        QCoreApplication::exit(c);
    });
    // Nothing to wait for when it ended at once (--help, a wrong command).
    return code ? *code : app.exec();
}
