#include "audio/AudioLibraries.h"
#include "audio/AudioOutput.h"
#include "audio/SdlSetup.h"
#include "audio/SilentOutput.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

namespace audio {
namespace {

// True where the system lists no sound card at all.
bool NoSoundCard() {
#ifdef Q_OS_LINUX
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (!cards.open(QIODevice::ReadOnly)) {
        return true;
    }
    return cards.readAll().contains("no soundcards");
#else
    return false;
#endif
}

// Why no sound can be played, naming a missing sound card.
QString SoundOffReason(const QString& problem) {
    return NoSoundCard() ? QStringLiteral("no sound card (%1)").arg(problem) : problem;
}

// One line on the terminal when no sound can be played, with the reason;
// nothing where silence was asked for (SDL's dummy driver).
void SaySoundIsOff(const QString& why) {
    if (qgetenv("SDL_AUDIODRIVER") == "dummy") {
        return;
    }
    std::fprintf(stderr, "Kobrela: sound is off: %s\n", why.toLocal8Bit().constData());
}

// SDL's audio is brought up once for the process and kept: shutting it down
// waits for its driver threads (ALSA's hot-plug thread sleeps 100 ms at a
// time), and nobody should wait for that at exit. Only when no device opened
// at all is it shut down, on the output's own thread.
std::mutex g_sdlMutex;
bool g_sdlUp = false;
int g_sdlDevices = 0;

// The sound card, or the silent output where none opens. Everything that may
// wait on SDL runs on the output's thread: opening the device, and pausing
// it when the mix has fallen silent. SDL calls back on a thread of its own,
// which only mixes.
class SystemAudioOutput final : public AudioOutput {
public:
    SystemAudioOutput(int bufferFrames, std::chrono::milliseconds closeAfter,
                      SoundOffNotice notice)
        : m_wantFrames(std::clamp(bufferFrames, 64, 8192)), m_closeAfter(closeAfter),
          m_notice(notice) {}
    ~SystemAudioOutput() override { stop(); }

    int sampleRate() const override { return DefaultAudioRate; }
    int bufferFrames() const override {
        waitReady();
        return m_frames;
    }
    QString name() const override {
        waitReady();
        return m_name;
    }
    int queuedFrames() const override {
        waitReady();
        std::lock_guard lock(m_control);
        // The card plays the buffer before ours while we fill the next.
        return m_device != 0 ? m_frames : 0;
    }

    void start(AudioRenderer& renderer) override {
        stop();
        m_renderer = &renderer;
        m_stopping = false;
        m_ready = false;
        m_idleReported = false;
        m_reportedGeneration = NoGeneration;
        m_thread = std::thread([this] { run(); });
    }

    void stop() override {
        if (!m_thread.joinable()) {
            return;
        }
        // The thread may wait to open the device.
        ReleaseLibraryLoading();
        {
            std::lock_guard lock(m_signal);
            m_stopping = true;
        }
        m_signalled.notify_all();
        m_thread.join();
    }

    void wake() override {
        m_wakes.fetch_add(1);
        bool reopen = false;
        {
            std::lock_guard lock(m_control);
            if (m_silent) {
                m_silent->wake();
            } else if (m_device != 0 && m_paused) {
                Sdl().SDL_PauseAudioDevice(m_device, 0);
                m_paused = false;
            } else if (m_device == 0 && m_rested) {
                reopen = true;
            }
        }
        if (reopen) {
            // Opening may wait on the sound server: the output's thread does it.
            {
                std::lock_guard lock(m_signal);
                m_reopenWanted = true;
            }
            m_signalled.notify_all();
        }
    }

private:
    static constexpr uint64_t NoGeneration = std::numeric_limits<uint64_t>::max();

    void waitReady() const {
        // Asked now, the device may not wait for the program's start.
        ReleaseLibraryLoading();
        std::unique_lock lock(m_signal);
        m_signalled.wait(lock, [this] { return m_ready; });
    }

