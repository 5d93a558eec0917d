#pragma once
// An output that renders on the caller's thread when asked, and keeps what it
// rendered: tests and benchmarks listen to the mix through it. It renders
// whether or not anything sounds, and notes what the renderer said.

#include "audio/AudioOutput.h"

#include <vector>

namespace audio {

class CaptureAudioOutput final : public AudioOutput {
public:
    explicit CaptureAudioOutput(int rate = DefaultAudioRate) : m_rate(rate) {}

    int sampleRate() const override { return m_rate; }
    int bufferFrames() const override { return DefaultAudioBufferFrames; }
    QString name() const override { return QStringLiteral("capture"); }
    void start(AudioRenderer& renderer) override { m_renderer = &renderer; }
    void stop() override { m_renderer = nullptr; }
    void wake() override { ++m_wakes; }

    // Renders as many frames as ms milliseconds hold, exact over many calls.
    void advanceMs(long long ms);
    void renderFrames(long long frames);

    // Everything rendered since the last clear (when keeping).
    const std::vector<float>& captured() const { return m_captured; }
    long long capturedFrames() const { return (long long)(m_captured.size() / AudioChannels); }
    void clear() { m_captured.clear(); }
    void setKeeping(bool keep) { m_keep = keep; }
    // Largest absolute sample among captured frames [from, to).
    float peak(long long from = 0, long long to = -1) const;
    // Whether the last render had something sounding, and how often the
    // engine has woken the output.
    bool active() const { return m_active; }
    long long wakes() const { return m_wakes; }

private:
    int m_rate;
    AudioRenderer* m_renderer = nullptr;
    bool m_keep = true;
    long long m_ms = 0;
    long long m_framesForMs = 0;
    bool m_active = false;
    long long m_wakes = 0;
    std::vector<float> m_captured;
    std::vector<float> m_block;
};

} // namespace audio
