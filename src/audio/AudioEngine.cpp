#include "audio/AudioEngine.h"

#include "audio/MidiFile.h"
#include "audio/MidiSynth.h"
#include "audio/WaveDecoder.h"
#include "platform/Pause.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace audio {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Notes still ringing when a MIDI file has ended may sound this much longer.
constexpr double MidiTailSeconds = 3.0;
// A blocking play gives up this long after its sound should have ended.
constexpr long long WaitSlackMs = 2000;
constexpr int WaitStepMs = 10;
constexpr int ScratchFrames = 4096;

enum class Source { None, Pcm, Midi, Silence };

struct Voice {
    // GUI thread only.
    SoundInfo info;

    // Shared with the mixer, under the engine's mutex. The mixer touches the
    // synthesizer only while the voice plays MIDI.
    std::unique_ptr<MidiSynth> synth;
    bool open = false;
    bool playing = false;
    Source source = Source::None;
    std::shared_ptr<const std::vector<float>> pcm;
    QByteArray smf;
    long long pos = 0;
    long long length = 0;
    long long tuneEnd = 0; // MIDI: where the last event falls
    bool awaitingFirst = false;
    std::optional<SteadyClock::time_point> first;
};

} // namespace

struct AudioEngine::Impl final : AudioRenderer {
    std::unique_ptr<AudioOutput> output;
    int rate = DefaultAudioRate;
    QString soundFont = DefaultSoundFontPath();

    mutable std::mutex mutex;
    std::array<Voice, ChannelCount> voices;
    std::vector<float> speech;
    size_t speechPos = 0;
    std::vector<float> scratch = std::vector<float>(size_t(ScratchFrames) * AudioChannels);

    void render(float* out, int frames) override {
        const size_t count = size_t(frames) * AudioChannels;
        std::fill_n(out, count, 0.0f);
        std::lock_guard lock(mutex);
        const auto now = SteadyClock::now();
        for (Voice& v : voices) {
            if (v.playing) {
                mixVoice(v, out, frames, now);
            }
        }
        if (speechPos < speech.size()) {
            const size_t n = std::min(count, speech.size() - speechPos);
            for (size_t i = 0; i < n; ++i) {
                out[i] += speech[speechPos + i];
            }
            speechPos += n;
        }
        for (size_t i = 0; i < count; ++i) {
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
        }
    }

    void mixVoice(Voice& v, float* out, int frames, SteadyClock::time_point now) {
        const long long n = std::min<long long>(frames, v.length - v.pos);
        if (v.source == Source::Pcm) {
            const float* from = v.pcm->data() + v.pos * AudioChannels;
            for (long long i = 0; i < n * AudioChannels; ++i) {
                out[i] += from[i];
            }
        } else if (v.source == Source::Midi) {
            for (long long done = 0; done < n;) {
                const int chunk = int(std::min<long long>(n - done, ScratchFrames));
                std::fill_n(scratch.begin(), chunk * AudioChannels, 0.0f);
                v.synth->render(scratch.data(), chunk);
                float* to = out + done * AudioChannels;
                for (int i = 0; i < chunk * AudioChannels; ++i) {
                    to[i] += scratch[size_t(i)];
                }
                done += chunk;
            }
        }
        if (n > 0 && v.awaitingFirst) {
            v.first = now;
            v.awaitingFirst = false;
        }
        v.pos += n;
        if (v.pos >= v.length ||
            (v.source == Source::Midi && v.synth->finished(v.pos >= v.tuneEnd))) {
            v.playing = false;
        }
    }

    // Under the mutex.
    void halt(Voice& v) {
        v.playing = false;
        if (v.source == Source::Midi && v.synth) {
            v.synth->halt();
        }
    }

    Voice& voice(int channel) { return voices.at(size_t(channel)); }
    const Voice& voice(int channel) const { return voices.at(size_t(channel)); }

    long long remainingMs(int channel) const {
        std::lock_guard lock(mutex);
        const Voice& v = voice(channel);
        return v.playing ? (v.length - v.pos) * 1000 / rate : 0;
    }
};

AudioEngine::AudioEngine(std::unique_ptr<AudioOutput> output) : m(std::make_unique<Impl>()) {
    m->output = std::move(output);
    m->rate = m->output->sampleRate();
    m->output->start(*m);
}

AudioEngine::~AudioEngine() {
    m->output->stop();
}

AudioOutput& AudioEngine::output() const {
    return *m->output;
}

int AudioEngine::sampleRate() const {
    return m->rate;
}

