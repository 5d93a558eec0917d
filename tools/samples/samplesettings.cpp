// Writes a settings file that chooses the samples (routes, announcements,
// chimes and ticket plug-in), so that a first ./run shows everything the
// simulator does. An existing file is left alone. It needs no display: ./run
// may be started over a terminal before any window can open.
//
//   samplesettings <settings file> <samples folder>

#include "platform/Files.h"
#include "records/SampleSettings.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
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
    // The file holds the windows' places too: the panel at the top-left and
    // the console far past any screen's bottom-right corner. The program
    // brings a window that stands mostly off the screens back onto the
    // nearest one, so the console starts in the corner of the screen it
    // finds, at any size and scale, as a first run puts it.
    constexpr int FarBeyondAnyScreen = 15 * 100000;
    data.console.ConsoleLeft = FarBeyondAnyScreen;
    data.console.ConsoleTop = FarBeyondAnyScreen;

    const std::optional<QByteArray> bytes = settings_file::Write(data);
    if (!bytes || !platform::WriteWholeFile(target, *bytes)) {
        std::fprintf(stderr, "samplesettings: cannot write %s\n", qPrintable(target));
        return 1;
    }
    return 0;
}
