#pragma once
// Sound files made in memory for the tests, and the audio engine on an
// in-memory capture whose time is the virtual clock's.

#include "audio/AudioEngine.h"
#include "audio/CaptureOutput.h"
#include "support/CoreFakes.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace testing_support {

// The body of a "fmt " chunk: the 16 common bytes, then extra.
QByteArray FormatChunk(uint16_t tag, int channels, int rate, int bits, int blockAlign,
                       const QByteArray& extra = {});
// A RIFF WAVE file of the chunks (id, body) in order, each padded to even length.
QByteArray RiffWave(const std::vector<std::pair<QByteArray, QByteArray>>& chunks);
// A WAV file of the given format tag with a plain "fmt " chunk (extra bytes
// appended after the 16 common ones) and data chunk.
QByteArray WavFile(uint16_t tag, int channels, int rate, int bits, int blockAlign,
                   const QByteArray& data, const QByteArray& fmtExtra = {});
// 16-bit PCM, interleaved samples.
QByteArray Pcm16Wav(int rate, int channels, const std::vector<int16_t>& samples);
// A constant level in 16-bit mono PCM: level 0.5 is the sample 16384.
QByteArray LevelWav(double level, int ms, int rate = audio::DefaultAudioRate);

// A standard MIDI file of one track of raw events (delta times included),
// end of track appended.
QByteArray SmfFile(const QByteArray& events, int division = 480, int format = 0);
// One note held for the given ticks: 960 ticks a second at the default
// division of 480 and the default tempo.
QByteArray NoteSmf(int ticks);

bool WriteFile(const QString& path, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray ReadFile(const QString& path);

// Installs an engine on a capture output that renders the time the virtual
// clock lets pass: the clock installed, or one of its own.
class CapturedAudio {
    // First, so that it is there before the engine's time starts.
    std::unique_ptr<VirtualClock> m_ownClock;

public:
    CapturedAudio() : CapturedAudio(std::make_unique<audio::CaptureAudioOutput>()) {}
    ~CapturedAudio();

    // Level of the left side at a captured frame.
    float at(long long frame) const;

    VirtualClock& clock;
    audio::CaptureAudioOutput& output;
    audio::AudioEngine engine;

private:
    explicit CapturedAudio(std::unique_ptr<audio::CaptureAudioOutput> out);
};

} // namespace testing_support
