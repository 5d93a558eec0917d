/*
 * Checks, reads and replaces whole files. Reading goes through ReadOrdinaryFile, which turns each
 * way of failing into a ReadFailure, and ReadEachSmallFile builds on it for a list of files.
 * Writing first asks WholeFileTarget where the bytes may go, then replaces that file in one step.
 * On Unix the checks use system calls directly; elsewhere they rely on QFileInfo.
 */
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

bool FileExists(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

namespace {

// Tells a missing file from a missing folder by looking at the parent. A link that leads to
// nothing counts as NotFound when its own folder exists.
ReadFailure Missing(const QString& path) {
    const QFileInfo info(path);
    return QFileInfo(info.absolutePath()).isDir() ? ReadFailure::NotFound
                                                  : ReadFailure::PathNotFound;
}

// Reads from a file already open, and leaves bytes empty on every failure.
ReadFailure ReadOpen(QFile& file, qint64 maxBytes, QByteArray& bytes, LongerFile longer) {
    const bool refuse = longer == LongerFile::Refuse;
    if (refuse && file.size() > maxBytes) {
        return ReadFailure::TooLarge;
    }
    // One byte over the limit is asked for, so a file that grew after the size check is still
    // noticed: with a limit of 100, a result of 101 bytes means TooLarge. With Cut only 100 are
    // asked for, and the later size check cannot fail.
    bytes = file.read(refuse ? maxBytes + 1 : maxBytes);
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return ReadFailure::ReadError;
    }
    if (bytes.size() > maxBytes) {
        bytes.clear();
        return ReadFailure::TooLarge;
    }
    return ReadFailure::None;
}

} // namespace

ReadFailure ReadOrdinaryFile(const QString& path, qint64 maxBytes, QByteArray& bytes,
                             LongerFile longer) {
    bytes.clear();
    if (path.isEmpty()) {
        return ReadFailure::NotFound;
    }
#ifdef Q_OS_UNIX
    // Opened without waiting, then checked on the open descriptor itself, so
    // that a pipe put in the file's place cannot hold the program.
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK lets the open of a pipe with no writer return at once. O_NOCTTY keeps a terminal
    // from becoming the program's controlling one, and O_CLOEXEC keeps the descriptor out of
    // programs started later.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
            return Missing(path);
        case ENOTDIR:
            return ReadFailure::PathNotFound;
        case ELOOP:
        case ENAMETOOLONG:
            return ReadFailure::BadName;
        case EACCES:
        case EPERM:
            return ReadFailure::AccessDenied;
        default:
            return ReadFailure::ReadError;
        }
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadFailure::NotOrdinary;
    }
    // Back to blocking reads: an ordinary file never waits.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    // Once this succeeds the QFile owns the descriptor and closes it; until then each way out must
    // close it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ReadFailure::ReadError;
    }
    return ReadOpen(file, maxBytes, bytes, longer);
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        return Missing(path);
    }
    if (!info.isFile()) {
        return ReadFailure::NotOrdinary;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return file.error() == QFileDevice::PermissionsError ? ReadFailure::AccessDenied
                                                             : ReadFailure::ReadError;
    }
    return ReadOpen(file, maxBytes, bytes, longer);
#endif
}

void ReadEachSmallFile(const QStringList& files, qint64 maxBytes, QStringList* problems,
                       const std::function<void(const QByteArray&, const QString&)>& take) {
    // A failure concerns only its own file, and the loop goes on. The buffer is new for each file,
    // so nothing carries over from the one before.
    for (const QString& file : files) {
        QByteArray bytes;
        switch (ReadOrdinaryFile(file, maxBytes, bytes)) {
        case ReadFailure::None:
            take(bytes, file);
            break;
        case ReadFailure::NotFound:
        case ReadFailure::PathNotFound:
            break;
        case ReadFailure::TooLarge:
            if (problems) {
                *problems << QStringLiteral("%1: not read: larger than %2 MiB")
                                 .arg(file, QString::number(maxBytes >> 20));
            }
            break;
        default:
            if (problems) {
                *problems << QStringLiteral("%1: not read: not an ordinary file that can be read")
                                 .arg(file);
            }
            break;
        }
    }
}

QString WholeFileTarget(const QString& path) {
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it and hide that there is one.
    if (::lstat(name.constData(), &st) != 0) {
        // Nothing there yet (or no folder): the write itself reports it.
        return path;
    }
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
        // A folder in the file's place makes the write itself fail.
        return path;
    }
    if (!S_ISLNK(st.st_mode)) {
        return QString();
    }
    // Resolves the whole chain of links; the result is empty when it ends in nothing. The second
    // check then refuses a chain ending in a folder, pipe or device.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty() || ::stat(QFile::encodeName(target).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode)) {
        return QString();
    }
    return target;
#else
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QFileInfo target(info.canonicalFilePath());
        return target.exists() && target.isFile() ? target.filePath() : QString();
    }
    return path;
#endif
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::FileError* error,
                    QString* problem) {
    const QString target = WholeFileTarget(path);
    if (target.isEmpty()) {
        if (error) {
            *error = QFileDevice::WriteError;
        }
        if (problem) {
            *problem = QStringLiteral("通常のファイルではありません。");
        }
        return false;
    }
    // The resolved target is used rather than path, since the rename at commit would otherwise put
    // an ordinary file in place of the link.
    QSaveFile file(target);
    // The buffer is flushed and checked before the commit: a write that breaks
    // off there (a full disk, a size limit) is otherwise still committed.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
        file.commit()) {
        return true;
    }
    if (error) {
        *error = file.error();
    }
    if (problem) {
        *problem = file.errorString();
    }
    // Drops the partly written temporary file, so the old file stays as it was.
    file.cancelWriting();
    return false;
}

bool LooksLikeUtf16(QByteArrayView start) {
    if (start.size() < 2) {
        return false;
    }
    // Plain char may be signed, and 0xFF would then compare as -1, so the bytes are made unsigned
    // first.
    const auto b0 = static_cast<unsigned char>(start[0]);
    const auto b1 = static_cast<unsigned char>(start[1]);
    // Without a mark, a Latin letter gives itself away by its zero half: A is 41 00 in
    // little-endian order and 00 41 in big-endian.
    return (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF) || b0 == 0 || b1 == 0;
}

} // namespace platform
