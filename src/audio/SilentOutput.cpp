/*
 * Stands in for a sound card: a thread renders into a buffer that nobody hears, at the pace a real
 * device would ask for it. When the renderer reports nothing active, the thread sleeps until wake
 * or stop. The mutex guards the stop flag and the wake count.
 */
#include "audio/SilentOutput.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace audio {

// At least one frame, as with none the due time would not advance and the loop would spin.
SilentAudioOutput::SilentAudioOutput(int rate, int frames, QString name)
    : m_rate(rate), m_frames(std::max(1, frames)), m_name(std::move(name)) {}

SilentAudioOutput::~SilentAudioOutput() {
    stop();
}

void SilentAudioOutput::start(AudioRenderer& renderer) {
    stop();
    m_stopping = false;
    // The renderer is held by reference and must live until stop has joined the thread.
    m_thread = std::thread([this, &renderer] { run(renderer); });
}

void SilentAudioOutput::stop() {
    if (!m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SilentAudioOutput::wake() {
    {
        std::lock_guard lock(m_mutex);
        ++m_wakes;
    }
    m_wake.notify_all();
}

void SilentAudioOutput::run(AudioRenderer& renderer) {
    using Clock = std::chrono::steady_clock;
    std::vector<float> buffer(size_t(m_frames) * AudioChannels);
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // A fresh clock after every rest.
        const auto begin = Clock::now();
        long long rendered = 0;
        bool active = true;
        while (active && !m_stopping) {
            // Taken before the render: a wake that comes after it is not lost.
            const uint64_t wakes = m_wakes;
            // Unlocked while rendering, so wake and stop need not wait for the mix.
            lock.unlock();
            active = renderer.render(buffer.data(), m_frames);
            rendered += m_frames;
            lock.lock();
            if (!active) {
                m_wake.wait(lock, [&] { return m_stopping || m_wakes != wakes; });
                break;
            }
            // Counted from the start, so that late wake-ups do not add up.
            const auto due = begin + std::chrono::nanoseconds(rendered * 1000000000LL / m_rate);
            // At 48000 Hz with 480 frames, the third wait ends 30 ms after begin, however late the
            // second one was.
            m_wake.wait_until(lock, due, [this] { return m_stopping; });
        }
    }
}

std::unique_ptr<AudioOutput> MakeSilentAudioOutput(int rate, int bufferFrames) {
    return std::make_unique<SilentAudioOutput>(rate, bufferFrames, QStringLiteral("silent"));
}

} // namespace audio
