#pragma once
// Where the mixed stream goes. The sound card (through SDL) is one output;
// the silent and capture outputs stand in where there is none, or in tests.

#include <QString>
#include <memory>

namespace audio {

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

} // namespace audio
