/*
 * Mixes four sound channels and a speech queue into one float stream that the output pulls through
 * render(). open() prepares a voice, play() rewinds it and wakes the output, and render() advances
 * it until it ends; a watched play then posts its end to the GUI thread, where endWatch() runs the
 * callback. Control calls and the mixer share the voices under one mutex, while a second one
 * guards the synthesizer the worker makes ahead; the two are not held together. Decoding and
 * SoundFont loading happen outside both, so slow work does not hold up the sound.
 */
#include "audio/AudioEngine.h"

#include "audio/AudioLibraries.h"
#include "audio/MidiSynth.h"
#include "audio/Sample.h"
#include "audio/WaveDecoder.h"
#include "audio/Worker.h"
#include "platform/Clock.h"

#include <QObject>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace audio {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Notes still ringing when a MIDI file has ended may sound this much longer.
constexpr double MidiTailSeconds = 3.0;
// A watched play counts as ended this long after its sound should have, in
// case the output has stalled.
constexpr long long WaitSlackMs = 2000;
// Capacity of the scratch buffer in frames; longer MIDI requests are rendered in pieces of this
// size.
constexpr int ScratchFrames = 4096;

// None cannot be started at all, while Silence plays like a sound: its position advances and its
// end is reported, but nothing is added to the mix.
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
    std::shared_ptr<const DecodedSound> sound;
    // Position and length count frames at the engine's rate, not samples, so indexing the PCM data
    // needs a factor of AudioChannels.
    long long pos = 0;
    long long length = 0;
    long long tuneEnd = 0; // MIDI: where the last event falls
    // Set by play() and cleared by the first mix that takes a frame, which stores its time in
    // `first`.
    bool awaitingFirst = false;
    std::optional<SteadyClock::time_point> first;
    // The watch on the latest play, 0 for none.
    uint64_t watch = 0;
};

// What a watched play calls when it ends. GUI thread only.
struct EndWatch {
    // The play being waited for, or 0 when none is; endWatch() acts only on a matching id.
    uint64_t id = 0;
    std::function<void()> ended;
    platform::Timer limit;
};

} // namespace

struct AudioEngine::Impl final : AudioRenderer {
    std::unique_ptr<AudioOutput> output;
    // Set before the output starts and unchanged after that, so the mixer and the worker read it
    // without a lock.
    int rate = DefaultAudioRate;
    QString soundFont = DefaultSoundFontPath();
    SoundCache cache;

    mutable std::mutex mutex;
    std::array<Voice, ChannelCount> voices;
    std::vector<float> speech;
    // Index of the next sample to mix, counted in samples rather than frames.
    size_t speechPos = 0;
    std::vector<float> scratch = std::vector<float>(size_t(ScratchFrames) * AudioChannels);

    // A synthesizer made ahead on the worker, so that a channel's first MIDI
    // play does not wait for the SoundFont to load.
    std::mutex synthMutex;
    std::condition_variable synthChanged;
    std::unique_ptr<MidiSynth> spare;
    // The chosen SoundFont again, but under synthMutex, so that the worker can tell whether the
    // one it loaded is still wanted.
    QString wantedFont = DefaultSoundFontPath();
    // True from posting a job until its result is in; takeSynth() waits on it.
    bool making = false;
    bool preload = false;

    // Receives, on the GUI thread, the ends of watched plays; made there by
    // the first watch.
    std::unique_ptr<QObject> notifier;
    std::array<EndWatch, ChannelCount> watches;
    // Raised before use, so the first watch gets 1 and 0 stays free to mean none.
    uint64_t lastWatch = 0;

    // Last, so that its jobs finish before the rest goes.
    Worker worker;

