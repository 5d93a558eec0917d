#pragma once
// No device: the mix is rendered and dropped at the pace a card would take
// it, so that sounds last as long as they would be heard. While nothing
// sounds the thread sleeps without a timer until it is woken.

#include "audio/AudioOutput.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace audio {

class SilentAudioOutput final : public AudioOutput {
public:
    SilentAudioOutput(int rate, int frames, QString name);
    ~SilentAudioOutput() override;

    int sampleRate() const override { return m_rate; }
    int bufferFrames() const override { return m_frames; }
    QString name() const override { return m_name; }
    void start(AudioRenderer& renderer) override;
    void stop() override;
    void wake() override;

private:
    void run(AudioRenderer& renderer);

    int m_rate;
    int m_frames;
    QString m_name;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    uint64_t m_wakes = 0;
};

} // namespace audio