SoundInfo AudioEngine::open(int channel, const QString& path, SoundKind kind) {
    Voice& v = m->voice(channel);
    {
        std::lock_guard lock(m->mutex);
        m->halt(v);
    }

    SoundInfo info;
    info.kind = kind;
    Source source = Source::None;
    std::shared_ptr<const std::vector<float>> pcm;
    QByteArray smf;
    long long length = 0;
    long long tuneEnd = 0;
    std::unique_ptr<MidiSynth> newSynth;

    QByteArray bytes;
    const qint64 limit = kind == SoundKind::Wave ? MaxWaveFileBytes : MaxMidiFileBytes;
    if (!ReadSoundFile(path, limit, bytes, info.problem)) {
        // Nothing to play.
    } else if (kind == SoundKind::Wave) {
        DecodedWave wave = DecodeWave(bytes, m->rate);
        info = wave.info;
        if (info.playable) {
            length = (long long)(wave.frames.size() / AudioChannels);
            pcm = std::make_shared<const std::vector<float>>(std::move(wave.frames));
            source = Source::Pcm;
        }
    } else {
        MidiFile midi = InspectMidi(bytes);
        info = midi.info;
        if (info.playable) {
            tuneEnd = (long long)std::ceil(info.seconds * m->rate);
            length = tuneEnd + (long long)std::ceil(MidiTailSeconds * m->rate);
            if (!v.synth) {
                newSynth = MidiSynth::Create(m->rate, m->soundFont, info.problem);
            }
            if (v.synth || newSynth) {
                smf = std::move(midi.smf);
                source = Source::Midi;
            } else {
                // Without a SoundFont the tune keeps its length in silence.
                info.playable = false;
                length = tuneEnd;
                source = Source::Silence;
            }
        }
    }

    std::shared_ptr<const std::vector<float>> released;
    {
        std::lock_guard lock(m->mutex);
        if (newSynth) {
            v.synth = std::move(newSynth);
        }
        released = std::move(v.pcm);
        v.pcm = std::move(pcm);
        v.smf = std::move(smf);
        v.source = source;
        v.length = length;
        v.tuneEnd = tuneEnd;
        v.pos = 0;
        v.open = true;
        v.first.reset();
        v.awaitingFirst = false;
    }
    v.info = info;
    return info;
}

void AudioEngine::play(int channel) {
    Voice& v = m->voice(channel);
    std::lock_guard lock(m->mutex);
    if (!v.open) {
        return;
    }
    m->halt(v);
    v.pos = 0;
    if (v.source == Source::Midi) {
        v.synth->start(v.smf);
    }
    v.playing = v.source != Source::None && v.length > 0;
    v.first.reset();
    v.awaitingFirst = v.playing;
}

void AudioEngine::playAndWait(int channel) {
    play(channel);
    const long long budget = m->remainingMs(channel) + WaitSlackMs;
    long long waited = 0;
    while (isPlaying(channel) && waited < budget) {
        const int step = int(std::clamp<long long>(m->remainingMs(channel), 1, WaitStepMs));
        platform::Sleep(step);
        waited += step;
    }
}

void AudioEngine::stop(int channel) {
    std::lock_guard lock(m->mutex);
    m->halt(m->voice(channel));
}

void AudioEngine::close(int channel) {
    Voice& v = m->voice(channel);
    std::shared_ptr<const std::vector<float>> released;
    {
        std::lock_guard lock(m->mutex);
        m->halt(v);
        released = std::move(v.pcm);
        v.smf.clear();
        v.source = Source::None;
        v.length = 0;
        v.pos = 0;
        v.open = false;
    }
    v.info = SoundInfo{};
}

void AudioEngine::closeAll() {
    for (int c = 0; c < ChannelCount; ++c) {
        close(c);
    }
}

bool AudioEngine::isOpen(int channel) const {
    std::lock_guard lock(m->mutex);
    return m->voice(channel).open;
}

bool AudioEngine::isPlaying(int channel) const {
    std::lock_guard lock(m->mutex);
    return m->voice(channel).playing;
}

SoundInfo AudioEngine::info(int channel) const {
    return m->voice(channel).info;
}

std::optional<std::chrono::steady_clock::time_point>
AudioEngine::firstFrameTime(int channel) const {
    std::lock_guard lock(m->mutex);
    return m->voice(channel).first;
}

void AudioEngine::queueSpeech(const int16_t* samples, size_t frames, int channels, int rate) {
    std::vector<float> converted;
    if (!ConvertS16(samples, frames, channels, rate, m->rate, converted) || converted.empty()) {
        return;
    }
    std::lock_guard lock(m->mutex);
    if (m->speechPos >= m->speech.size()) {
        m->speech.swap(converted);
        m->speechPos = 0;
    } else {
        m->speech.insert(m->speech.end(), converted.begin(), converted.end());
    }
}

void AudioEngine::stopSpeech() {
    std::vector<float> released;
    std::lock_guard lock(m->mutex);
    released.swap(m->speech);
    m->speechPos = 0;
}

bool AudioEngine::isSpeaking() const {
    std::lock_guard lock(m->mutex);
    return m->speechPos < m->speech.size();
}

void AudioEngine::setSoundFontPath(const QString& path) {
    if (path == m->soundFont) {
        return;
    }
    std::array<std::unique_ptr<MidiSynth>, ChannelCount> released;
    {
        std::lock_guard lock(m->mutex);
        for (size_t c = 0; c < released.size(); ++c) {
            Voice& v = m->voices[c];
            if (v.source == Source::Midi) {
                m->halt(v);
                v.source = Source::None;
                v.length = 0;
            }
            released[c] = std::move(v.synth);
        }
        m->soundFont = path;
    }
}

QString AudioEngine::soundFontPath() const {
    return m->soundFont;
}

QString AudioEngine::DefaultSoundFontPath() {
    // Where the timgm6mb-soundfont package installs it.
    return QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
}

namespace {
AudioEngine* g_installed = nullptr;
} // namespace

AudioEngine& Audio() {
    if (g_installed) {
        return *g_installed;
    }
    static AudioEngine system(OpenSystemAudioOutput());
    return system;
}

void InstallAudioEngine(AudioEngine* engine) {
    g_installed = engine;
}

} // namespace audio
