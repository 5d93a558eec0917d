#include "audio/AudioOutput.h"
#include "audio/SilentOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace audio {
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
        want.samples = Uint16(std::clamp(bufferFrames, 64, 8192));
        want.callback = &SdlAudioOutput::Callback;
        want.userdata = out.get();
        SDL_AudioSpec have{};
        out->m_device =
            SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (out->m_device == 0) {
            problem = QString::fromUtf8(SDL_GetError());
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
            std::memset(stream, 0, size_t(bytes));
        }
    }

    SDL_AudioDeviceID m_device = 0;
    int m_rate = DefaultAudioRate;
    int m_frames = DefaultAudioBufferFrames;
    QString m_name;
    AudioRenderer* m_renderer = nullptr; // changed only under the device lock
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

} // namespace audio
