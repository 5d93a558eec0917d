// MIDI files as the audio engine checks them before the synthesizer sees
// them. One that passes is a standard MIDI file cut from the input, lasting a
// finite time within the sound limit; one that does not says why.

#include "FuzzCheck.h"

#include "audio/MidiFile.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace audio;
    if (qint64(size) > MaxMidiFileBytes) {
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const MidiFile midi = InspectMidi(bytes);
    if (!midi.info.playable) {
        FUZZ_CHECK(!midi.info.problem.isEmpty());
        return 0;
    }
    FUZZ_CHECK(midi.smf.startsWith("MThd"));
    FUZZ_CHECK(bytes.contains(midi.smf));
    FUZZ_CHECK(std::isfinite(midi.info.seconds));
    FUZZ_CHECK(midi.info.seconds >= 0 && midi.info.seconds <= MaxSoundSeconds);
    return 0;
}
