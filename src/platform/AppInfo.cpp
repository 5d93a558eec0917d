#include "platform/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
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
    return QFileInfo(exePath()).completeBaseName();
}

QString ExeFolder() {
    return QFileInfo(exePath()).absolutePath();
}

QString SettingsFolder() {
    const QString exe = ExeFolder();
    if (QFileInfo(exe).isWritable()) {
        return exe;
    }
    return UserConfigFolder();
}

QString UserConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kobrela");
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
