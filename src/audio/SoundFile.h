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
    // What the file's header says, for people checking a file; empty when
    // no header of the kind was read.
    QString format;
    int rate = 0;
    int channels = 0;
    int bits = 0;
};

// Which file a path names, as far as the file system tells: equal stamps are
// taken to mean the same bytes.
struct FileStamp {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileStamp&) const = default;
};

// Why the path is not an ordinary file ("no such file", "a folder", "a named
// pipe (FIFO), not an ordinary file", a link and what it leads to, ...), or
// an empty text when it is one. Links are followed.
QString NotAnOrdinaryFile(const QString& path);
// The stamp of the ordinary file at path; false with the reason otherwise.
bool StampSoundFile(const QString& path, FileStamp& stamp, QString& problem);
// Reads a whole ordinary file unless it is larger than maxBytes. Nothing else
// is opened, and the open never waits (a FIFO, a device). The stamp is that
// of the file read.
bool ReadSoundFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& problem,
                   FileStamp* stamp = nullptr);

} // namespace audio
