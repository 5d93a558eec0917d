#pragma once
// Sound files made in memory for the tests, and the audio engine on an
// in-memory capture whose time is the pause service's.

#include "audio/AudioEngine.h"
#include "audio/CaptureOutput.h"
#include "platform/Pause.h"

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

// Installs an engine on a capture output and sits over the pause service in
// force: every pause renders as many frames as it lasts.
class CapturedAudio : public platform::PauseService {
public:
    CapturedAudio() : CapturedAudio(std::make_unique<audio::CaptureAudioOutput>()) {}
    ~CapturedAudio() override;

    void sleep(int ms) override;
    void processEvents() override;

    // Level of the left side at a captured frame.
    float at(long long frame) const;

    audio::CaptureAudioOutput& output;
    audio::AudioEngine engine;

private:
    explicit CapturedAudio(std::unique_ptr<audio::CaptureAudioOutput> out);
    platform::PauseService* m_inner;
};

} // namespace testing_support
