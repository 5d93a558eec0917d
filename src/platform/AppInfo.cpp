#include "platform/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    return ExeFolder();
}

void SetExecutablePath(const QString& path) {
    g_override = path;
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
