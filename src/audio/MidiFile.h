#pragma once
// MIDI files checked and measured before the synthesizer sees them.

#include "audio/SoundFile.h"

#include <QByteArray>

namespace audio {

struct MidiFile {
    SoundInfo info;
    QByteArray smf; // the standard MIDI file itself, unwrapped from RIFF
};

MidiFile InspectMidi(const QByteArray& bytes);

} // namespace audio
