#pragma once
// Sound files turned into what the mixer plays: WAV files decoded to
// interleaved stereo floats at the output's rate, MIDI files checked and
// measured before the synthesizer sees them. Every file is untrusted input:
// anything broken, unknown or too big is refused with a reason.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

enum class SoundKind { Wave, Midi };

// The kind a file's name asks for: its last three characters, upper-cased and
// trimmed, "WAV" or "MID"; nothing for any other ending.
std::optional<SoundKind> SoundKindOfName(const QString& path);

// Longer sounds are refused; chimes last seconds.
constexpr int MaxSoundSeconds = 180;
constexpr qint64 MaxWaveFileBytes = qint64(64) << 20;
constexpr qint64 MaxMidiFileBytes = qint64(4) << 20;

struct SoundInfo {
    SoundKind kind = SoundKind::Wave;
    // False when the sound plays as silence; problem then says why.
    bool playable = false;
    QString problem;
    double seconds = 0;
    // What the file holds, for people checking a file.
    QString format;
    int rate = 0;
    int channels = 0;
    int bits = 0;
};

struct DecodedWave {
    SoundInfo info;
    std::vector<float> frames; // interleaved left, right
};

struct MidiFile {
    SoundInfo info;
    QByteArray smf; // the standard MIDI file itself, unwrapped from RIFF
};

// Reads a whole file unless it is larger than maxBytes.
bool ReadSoundFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& problem);

DecodedWave DecodeWave(const QByteArray& bytes, int outputRate);
MidiFile InspectMidi(const QByteArray& bytes);

// Converts interleaved 16-bit PCM of any rate and channel count to the
// mixer's stereo floats at outputRate.
bool ConvertS16(const int16_t* samples, size_t frames, int channels, int rate, int outputRate,
                std::vector<float>& out);

} // namespace platform
