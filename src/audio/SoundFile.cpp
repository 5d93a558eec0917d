/*
 * Decides whether a path leads to an ordinary file, identifies that file by a stamp and reads it
 * within a size limit. On Unix both stamping and reading pass through StatRegular(), which asks
 * NotAnOrdinaryFile() for a reason only once its own check has failed. Elsewhere
 * NotAnOrdinaryFile() is itself the check and Qt supplies size and time. Failures come back as
 * false with a text in problem.
 */
#include "audio/SoundFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace audio {
namespace {

QString TooLarge(qint64 size, qint64 maxBytes) {
    return QStringLiteral("file too large: %1 MB, a sound file may have %2 MB")
        .arg(double(size) / (1 << 20), 0, 'f', 1)
        .arg(maxBytes >> 20);
}

#ifdef Q_OS_UNIX

// Each phrase has to read well both alone and after ", which is ", because NotAnOrdinaryFile()
// appends it to the description of a link.
QString KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("a folder");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a named pipe (FIFO), not an ordinary file");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("a device, not an ordinary file");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket, not an ordinary file");
    }
    return QStringLiteral("not an ordinary file");
}

QString SystemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

FileStamp StampOf(const struct stat& st) {
    FileStamp s;
    s.size = qint64(st.st_size);
    // Widened before the multiplication, since seconds in nanoseconds would overflow a 32-bit
    // time.
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // The change time also moves when a program rewrites a file and then sets its modification
    // time back.
    s.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = quint64(st.st_ino);
    s.device = quint64(st.st_dev);
    return s;
}

// stat() of an ordinary file, or the reason it is not one.
bool StatRegular(const QString& path, struct stat& st, QString& problem) {
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        return true;
    }
    problem = NotAnOrdinaryFile(path);
    // The path is examined a second time for the reason and may have become an ordinary file
    // meanwhile, which gives an empty text. The general message keeps a false result from coming
    // without a reason.
    if (problem.isEmpty()) {
        problem = QStringLiteral("cannot read the file");
    }
    return false;
}

#endif

} // namespace

std::optional<SoundKind> SoundKindOfName(const QString& path) {
    // Cut first and trimmed second: "a.wav" gives "WAV", but "a.wav" with a space after it gives
    // "AV" and matches nothing. No dot is required.
    const QString ending = path.right(3).toUpper().trimmed();
    if (ending == QLatin1String("WAV")) {
        return SoundKind::Wave;
    }
    if (ending == QLatin1String("MID")) {
        return SoundKind::Midi;
    }
    return std::nullopt;
}

QString NotAnOrdinaryFile(const QString& path) {
    if (path.isEmpty()) {
        return QStringLiteral("no such file");
    }
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat link {};
    // lstat() describes a link itself, so its target can be named in the message; the stat() below
    // follows it to the file.
    if (::lstat(native.constData(), &link) != 0) {
        // ENOTDIR means that a part of the path used as a folder is something else, so nothing can
        // exist below it.
        return errno == ENOENT || errno == ENOTDIR
                   ? QStringLiteral("no such file")
                   : QStringLiteral("cannot read the file: %1").arg(SystemError(errno));
    }
    QString prefix;
    if (S_ISLNK(link.st_mode)) {
        prefix = QStringLiteral("a link to %1").arg(QFileInfo(path).symLinkTarget());
    }
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        // ELOOP is what links that lead back to each other give.
        if (errno == ENOENT || errno == ELOOP) {
            return prefix + QStringLiteral(", which leads to no file");
        }
        return QStringLiteral("cannot read the file: %1").arg(SystemError(errno));
    }
    if (S_ISREG(st.st_mode)) {
        return {};
    }
    return prefix.isEmpty() ? KindOf(st.st_mode)
                            : prefix + QStringLiteral(", which is ") + KindOf(st.st_mode);
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        // exists() follows links, so a link with a missing target lands here and has to be told
        // apart from a path with nothing at it.
        return info.isSymLink() ? QStringLiteral("a link to %1, which leads to no file")
                                      .arg(info.symLinkTarget())
                                : QStringLiteral("no such file");
    }
    if (info.isDir()) {
        return QStringLiteral("a folder");
    }
    return info.isFile() ? QString() : QStringLiteral("not an ordinary file");
#endif
}

bool StampSoundFile(const QString& path, FileStamp& stamp, QString& problem) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (!StatRegular(path, st, problem)) {
        return false;
    }
    stamp = StampOf(st);
    return true;
#else
    problem = NotAnOrdinaryFile(path);
    if (!problem.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    stamp = FileStamp{};
    stamp.size = info.size();
    // Milliseconds scaled to nanoseconds. The change time, inode and device stay zero here, so on
    // these systems two stamps differ only by size or modification time.
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    return true;
#endif
}

bool ReadSoundFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& problem,
                   FileStamp* stamp) {
    bytes.clear();
#ifdef Q_OS_UNIX
    // Checked before the open, so that no device is ever opened, and again on
    // what was opened, in case the path changed in between.
    struct stat st {};
    if (!StatRegular(path, st, problem)) {
        return false;
    }
    if (qint64(st.st_size) > maxBytes) {
        problem = TooLarge(qint64(st.st_size), maxBytes);
        return false;
    }
    // O_NONBLOCK keeps the open from waiting if a FIFO has taken the path's place, O_NOCTTY keeps
    // a terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
    // programs started meanwhile.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = QStringLiteral("cannot read the file: %1").arg(SystemError(errno));
        return false;
    }
    // From here on no branch returns early, so that the one close() below is reached in every
    // case.
    bool ok = false;
    // This overwrites st with the state of the opened file, which the size check, the buffer and
    // the stamp then rely on, whatever the path names by now.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = QStringLiteral("not an ordinary file");
    } else if (qint64(st.st_size) > maxBytes) {
        problem = TooLarge(qint64(st.st_size), maxBytes);
    } else {
        // The file may grow while it is read; one byte more than allowed tells.
        bytes.resize(qsizetype(std::min<qint64>(qint64(st.st_size), maxBytes) + 1));
        qint64 got = 0;
        ok = true;
        // read() may deliver less than asked for, so it is repeated until the buffer is full or
        // the file ends.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            // A signal arrived before any data did; nothing is lost by asking again.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                problem = QStringLiteral("cannot read the file: %1").arg(SystemError(errno));
                ok = false;
                break;
            }
            if (n == 0) {
                break;
            }
            got += n;
        }
        // Drops the spare byte, and more if the file shrank after fstat().
        bytes.resize(qsizetype(got));
        if (ok && got > maxBytes) {
            problem = TooLarge(got, maxBytes);
            ok = false;
        }
        // The stamp dates from before the first read, so a write during the reading that alters
        // size or times makes the next comparison fail and the file is read again.
        if (ok && stamp) {
            *stamp = StampOf(st);
        }
    }
    ::close(fd);
    if (!ok) {
        // A caller gets no partial content along with a failure.
        bytes.clear();
    }
    return ok;
#else
    FileStamp unused;
    if (!StampSoundFile(path, stamp ? *stamp : unused, problem)) {
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("cannot read the file: %1").arg(f.errorString());
        return false;
    }
    if (f.size() > maxBytes) {
        problem = TooLarge(f.size(), maxBytes);
        return false;
    }
    // Asks for one byte beyond the limit: a file that grew after the size check shows itself by
    // filling it.
    bytes = f.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        problem = TooLarge(bytes.size(), maxBytes);
        bytes.clear();
        return false;
    }
    return true;
#endif
}

} // namespace audio
