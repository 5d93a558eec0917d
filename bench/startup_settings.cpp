#include "startup_settings.h"

#include "records/DistinctSettings.h"
#include "records/SettingsFile.h"

#include <QDir>
#include <QFile>

bool WriteStoredSettings(const std::string& file, const std::string& samplesFolder) {
    const QString samples = QString::fromStdString(samplesFolder);
    settings_file::SettingsData data = testing_support::DistinctSettings(samples);
    // The sample routes and announcements; the preview pane open, the second
    // entry panel in front, the late-night switch on, and both windows where
    // an operator would leave them.
    data.options.FareDataFolder = QDir(samples).path();
    data.options.BroadcastDataFolder = QDir(samples).path();
    data.console = {1, 120, 800, 1, 1, 600 * 15, 700 * 15};
    data.panel = {15 * 15, 10 * 15};

    const std::optional<QByteArray> bytes = settings_file::Write(data);
    QFile out(QString::fromStdString(file));
    return bytes && out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(*bytes) == bytes->size();
}
