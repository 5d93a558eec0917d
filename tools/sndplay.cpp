// sndplay: plays WAV and MIDI files through the simulator's audio engine.

#include "SoundPlayer.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    audio::AudioEngine engine(audio::OpenSystemAudioOutput());
    return sndplay::Run(args, engine, std::cout, std::cerr);
}
