#include "app/AppMain.h"

#include "app/CommandLine.h"
#include "app/Kobrela.h"
#include "audio/AudioEngine.h"
#include "audio/LibraryLoading.h"
#include "console/frmCtl.h"
#include "panel/BuiltInPanel.h"
#include "panel/Form1.h"
#include "platform/Fonts.h"
#include "platform/SideSettings.h"

#include <QApplication>
#include <cstdio>
#include <thread>

int RunKobrela(int argc, char* argv[], const std::function<void(Kobrela&)>& created) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const RunOptions options = ParseCommandLine(arguments);
    if (options.help || !options.error.isEmpty()) {
        const QByteArray text =
            ((options.error.isEmpty() ? QString() : options.error + QLatin1Char('\n')) +
            CommandLineUsage()).toLocal8Bit();
        std::fputs(text.constData(), options.help ? stdout : stderr);
        return options.help ? 0 : 2;
    }
    QApplication::setApplicationName(QStringLiteral("Kobrela"));
    // Fonts are the slowest part of start-up, so what of them needs no window
    // runs beside the GUI thread: the font configuration while the toolkit
    // connects to the display, the panel's picture while the windows are built.
    std::thread fontConfiguration(platform::LoadFontConfiguration);
    // The audio libraries open once the windows are on the screen, unless a
    // sound is asked for before. The engine itself, with its output and
    // worker threads, is made beside the toolkit's start.
    audio::HoldLibraryLoading();
    std::thread audioEngine([] { audio::Audio(); });
    QApplication app(argc, argv);
    fontConfiguration.join();
    audioEngine.join();
    // The program ends only through the console's exit question.
    QApplication::setQuitOnLastWindowClosed(false);
    for (const auto& [key, value] : options.runValues) {
        platform::RunSideSettings().SetRunValue(key, value);
    }
    platform::InstallFontSubstitutions();
    QApplication::setFont(platform::VbFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    StartDrawingBuiltInPanelPicture(qApp->devicePixelRatio());

    // The hidden digit lists are built once both windows are on the screen.
    frmCtl::SetDeferredLists(true);
    Kobrela kobrela;
    if (created) {
        created(kobrela);
    }
    if (!options.rideRoute.isEmpty()) {
        kobrela.RideAtStart(options.rideRoute, int(options.rideSpeed.value_or(1)));
    }
    kobrela.Form1_Load();
    kobrela.panel().show();
    return QApplication::exec();
}