    // A device at our rate and format asking for a buffer of `frames`; 0
    // when none opens, else `obtained` is the buffer it gave. The rate stays
    // ours (SDL converts where the card differs), so that sounds decoded
    // before the device opened fit it.
    SDL_AudioDeviceID openSdlDevice(int frames, int& obtained) {
        SDL_AudioSpec want{};
        want.freq = DefaultAudioRate;
        want.format = AUDIO_F32SYS;
        want.channels = AudioChannels;
        want.samples = Uint16(frames);
        want.callback = &SystemAudioOutput::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        const SDL_AudioDeviceID device =
            Sdl().SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        obtained = have.samples;
        return device;
    }

    bool openDevice(QString& problem) {
        if (!Sdl().loaded) {
            problem = Sdl().problem;
            return false;
        }
        PrepareSdl();
        std::lock_guard sdl(g_sdlMutex);
        if (!g_sdlUp) {
            if (Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                problem = QString::fromUtf8(Sdl().SDL_GetError());
                return false;
            }
            g_sdlUp = true;
        }
        // The dummy driver discards the stream without keeping time; the
        // silent output does the same job with a known clock.
        const char* driver = Sdl().SDL_GetCurrentAudioDriver();
        SDL_AudioDeviceID device = 0;
        if (!driver || std::strcmp(driver, "dummy") == 0) {
            problem = QStringLiteral("no audio driver");
        } else {
            int frames = 0;
            device = openSdlDevice(m_wantFrames, frames);
            if (device == 0) {
                problem = QString::fromUtf8(Sdl().SDL_GetError());
            } else {
                m_frames = frames;
                m_name = QStringLiteral("SDL %1").arg(QString::fromUtf8(driver));
            }
        }
        if (device == 0) {
            if (g_sdlDevices == 0) {
                Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
                g_sdlUp = false;
            }
            return false;
        }
        ++g_sdlDevices;
        std::lock_guard lock(m_control);
        m_device = device;
        m_paused = false;
        Sdl().SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

    void run() {
        QString problem;
        if (!openDevice(problem)) {
            const QString why = SoundOffReason(problem);
            if (m_notice == SoundOffNotice::Terminal) {
                SaySoundIsOff(why);
            }
            auto silent = std::make_unique<SilentAudioOutput>(
                DefaultAudioRate, m_wantFrames, QStringLiteral("silent (%1)").arg(why));
            m_frames = m_wantFrames;
            m_name = silent->name();
            silent->start(*m_renderer);
            std::lock_guard lock(m_control);
            m_silent = std::move(silent);
        }
        std::unique_lock lock(m_signal);
        m_ready = true;
        m_signalled.notify_all();
        for (;;) {
            m_signalled.wait(lock,
                             [this] { return m_stopping || m_idleReported || m_reopenWanted; });
            if (m_stopping) {
                break;
            }
            if (m_reopenWanted) {
                m_reopenWanted = false;
                lock.unlock();
                reopenDevice();
                lock.lock();
                continue;
            }
            m_idleReported = false;
            const uint64_t generation = m_idleGeneration;
            lock.unlock();
            bool paused = false;
            {
                // Paused only when nothing was woken since the mixer fell
                // silent; a wake after this sees the pause and undoes it.
                std::lock_guard control(m_control);
                if (m_device != 0 && !m_paused && m_wakes.load() == generation) {
                    Sdl().SDL_PauseAudioDevice(m_device, 1);
                    m_paused = true;
                    paused = true;
                }
            }
            lock.lock();
            // A paused SDL device still runs its own thread, a wake-up every
            // period: after a rest with nothing asked for, it is closed, and
            // opened again on the next wake.
            if (paused && m_signalled.wait_for(lock, m_closeAfter, [this, generation] {
                    return m_stopping || m_reopenWanted || m_wakes.load() != generation;
                }) == false) {
                lock.unlock();
                closeForRest(generation);
                lock.lock();
            }
        }
        lock.unlock();

        bool closed = false;
        {
            std::lock_guard control(m_control);
            if (m_silent) {
                m_silent->stop();
                m_silent.reset();
            }
            if (m_device != 0) {
                // Waits for a callback in progress; none comes after it.
                Sdl().SDL_CloseAudioDevice(m_device);
                m_device = 0;
                closed = true;
            }
        }
        if (closed) {
            std::lock_guard sdl(g_sdlMutex);
            --g_sdlDevices;
        }
    }

    void closeForRest(uint64_t generation) {
        SDL_AudioDeviceID device = 0;
        {
            std::lock_guard control(m_control);
            if (m_device == 0 || !m_paused || m_wakes.load() != generation) {
                return;
            }
            device = m_device;
            m_device = 0;
            m_rested = true;
        }
        // The device is paused, so no callback runs; closing waits for none.
        Sdl().SDL_CloseAudioDevice(device);
        // A wake that came while it closed found no device to resume.
        if (m_wakes.load() != generation) {
            reopenDevice();
        }
    }

    void reopenDevice() {
        {
            std::lock_guard control(m_control);
            if (m_device != 0 || !m_rested) {
                return;
            }
        }
        std::lock_guard sdl(g_sdlMutex);
        int frames = 0;
        const SDL_AudioDeviceID device = openSdlDevice(m_frames, frames);
        std::lock_guard control(m_control);
        if (device == 0) {
            // The card went away: the mix keeps time in silence from here on.
            auto silent = std::make_unique<SilentAudioOutput>(
                DefaultAudioRate, m_frames,
                QStringLiteral("silent (%1)").arg(QString::fromUtf8(Sdl().SDL_GetError())));
            silent->start(*m_renderer);
            m_silent = std::move(silent);
            m_rested = false;
            --g_sdlDevices;
            return;
        }
        m_device = device;
        m_rested = false;
        m_paused = false;
        m_reportedGeneration = NoGeneration;
        Sdl().SDL_PauseAudioDevice(m_device, 0);
    }

    static void SDLCALL Callback(void* self, Uint8* stream, int bytes) {
        auto* out = static_cast<SystemAudioOutput*>(self);
        const int frames = bytes / int(sizeof(float) * AudioChannels);
        // Taken before the render: a wake that comes after it keeps the
        // device running.
        const uint64_t generation = out->m_wakes.load();
        if (out->m_renderer->render(reinterpret_cast<float*>(stream), frames) ||
            generation == out->m_reportedGeneration) {
            return;
        }
        out->m_reportedGeneration = generation;
        {
            std::lock_guard lock(out->m_signal);
            out->m_idleGeneration = generation;
            out->m_idleReported = true;
        }
        out->m_signalled.notify_all();
    }

    const int m_wantFrames;
    const std::chrono::milliseconds m_closeAfter;
    const SoundOffNotice m_notice;
    AudioRenderer* m_renderer = nullptr;
    std::thread m_thread;

    // Written by the output's thread before it is ready.
    int m_frames = DefaultAudioBufferFrames;
    QString m_name;

    // Under m_control: the device and whether it is paused, or the silent
    // output that stands in for it.
    mutable std::mutex m_control;
    SDL_AudioDeviceID m_device = 0;
    bool m_paused = false;
    // Closed after a rest, to be opened again at the next wake.
    bool m_rested = false;
    std::unique_ptr<SilentAudioOutput> m_silent;

    // Under m_signal: readiness, stopping, and the mixer's report that it
    // fell silent at a wake generation.
    mutable std::mutex m_signal;
    mutable std::condition_variable m_signalled;
    bool m_ready = false;
    bool m_stopping = false;
    bool m_idleReported = false;
    bool m_reopenWanted = false;
    uint64_t m_idleGeneration = 0;

    std::atomic<uint64_t> m_wakes{0};
    uint64_t m_reportedGeneration = NoGeneration; // the callback's own
};

} // namespace

std::unique_ptr<AudioOutput> OpenSystemAudioOutput(int bufferFrames,
                                                   std::chrono::milliseconds closeAfter,
                                                   SoundOffNotice notice) {
    return std::make_unique<SystemAudioOutput>(bufferFrames, closeAfter, notice);
}

} // namespace audio
