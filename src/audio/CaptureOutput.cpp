/*
 * Turns requested time into frames and frames into blocks of at most 4096, which the renderer
 * fills on the calling thread and which are appended to the capture that peak scans.
 */
#include "audio/CaptureOutput.h"

#include <algorithm>
#include <cmath>

namespace audio {

void CaptureAudioOutput::advanceMs(long long ms) {
    if (ms <= 0) {
        return;
    }
    m_ms += ms;
    // Taken from the total time, so that fractions are not lost: at 44100 Hz 1 ms gives 44 frames,
    // but ten such calls give 441.
    const long long target = m_ms * m_rate / 1000;
    renderFrames(target - m_framesForMs);
    m_framesForMs = target;
}

void CaptureAudioOutput::renderFrames(long long frames) {
    constexpr long long Block = 4096;
    while (frames > 0) {
        const long long n = std::min(frames, Block);
        m_block.resize(size_t(n) * AudioChannels);
        if (m_renderer) {
            m_active = m_renderer->render(m_block.data(), int(n));
        } else {
            m_active = false;
            std::fill(m_block.begin(), m_block.end(), 0.0f);
        }
        if (m_keep) {
            m_captured.insert(m_captured.end(), m_block.begin(), m_block.end());
        }
        frames -= n;
    }
}

float CaptureAudioOutput::peak(long long from, long long to) const {
    const long long frames = capturedFrames();
    // A negative end means the end of the capture.
    if (to < 0 || to > frames) {
        to = frames;
    }
    float p = 0;
    for (long long i = std::max(0LL, from) * AudioChannels; i < to * AudioChannels; ++i) {
        p = std::max(p, std::abs(m_captured[size_t(i)]));
    }
    return p;
}

} // namespace audio
