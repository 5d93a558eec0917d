#pragma once
// Where the mixed stream goes. The sound card (through SDL) is one output;
// the silent and capture outputs stand in where there is none, or in tests.

#include <QString>
#include <chrono>
#include <memory>

namespace audio {

// Frames are interleaved stereo floats.
constexpr int AudioChannels = 2;
// 256 frames at 48 kHz is a 5.3 ms period: a chime reaches the card within
// two periods of being asked for.
constexpr int DefaultAudioBufferFrames = 256;
constexpr int DefaultAudioRate = 48000;

// Fills an output buffer with the next frames of the mix.
class AudioRenderer {
public:
    virtual ~AudioRenderer() = default;
    // False when nothing sounds any more: the output may then rest, pulling
    // nothing, until it is woken.
    virtual bool render(float* out, int frames) = 0;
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
    // Something has started to sound: a resting output pulls again at once.
    virtual void wake() = 0;
    // Frames that a buffer just taken from the renderer waits behind before
    // it is heard: what the device still holds.
    virtual int queuedFrames() const { return 0; }
};

// The sound card through SDL, opened on a thread of its own so that nobody
// waits for it; where none can be opened (no device, the "dummy" driver), a
// silent output that consumes the mix in real time. The rate is fixed. Once
// nothing has sounded for closeAfter the device is closed, since even a
// paused one keeps SDL's thread waking every period; the next sound opens it
// again. Terminal: a silent output says why in one line on standard error;
// None: only its name says why, for a caller that reports the output itself.
enum class SoundOffNotice { Terminal, None };
std::unique_ptr<AudioOutput> OpenSystemAudioOutput(
    int bufferFrames = DefaultAudioBufferFrames,
    std::chrono::milliseconds closeAfter = std::chrono::seconds(2),
    SoundOffNotice notice = SoundOffNotice::Terminal);
std::unique_ptr<AudioOutput> MakeSilentAudioOutput(int rate = DefaultAudioRate,
                                                   int bufferFrames = DefaultAudioBufferFrames);

} // namespace audio
