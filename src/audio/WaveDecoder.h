#pragma once
// WAV files decoded to what the mixer plays: interleaved stereo floats at the
// output's rate. Anything broken, unknown or too big is refused with a reason.

#include "audio/SoundFile.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

struct DecodedWave {
    SoundInfo info;
    std::vector<float> frames; // interleaved left, right
};

DecodedWave DecodeWave(const QByteArray& bytes, int outputRate);

// Converts interleaved 16-bit PCM of any rate and channel count to the
// mixer's stereo floats at outputRate.
bool ConvertS16(const int16_t* samples, size_t frames, int channels, int rate, int outputRate,
                std::vector<float>& out);

} // namespace audio
