#pragma once
// The audio engine: one mixed stream of four independent sound channels and
// a voice kept for speech, sent to an output. The output is the sound card
// (through SDL), a silent output that keeps real time where no device can be
// opened, or an in-memory capture that renders only when told to (tests,
// benchmarks).
//
// Control calls come from one thread (the GUI thread); a real output mixes on
// its own thread. Channels are numbered 0 to ChannelCount - 1.

#include "platform/AudioDecode.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Frames are interleaved stereo floats.
constexpr int AudioChannels = 2;
// 512 frames at 48 kHz is a 10.7 ms period.
constexpr int DefaultAudioBufferFrames = 512;
constexpr int DefaultAudioRate = 48000;

// Fills an output buffer with the next frames of the mix.
class AudioRenderer {
public:
    virtual ~AudioRenderer() = default;
    virtual void render(float* out, int frames) = 0;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual int sampleRate() const = 0;
    virtual int bufferFrames() const = 0;
    // Which output this is, for people ("SDL pulseaudio", "silent", ...).
    virtual QString name() const = 0;
    // Starts pulling frames from renderer.
    virtual void start(AudioRenderer& renderer) = 0;
    // Once this returns, the renderer is called no more.
    virtual void stop() = 0;
};

// The sound card through SDL; where none can be opened (no device, the
// "dummy" driver), a silent output that consumes the mix in real time.
std::unique_ptr<AudioOutput> OpenSystemAudioOutput(int bufferFrames = DefaultAudioBufferFrames);
std::unique_ptr<AudioOutput> MakeSilentAudioOutput(int rate = DefaultAudioRate,
                                                   int bufferFrames = DefaultAudioBufferFrames);

// Renders on the caller's thread when asked, and keeps what it rendered.
class CaptureAudioOutput final : public AudioOutput {
public:
    explicit CaptureAudioOutput(int rate = DefaultAudioRate) : m_rate(rate) {}

    int sampleRate() const override { return m_rate; }
    int bufferFrames() const override { return DefaultAudioBufferFrames; }
    QString name() const override { return QStringLiteral("capture"); }
    void start(AudioRenderer& renderer) override { m_renderer = &renderer; }
    void stop() override { m_renderer = nullptr; }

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

private:
    int m_rate;
    AudioRenderer* m_renderer = nullptr;
    bool m_keep = true;
    long long m_ms = 0;
    long long m_framesForMs = 0;
    std::vector<float> m_captured;
    std::vector<float> m_block;
};

class AudioEngine {
public:
    static constexpr int ChannelCount = 4;

    explicit AudioEngine(std::unique_ptr<AudioOutput> output);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    AudioOutput& output() const;
    int sampleRate() const;

    // Loads the file onto the channel, which is stopped at its start. A file
    // that cannot be played leaves the channel open and silent; the returned
    // info says why.
    SoundInfo open(int channel, const QString& path, SoundKind kind);
    // Plays the open sound from its start and returns at once.
    void play(int channel);
    // Plays from the start and waits through the pause service until the
    // sound has ended.
    void playAndWait(int channel);
    void stop(int channel);
    void close(int channel);
    void closeAll();

    bool isOpen(int channel) const;
    bool isPlaying(int channel) const;
    // What was last opened on the channel.
    SoundInfo info(int channel) const;
    // When the mixer first took a frame of the channel's latest play.
    std::optional<std::chrono::steady_clock::time_point> firstFrameTime(int channel) const;

    // The speech voice: interleaved 16-bit PCM, queued behind what is still
    // to be spoken; one call takes at most MaxSoundSeconds.
    void queueSpeech(const int16_t* samples, size_t frames, int channels, int rate);
    void stopSpeech();
    bool isSpeaking() const;

    // MIDI files are rendered with this General MIDI SoundFont; without one
    // they play as silence.
    void setSoundFontPath(const QString& path);
    QString soundFontPath() const;
    static QString DefaultSoundFontPath();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// The program's engine: the installed one, or else one on the system output
// made on first use.
AudioEngine& Audio();
void InstallAudioEngine(AudioEngine* engine);

} // namespace platform
