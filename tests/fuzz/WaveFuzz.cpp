// WAV files through the audio engine's decoder. A sound that decodes is no
// longer than its bytes can hold at its rate (4-bit ADPCM, the densest
// layout, holds two samples a byte), never longer than the sound limit, and
// every sample is finite. One that does not says why and holds nothing.

#include "FuzzCheck.h"

#include "audio/WaveDecoder.h"

#include <array>
#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace audio;
    if (qint64(size) > MaxWaveFileBytes) {
        return 0;
    }
    // The output rate varies with the input so that every rate gets its turn.
    static constexpr std::array<int, 4> rates{48000, 44100, 22050, 8000};
    const int outputRate = rates[size % rates.size()];
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DecodedWave wave = DecodeWave(bytes, outputRate);
    if (!wave.info.playable) {
        FUZZ_CHECK(!wave.info.problem.isEmpty());
        FUZZ_CHECK(wave.frames.empty());
        return 0;
    }
    FUZZ_CHECK(wave.frames.size() % 2 == 0);
    const double frames = double(wave.frames.size() / 2);
    FUZZ_CHECK(wave.info.rate > 0);
    const double held = (2.0 * double(size) + 2) * outputRate / wave.info.rate;
    FUZZ_CHECK_SAYING(frames <= held + 2,
                      QStringLiteral("%1 frames at %2 Hz from %3 bytes said to be at %4 Hz")
                          .arg(frames)
                          .arg(outputRate)
                          .arg(size)
                          .arg(wave.info.rate));
    FUZZ_CHECK(frames <= double(MaxSoundSeconds) * outputRate + 2);
    FUZZ_CHECK(std::isfinite(wave.info.seconds) && wave.info.seconds <= MaxSoundSeconds + 0.01);
    for (size_t i = 0; i < wave.frames.size(); ++i) {
        FUZZ_CHECK_SAYING(std::isfinite(wave.frames[i]), QStringLiteral("sample %1").arg(i));
    }
    return 0;
}
