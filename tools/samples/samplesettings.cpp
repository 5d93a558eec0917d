// Writes a settings file that chooses the samples (routes, announcements,
// chimes and ticket plug-in), so that a first ./run shows everything the
// simulator does. An existing file is left alone.
//
//   samplesettings <settings file> <samples folder>

#include "records/SampleSettings.h"

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: samplesettings <settings file> <samples folder>\n");
        return 2;
    }
    const QString target = args[1];
    if (QFileInfo::exists(target)) {
        return 0;
    }
    settings_file::SettingsData data =
        settings_file::SampleSettings(args[2], QDate::currentDate());
    // The file holds the windows' places too: the panel at the top-left, the
    // console at the bottom-right of the screen, as a first run puts them.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        constexpr int ConsoleWidthTwips = 5295;
        constexpr int ConsoleHeightTwips = 2595;
        const QRect s = screen->availableGeometry();
        data.console.ConsoleLeft = (s.x() + s.width()) * 15 - ConsoleWidthTwips;
        data.console.ConsoleTop = (s.y() + s.height()) * 15 - ConsoleHeightTwips;
    }

    const std::optional<QByteArray> bytes = settings_file::Write(data);
    QSaveFile file(target);
    if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() ||
        !file.commit()) {
        std::fprintf(stderr, "samplesettings: cannot write %s\n", qPrintable(target));
        return 1;
    }
    return 0;
}
