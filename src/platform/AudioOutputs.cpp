/*
 * Supplies the places a mix can go: a sound card through SDL, a thread that renders at a card's
 * pace and drops the result, and a capture that renders as much as its caller asks for. Samples
 * are pulled from an AudioRenderer in blocks, on SDL's callback thread, the silent output's own
 * thread or the caller's. Opening tries the card first and falls back to silence, with the reason
 * in the output's name. For the first two, a renderer must stay alive from start() until stop()
 * returns.
 */
#include "platform/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// The sound card. SDL calls back on its own thread, which only mixes.
class SdlAudioOutput final : public AudioOutput {
public:
    static std::unique_ptr<SdlAudioOutput> Open(int bufferFrames, QString& problem) {
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Kobrela");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            problem = QString::fromUtf8(SDL_GetError());
            return nullptr;
        }
        // The dummy driver discards the stream without keeping time; the
        // silent output does the same job with a known clock.
        const char* driver = SDL_GetCurrentAudioDriver();
        if (!driver || std::strcmp(driver, "dummy") == 0) {
            problem = QStringLiteral("no audio driver");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        auto out = std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput);
        SDL_AudioSpec want{};
        want.freq = DefaultAudioRate;
        want.format = AUDIO_F32SYS;
        want.channels = AudioChannels;
        // SDL takes the size as 16 bits, so the clamp comes before the cast: 100000 becomes 8192,
        // and 0 becomes 64.
        want.samples = Uint16(std::clamp(bufferFrames, 64, 8192));
        want.callback = &SdlAudioOutput::Callback;
        // The callback keeps this raw pointer. The object is on the heap, so its address holds
        // when the unique_ptr moves to the caller.
        want.userdata = out.get();
        SDL_AudioSpec have{};
        // Only the rate and the buffer size may differ from the request; SDL converts the rest, so
        // Callback can count on floats in AudioChannels channels. The device opens paused and
        // waits for start().
        out->m_device =
            SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (out->m_device == 0) {
            problem = QString::fromUtf8(SDL_GetError());
            // The destructor skips its cleanup while m_device is 0, so the subsystem is released
            // here, once.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        out->m_rate = have.freq;
        out->m_frames = have.samples;
        out->m_name = QStringLiteral("SDL %1").arg(QString::fromUtf8(driver));
        return out;
    }

    ~SdlAudioOutput() override {
        if (m_device != 0) {
            stop();
            SDL_CloseAudioDevice(m_device);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    int sampleRate() const override { return m_rate; }
    int bufferFrames() const override { return m_frames; }
    QString name() const override { return m_name; }

    void start(AudioRenderer& renderer) override {
        SDL_LockAudioDevice(m_device);
        m_renderer = &renderer;
        SDL_UnlockAudioDevice(m_device);
        SDL_PauseAudioDevice(m_device, 0);
    }

    void stop() override {
        // The lock waits for a callback in progress.
        SDL_LockAudioDevice(m_device);
        // Once the lock is released no callback can reach the old renderer, so the caller may
        // destroy it.
        m_renderer = nullptr;
        SDL_UnlockAudioDevice(m_device);
        SDL_PauseAudioDevice(m_device, 1);
    }

private:
    SdlAudioOutput() = default;

    static void SDLCALL Callback(void* self, Uint8* stream, int bytes) {
        auto* out = static_cast<SdlAudioOutput*>(self);
        const int frames = bytes / int(sizeof(float) * AudioChannels);
        if (out->m_renderer) {
            out->m_renderer->render(reinterpret_cast<float*>(stream), frames);
        } else {
            // SDL does not clear the buffer beforehand, and a callback can still come between
            // stop()'s unlock and its pause.
            std::memset(stream, 0, size_t(bytes));
        }
    }

    SDL_AudioDeviceID m_device = 0;
    int m_rate = DefaultAudioRate;
    int m_frames = DefaultAudioBufferFrames;
    QString m_name;
    AudioRenderer* m_renderer = nullptr; // changed only under the device lock
};

// No device: the mix is rendered and dropped at the pace a card would take
// it, so that sounds last as long as they would be heard.
class SilentAudioOutput final : public AudioOutput {
public:
    // At least one frame a block: with 0 the due time would never advance and run() would spin.
    SilentAudioOutput(int rate, int frames, QString name)
        : m_rate(rate), m_frames(std::max(1, frames)), m_name(std::move(name)) {}
    ~SilentAudioOutput() override { stop(); }

    int sampleRate() const override { return m_rate; }
    int bufferFrames() const override { return m_frames; }
    QString name() const override { return m_name; }

    void start(AudioRenderer& renderer) override {
        // A thread already running is joined first, so m_stopping can be cleared without the
        // mutex.
        stop();
        m_stopping = false;
        m_thread = std::thread([this, &renderer] { run(renderer); });
    }

    // Must not be called from within render(): the thread would be joining itself.
    void stop() override {
        if (!m_thread.joinable()) {
            return;
        }
        {
            // Set under the mutex, so the change cannot fall between run()'s test of the flag and
            // its sleep, which would lose the wake-up.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    void run(AudioRenderer& renderer) {
        std::vector<float> buffer(size_t(m_frames) * AudioChannels);
        const auto begin = std::chrono::steady_clock::now();
        long long rendered = 0;
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            // Rendering happens outside the mutex, so stop() can raise the flag meanwhile; join()
            // then waits for the block to finish.
            lock.unlock();
            renderer.render(buffer.data(), m_frames);
            rendered += m_frames;
            lock.lock();
            // Counted from the start, so that late wake-ups do not add up.
            const auto due = begin + std::chrono::nanoseconds(rendered * 1000000000LL / m_rate);
            // At 48000 Hz and 480 frames the blocks fall due 10, 20 and 30 ms after begin. A due
            // time already past returns at once, so a late thread catches up.
            m_wake.wait_until(lock, due, [this] { return m_stopping; });
        }
    }

    int m_rate;
    int m_frames;
    QString m_name;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

} // namespace

std::unique_ptr<AudioOutput> OpenSystemAudioOutput(int bufferFrames) {
    QString problem;
    if (auto sdl = SdlAudioOutput::Open(bufferFrames, problem)) {
        return sdl;
    }
    return std::make_unique<SilentAudioOutput>(DefaultAudioRate, bufferFrames,
                                               QStringLiteral("silent (%1)").arg(problem));
}

std::unique_ptr<AudioOutput> MakeSilentAudioOutput(int rate, int bufferFrames) {
    return std::make_unique<SilentAudioOutput>(rate, bufferFrames, QStringLiteral("silent"));
}

void CaptureAudioOutput::advanceMs(long long ms) {
    if (ms <= 0) {
        return;
    }
    // Frames are worked out from the total time, so fractions are not lost: at 44100 Hz ten steps
    // of 1 ms give 441 frames, where rounding each down to 44 would give 440.
    m_ms += ms;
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
            m_renderer->render(m_block.data(), int(n));
        } else {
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
    // A negative or too large end means the end of the capture; an empty range gives 0.
    if (to < 0 || to > frames) {
        to = frames;
    }
    float p = 0;
    for (long long i = std::max(0LL, from) * AudioChannels; i < to * AudioChannels; ++i) {
        p = std::max(p, std::abs(m_captured[size_t(i)]));
    }
    return p;
}

} // namespace platform
