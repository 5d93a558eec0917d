#pragma once
// Samples as the mixer wants them: finite, and in the end within full scale.

#include <cmath>

namespace audio {

// NaN becomes silence and an infinity full scale; finite values stay.
inline float FiniteSample(float s) {
    if (std::isnan(s)) {
        return 0.0f;
    }
    if (std::isinf(s)) {
        return s > 0 ? 1.0f : -1.0f;
    }
    return s;
}

// What leaves the mixer: within [-1, 1], NaN as silence.
inline float OutputSample(float s) {
    if (!(s >= -1.0f)) {
        return std::isnan(s) ? 0.0f : -1.0f;
    }
    return s > 1.0f ? 1.0f : s;
}

} // namespace audio