    // Returns whether a voice or speech still has something left after this buffer. The lock is
    // held for the whole mix, so a control call takes effect between buffers, not inside one.
    bool render(float* out, int frames) override {
        const size_t count = size_t(frames) * AudioChannels;
        std::fill_n(out, count, 0.0f);
        std::lock_guard lock(mutex);
        const auto now = SteadyClock::now();
        bool active = false;
        for (int c = 0; c < ChannelCount; ++c) {
            Voice& v = voices[size_t(c)];
            if (v.playing) {
                mixVoice(v, out, frames, now);
                active = active || v.playing;
                // Only a voice that ran out during this buffer gets here; one that was stopped has
                // had its end posted by halt().
                if (!v.playing) {
                    postEnd(c, v);
                }
            }
        }
        if (speechPos < speech.size()) {
            const size_t n = std::min(count, speech.size() - speechPos);
            for (size_t i = 0; i < n; ++i) {
                out[i] += speech[speechPos + i];
            }
            // Spoken samples stay in the vector, so nothing is freed here; the next queueSpeech()
            // or stopSpeech() replaces them.
            speechPos += n;
            active = active || speechPos < speech.size();
        }
        // Applied once everything is summed, because it has to see the total of all voices and not
        // each one alone.
        for (size_t i = 0; i < count; ++i) {
            out[i] = OutputSample(out[i]);
        }
        return active;
    }

