#pragma once
// What every sound file is before it is decoded: its kind by name, the limits
// that keep a hostile file small, and what is known about it once read.

#include <QByteArray>
#include <QString>
#include <optional>

namespace audio {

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

// Reads a whole file unless it is larger than maxBytes.
bool ReadSoundFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& problem);

} // namespace audio
