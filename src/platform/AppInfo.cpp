#include "platform/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {
namespace {
QString g_override;

QString exePath() {
    if (!g_override.isEmpty()) {
        return g_override;
    }
    return QCoreApplication::applicationFilePath();
}
} // namespace

QString ExeBaseName() {
    // Only the last suffix is cut: "a.b.exe" gives "a.b".
    return QFileInfo(exePath()).completeBaseName();
}

QString ExeFolder() {
    return QFileInfo(exePath()).absolutePath();
}

QString SettingsFolder() {
    // An installed program keeps them in the user's folder whoever runs it:
    // root could write bin/, where they would outlive the package.
    if (!InstalledSamplesFolder().isEmpty()) {
        return UserConfigFolder();
    }
    const QString exe = ExeFolder();
    if (QFileInfo(exe).isWritable()) {
        return exe;
    }
    return UserConfigFolder();
}

QString SettingsFile(const QString& suffix) {
    const QString name = ExeBaseName() + suffix;
    const QString path = SettingsFolder() + QLatin1Char('/') + name;
    if (InstalledSamplesFolder().isEmpty() || QFileInfo::exists(path)) {
        return path;
    }
    // Earlier versions kept an installed program's settings beside it: such
    // a file is copied over once, and from then on the user's copy is used.
    const QString old = ExeFolder() + QLatin1Char('/') + name;
    if (QFileInfo(old).isFile() && MakeSettingsFolder()) {
        QFile::copy(old, path);
    }
    return path;
}

QString UserConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kobrela");
}

QStringList UserFileCandidates(const QString& fareFolder, const QString& fileName) {
    const QStringList folders = {fareFolder.isEmpty() ? QDir::currentPath() : fareFolder,
                                 ExeFolder(), UserConfigFolder()};
    QStringList files;
    QStringList seen;
    for (const QString& folder : folders) {
        const QString canonical = QDir(folder).absolutePath();
        if (seen.contains(canonical)) {
            continue;
        }
        seen << canonical;
        files << QDir(folder).filePath(fileName);
    }
    return files;
}

bool MakeSettingsFolder() {
    return QDir().mkpath(SettingsFolder());
}

QString InstalledSamplesFolder() {
    // The same relative place under any installation prefix.
    const QString folder = QDir::cleanPath(ExeFolder() + QLatin1Char('/') +
                                           QStringLiteral(KOBRELA_SAMPLES_FROM_BINDIR));
    return QFileInfo(folder).isDir() ? folder : QString();
}

void SetExecutablePath(const QString& path) {
    g_override = path;
}

QString ExecutablePathOverride() {
    return g_override;
}

QString WithTrailingSeparator(const QString& folder) {
    if (folder.isEmpty()) {
        return folder;
    }
    const QChar last = folder.back();
    if (last == QLatin1Char('/') || last == QDir::separator()) {
        return folder;
    }
    return folder + QDir::separator();
}

} // namespace platform