    void mixVoice(Voice& v, float* out, int frames, SteadyClock::time_point now) {
        // Near the end a voice fills only part of the buffer: with length 1000, pos 900 and 256
        // frames asked for, n is 100 and the other 156 frames keep what the mix already holds.
        const long long n = std::min<long long>(frames, v.length - v.pos);
        if (v.source == Source::Pcm) {
            const float* from = v.sound->pcm->data() + v.pos * AudioChannels;
            for (long long i = 0; i < n * AudioChannels; ++i) {
                out[i] += from[i];
            }
        } else if (v.source == Source::Midi) {
            // A request for 10000 frames is rendered as 4096, 4096 and 1808.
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
        // `now` was read once at the start of render(), so channels that begin in the same buffer
        // get the same time.
        if (n > 0 && v.awaitingFirst) {
            v.first = now;
            v.awaitingFirst = false;
        }
        v.pos += n;
        // The length ends any source. A MIDI tune can end sooner, when the synthesizer reports it
        // has finished; it is told whether the last event has passed, since a quiet moment before
        // that is not the end.
        if (v.pos >= v.length ||
            (v.source == Source::Midi && v.synth->finished(v.pos >= v.tuneEnd))) {
            v.playing = false;
        }
    }

    // Under the mutex.
    void halt(int channel) {
        Voice& v = voice(channel);
        v.playing = false;
        if (v.source == Source::Midi && v.synth) {
            v.synth->halt();
        }
        // Does nothing if the play had already ended by itself, as its watch was cleared then.
        postEnd(channel, v);
    }

    // Under the mutex, on any thread: the watched play has ended, which the
    // GUI thread hears from its event loop.
    void postEnd(int channel, Voice& v) {
        if (v.watch == 0) {
            return;
        }
        // Taking the id out while under the mutex means one watch is posted at most once. A
        // nonzero watch also implies that the notifier exists, since playThen() makes it first.
        const uint64_t id = std::exchange(v.watch, 0);
        QMetaObject::invokeMethod(
            notifier.get(), [this, channel, id] { endWatch(channel, id); }, Qt::QueuedConnection);
    }

    // GUI thread.
    void endWatch(int channel, uint64_t id) {
        EndWatch& w = watches[size_t(channel)];
        // The time limit and the mixer may both report the same play; whichever comes second finds
        // the id changed and is dropped.
        if (w.id != id) {
            return;
        }
        w.id = 0;
        w.limit.stop();
        // Moved out and cleared before the call, so the callback may itself start a new watched
        // play on this channel without its watch being overwritten here.
        std::function<void()> ended = std::move(w.ended);
        w.ended = nullptr;
        if (ended) {
            ended();
        }
    }

    Voice& voice(int channel) { return voices.at(size_t(channel)); }
    const Voice& voice(int channel) const { return voices.at(size_t(channel)); }

    // A loaded synthesizer: the one made ahead if it is ready or on its way
    // (waiting for it is quicker than loading again), or else one made now.
    std::unique_ptr<MidiSynth> takeSynth(QString& problem) {
        std::unique_ptr<MidiSynth> synth;
        {
            std::unique_lock lock(synthMutex);
            // Waiting gives up synthMutex, which the worker needs to hand over its result.
            synthChanged.wait(lock, [this] { return !making; });
            synth = std::move(spare);
        }
        // Also reached when the worker's attempt failed. Its error text was discarded, so this
        // second try is what fills in `problem`.
        if (!synth) {
            synth = MidiSynth::Create(rate, soundFont, problem);
        }
        return synth;
    }

    // Makes the next synthesizer ahead while a channel still lacks one.
    void makeSpare() {
        // Reads the synthesizers without the engine's mutex, which is sound because only the GUI
        // thread replaces them.
        int without = 0;
        for (const Voice& v : voices) {
            without += v.synth ? 0 : 1;
        }
        if (!preload || without == 0) {
            return;
        }
        std::lock_guard lock(synthMutex);
        // One spare or one job at a time; the next is made after a channel has taken this one.
        if (making || spare) {
            return;
        }
        making = true;
        worker.post([this, font = wantedFont] {
            QString problem;
            auto synth = MidiSynth::Create(rate, font, problem);
            std::lock_guard done(synthMutex);
            // Cleared on failure too, or takeSynth() would wait forever.
            making = false;
            // A SoundFont changed meanwhile is loaded by whoever changed it.
            if (font == wantedFont) {
                spare = std::move(synth);
            }
            synthChanged.notify_all();
        });
    }
};

AudioEngine::AudioEngine(std::unique_ptr<AudioOutput> output) : m(std::make_unique<Impl>()) {
    m->output = std::move(output);
    // The rate must be known before start(), as the output may call render() from then on.
    m->rate = m->output->sampleRate();
    m->output->start(*m);
}

AudioEngine::~AudioEngine() {
    // A worker job may be waiting for the held libraries; letting it go keeps the shutdown from
    // waiting along with it.
    ReleaseLibraryLoading();
    m->output->stop();
}

AudioOutput& AudioEngine::output() const {
    return *m->output;
}

int AudioEngine::sampleRate() const {
    return m->rate;
}

SoundInfo AudioEngine::open(int channel, const QString& path, SoundKind kind) {
    // What is asked for now never waits for work held back at start.
    ReleaseLibraryLoading();
    Voice& v = m->voice(channel);
    {
        std::lock_guard lock(m->mutex);
        // Silences the channel before the file is read, which can take a while; the other channels
        // keep playing during it.
        m->halt(channel);
    }

    std::shared_ptr<const DecodedSound> sound = m->cache.get(path, kind, m->rate);
    SoundInfo info = sound->info;
    Source source = Source::None;
    long long length = 0;
    long long tuneEnd = 0;
    std::unique_ptr<MidiSynth> newSynth;

    if (!info.playable) {
        // Nothing to play.
    } else if (kind == SoundKind::Wave) {
        length = (long long)(sound->pcm->size() / AudioChannels);
        source = Source::Pcm;
    } else {
        // For 2.5 seconds at 44100 Hz, tuneEnd is 110250 and the 3 second tail adds 132300, giving
        // a length of 242550 frames.
        tuneEnd = (long long)std::ceil(info.seconds * m->rate);
        length = tuneEnd + (long long)std::ceil(MidiTailSeconds * m->rate);
        // A channel keeps its synthesizer from one file to the next, so only its first MIDI file
        // has to take one.
        if (!v.synth) {
            newSynth = m->takeSynth(info.problem);
        }
        if (v.synth || newSynth) {
            source = Source::Midi;
        } else {
            // Without a SoundFont the tune keeps its length in silence.
            info.playable = false;
            length = tuneEnd;
            source = Source::Silence;
        }
    }

    // Carries the old sound out of the locked block, so that if this was its last owner the memory
    // is freed without making the mixer wait.
    std::shared_ptr<const DecodedSound> released;
    {
        std::lock_guard lock(m->mutex);
        if (newSynth) {
            v.synth = std::move(newSynth);
        }
        released = std::move(v.sound);
        v.sound = std::move(sound);
        // Replaced together with the sound under one lock; a new sound with the old length could
        // make the mixer read past its data.
        v.source = source;
        v.length = length;
        v.tuneEnd = tuneEnd;
        v.pos = 0;
        v.open = true;
        v.first.reset();
        v.awaitingFirst = false;
    }
    v.info = info;
    if (source == Source::Midi) {
        m->makeSpare();
    }
    return info;
}

void AudioEngine::play(int channel) {
    ReleaseLibraryLoading();
    Voice& v = m->voice(channel);
    {
        std::lock_guard lock(m->mutex);
        if (!v.open) {
            return;
        }
        // Restarting ends the earlier play first, which also posts the end of its watch.
        m->halt(channel);
        v.pos = 0;
        if (v.source == Source::Midi) {
            v.synth->start(v.sound->smf);
        }
        v.playing = v.source != Source::None && v.length > 0;
        v.first.reset();
        v.awaitingFirst = v.playing;
        if (!v.playing) {
            return;
        }
    }
    // After the lock is released, since an output that renders from inside wake() would need the
    // same mutex.
    m->output->wake();
}

void AudioEngine::playThen(int channel, std::function<void()> ended) {
    if (!m->notifier) {
        m->notifier = std::make_unique<QObject>();
    }
    play(channel);
    uint64_t id = 0;
    long long remaining = 0;
    {
        std::lock_guard lock(m->mutex);
        Voice& v = m->voice(channel);
        // Checked again because a very short sound may have ended since play() let go of the lock;
        // the id then stays 0 and the callback runs at once.
        if (v.playing) {
            id = v.watch = ++m->lastWatch;
            // With 66150 frames left at 44100 Hz this is 1500 ms, so the limit below is set to
            // 3500 ms.
            remaining = (v.length - v.pos) * 1000 / m->rate;
        }
    }
    if (id == 0) {
        if (ended) {
            ended();
        }
        return;
    }
    // The mixer may already have posted this end, but it is delivered from the event loop, which
    // cannot run before this function has returned and the watch is filled in.
    EndWatch& w = m->watches[size_t(channel)];
    w.id = id;
    w.ended = std::move(ended);
    w.limit.start(int(std::min<long long>(remaining + WaitSlackMs, 600'000)),
                  [impl = m.get(), channel, id] { impl->endWatch(channel, id); });
}

void AudioEngine::stop(int channel) {
    {
        std::lock_guard lock(m->mutex);
        m->halt(channel);
    }
    // The end is already on its way; nothing is left to time out.
    m->watches[size_t(channel)].limit.stop();
}

void AudioEngine::close(int channel) {
    Voice& v = m->voice(channel);
    std::shared_ptr<const DecodedSound> released;
    {
        std::lock_guard lock(m->mutex);
        m->halt(channel);
        // The sound goes but the synthesizer stays, ready for the next MIDI file on this channel.
        released = std::move(v.sound);
        v.source = Source::None;
        v.length = 0;
        v.pos = 0;
        v.open = false;
    }
    v.info = SoundInfo{};
    m->watches[size_t(channel)].limit.stop();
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
    ReleaseLibraryLoading();
    std::vector<float> converted;
    if (!ConvertS16(samples, frames, channels, rate, m->rate, converted) || converted.empty()) {
        return;
    }
    {
        std::lock_guard lock(m->mutex);
        // When all has been spoken, the new samples take the old buffer's place; otherwise they
        // are appended, which leaves speechPos valid.
        if (m->speechPos >= m->speech.size()) {
            m->speech.swap(converted);
            m->speechPos = 0;
        } else {
            m->speech.insert(m->speech.end(), converted.begin(), converted.end());
        }
    }
    m->output->wake();
}

void AudioEngine::stopSpeech() {
    // Declared before the lock and so destroyed after it: the old samples are freed once the mutex
    // is open again.
    std::vector<float> released;
    std::lock_guard lock(m->mutex);
    released.swap(m->speech);
    m->speechPos = 0;
}

bool AudioEngine::isSpeaking() const {
    std::lock_guard lock(m->mutex);
    return m->speechPos < m->speech.size();
}

long long AudioEngine::speechRemainingMs() const {
    std::lock_guard lock(m->mutex);
    const size_t left = m->speech.size() - std::min(m->speechPos, m->speech.size());
    // 22050 frames left at 44100 Hz give 500 ms; a part of a millisecond is rounded down.
    return (long long)(left / AudioChannels) * 1000 / m->rate;
}

void AudioEngine::setSoundFontPath(const QString& path) {
    ReleaseLibraryLoading();
    if (path == m->soundFont) {
        return;
    }
    // Holds the old synthesizers until the function returns, so they are destroyed outside the
    // lock.
    std::array<std::unique_ptr<MidiSynth>, ChannelCount> released;
    {
        std::lock_guard lock(m->mutex);
        for (size_t c = 0; c < released.size(); ++c) {
            Voice& v = m->voices[c];
            // A channel with a MIDI file stays open but has nothing to play until it is opened
            // again, as its synthesizer is taken away below.
            if (v.source == Source::Midi) {
                m->halt(int(c));
                v.source = Source::None;
                v.length = 0;
            }
            released[c] = std::move(v.synth);
        }
        m->soundFont = path;
    }
    std::unique_ptr<MidiSynth> spare;
    {
        std::lock_guard lock(m->synthMutex);
        // A job still loading the old SoundFont will find this changed and throw its result away.
        m->wantedFont = path;
        spare = std::move(m->spare);
    }
    m->makeSpare();
}

void AudioEngine::preloadSoundFont() {
    // Until this is set, makeSpare() does nothing and MIDI channels load their synthesizers when
    // opened.
    m->preload = true;
    m->makeSpare();
}

void AudioEngine::prefetch(const QStringList& paths) {
    for (const QString& path : paths) {
        if (const auto kind = SoundKindOfName(path)) {
            // The result is ignored; the point is that the cache now holds it. The bare pointer
            // stays valid because the worker finishes its jobs before the cache is destroyed.
            m->worker.post(
                [impl = m.get(), path, k = *kind] { impl->cache.get(path, k, impl->rate); });
        }
    }
}

void AudioEngine::dropCache() {
    m->cache.clear();
}

SoundCache::Stats AudioEngine::cacheStats() const {
    return m->cache.stats();
}

void AudioEngine::waitForBackgroundWork() {
    // Must come first, or drain() could sit waiting for a job that is itself waiting for the
    // libraries.
    ReleaseLibraryLoading();
    m->worker.drain();
}

QString AudioEngine::soundFontPath() const {
    return m->soundFont;
}

QString AudioEngine::DefaultSoundFontPath() {
    // Where the timgm6mb-soundfont package installs it.
    return QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
}

namespace {

// Not owned: whoever installs an engine keeps it alive while it is installed.
AudioEngine* g_installed = nullptr;

AudioEngine& SystemEngine() {
    static AudioEngine engine(OpenSystemAudioOutput());
    static std::once_flag preload;
    std::call_once(preload, [] { engine.preloadSoundFont(); });
    return engine;
}

} // namespace

AudioEngine& Audio() {
    // While an engine is installed, the system output is not opened by this call; installing null
    // goes back to the system engine.
    return g_installed ? *g_installed : SystemEngine();
}

void InstallAudioEngine(AudioEngine* engine) {
    g_installed = engine;
}

} // namespace audio
