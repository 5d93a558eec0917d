// Writes a settings file that chooses the sample chimes and ticket plug-in,
// so that a first ./run shows everything the simulator does. An existing
// file is left alone.
//
//   samplesettings <settings file> <samples folder>

#include "records/SettingsFile.h"

#include <QDate>
#include <QDir>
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
    const QDir samples(QFileInfo(args[2]).absoluteFilePath());
    const auto sound = [&](const char* name) {
        return QDir::toNativeSeparators(
            samples.filePath(QStringLiteral("sound/") + QLatin1String(name)));
    };

    settings_file::SettingsData data;
    Options& o = data.options;
    o.RouteSetSound = sound("route_set.wav");
    o.ResetSound = sound("reset.wav");
    o.StepSound.File = sound("step.wav");
    o.StepSound.File1 = sound("step1.wav");
    o.StepSound.File2 = sound("step2.wav");
    o.StepSound.File3 = sound("step3.wav");
    o.PreBroadcastSound.File = sound("pre_broadcast.wav");
    o.PreBroadcastSound.File1 = sound("pre_broadcast.wav");
    o.PreBroadcastSound.File2 = sound("pre_broadcast.wav");
    o.PreBroadcastSound.File3 = sound("pre_broadcast.wav");
    // An amber strip and digits on black, as a unit's LEDs look.
    o.StopNameStyle.BackColor = 0x101010;
    o.StopNameStyle.ForeColor = 0x00B4FF;
    o.StopNameStyle.TsugiwaColor = 0x40E040;
    o.DigitBackColor = 0x101010;
    o.DigitBaseForeColor = 0x202838;
    o.DigitForeColor = 0x30A8FF;
    o.StopNameStyle.FontMode = 0;
    // The built-in panel picture prints "次は" beside the strip already.
    o.StopNameStyle.TsugiwaMode = 0;
    o.StopNameStyle.TsugiwaFontMode = 0;
    o.UseTicketPreview = 1;
    o.TicketPluginPath =
        QDir::toNativeSeparators(samples.filePath(QStringLiteral("plugins/dated.4SP")));
    o.TicketFixedDate = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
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
