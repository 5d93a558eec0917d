#pragma once
// Questions about files that several parts ask in the same way, and the one
// way an operator's file is read: only an ordinary file, never more than a
// limit, and without ever waiting on a pipe or a device.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// True only for an existing ordinary file that is not hidden; folders and an
// empty path name none.
bool FileExists(const QString& path);

enum class ReadFailure {
    None,
    // The file does not exist, but its folder does.
    NotFound,
    // The folder the path names does not exist.
    PathNotFound,
    // A folder, a pipe, a device or anything else that is not an ordinary file.
    NotOrdinary,
    // The name cannot name a file: a link that loops, a name too long.
    BadName,
    AccessDenied,
    TooLarge,
    ReadError,
};

// What happens to a file longer than the limit: refused, or read up to it.
enum class LongerFile { Refuse, Cut };

// Reads an ordinary file of at most maxBytes. Opening never blocks, whatever
// the path names.
ReadFailure ReadOrdinaryFile(const QString& path, qint64 maxBytes, QByteArray& bytes,
                             LongerFile longer = LongerFile::Refuse);

// Hands each of the files that can be read, of at most maxBytes, to take
// with its path, in order. One that is not there is passed over; one too
// large or that cannot be read is named in problems, when given.
void ReadEachSmallFile(const QStringList& files, qint64 maxBytes, QStringList* problems,
                       const std::function<void(const QByteArray&, const QString&)>& take);

// Text saved as UTF-16 (an editor's "Unicode"), told by its first bytes: a
// byte-order mark of either order, or a zero byte in the first pair, which
// no UTF-8 text of letters has.
bool LooksLikeUtf16(QByteArrayView start);

// Where a whole-file write of `path` goes: the path itself, or the ordinary
// file a link leads to; empty when what stands there (a pipe, a device, a
// link to one or to nothing) must not be replaced.
QString WholeFileTarget(const QString& path);

// Writes `bytes` as the whole of the file at `path`: beside the old file, and
// renamed over it only once whole, so that a failed write keeps what was
// there. A link is written through, keeping the link, only when it leads to
// an ordinary file; anything else in the file's place (a pipe, a device, a
// folder, a link to one or to nothing) is refused and left as it is. On
// failure, `error` and `problem` take the file's error and its description.
bool WriteWholeFile(const QString& path, const QByteArray& bytes,
                    QFileDevice::FileError* error = nullptr, QString* problem = nullptr);

} // namespace platform
