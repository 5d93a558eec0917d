#include "app/AppMain.h"

#include "app/CommandLine.h"
#include "app/Kobrela.h"
#include "app/RideRecording.h"
#include "audio/AudioEngine.h"
#include "audio/CaptureOutput.h"
#include "audio/LibraryLoading.h"
#include "console/DisplayOptions.h"
#include "console/ConsoleWindow.h"
#include "panel/BuiltInPanel.h"
#include "panel/FareDisplayWindow.h"
#include "platform/AppInfo.h"
#include "platform/Fonts.h"
#include "platform/SideSettings.h"
#include "sound/Tape.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> g_stopRecording = false;

extern "C" void StopRecording(int) {
    g_stopRecording = true;
}

// A ride rendered into a file: the same windows, on the offscreen platform,
// with the engine mixing into a capture output instead of a device.
int RecordFromCommandLine(int argc, char* argv[], const RunOptions& options) {
    RecordRequest request;
    request.route = options.rideRoute;
    request.speed = int(options.rideSpeed.value_or(1));
    request.file = options.recordFile;
    request.fps = options.recordFps;
    request.force = options.recordForce;
    if (const QString why = RecordRefusal(request); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::LoadFontConfiguration();
    // The toolkit comes before the engine's threads, which use it too: the
    // thread that first does is the one it takes for the main thread.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kobrela"));
    auto output = std::make_unique<audio::CaptureAudioOutput>();
    audio::CaptureAudioOutput& capture = *output;
    audio::AudioEngine engine(std::move(output));
    audio::InstallAudioEngine(&engine);
    engine.preloadSoundFont();
    for (const auto& [key, value] : options.runValues) {
        platform::RunSideSettings().SetRunValue(key, value);
    }
    platform::InstallFontSubstitutions();
    QApplication::setFont(platform::PointFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    StartDrawingBuiltInPanelPicture(qApp->devicePixelRatio());
    std::signal(SIGINT, StopRecording);
    std::signal(SIGTERM, StopRecording);
    const int status = RecordRide(request, capture, g_stopRecording);
    // The announcer speaks through this engine, which is gone before the
    // tape's own release at exit would run.
    Tape::TapeRelease();
    return status;
}

// The program's own scale (a run's --scale, else the stored one) multiplies
// whatever scale the desktop asks for. The toolkit takes it only before it
// starts, so the side settings are read by the executable's path here.
void ApplyProgramScale(const RunOptions& options, const char* argv0) {
    const QString set = platform::ExecutablePathOverride();
    QString self = set.isEmpty() ? QFile::symLinkTarget(QStringLiteral("/proc/self/exe")) : set;
    if (self.isEmpty()) {
        self = QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath();
    }
    platform::SetExecutablePath(self);
    platform::SideSettings& side = platform::RunSideSettings();
    for (const auto& [key, value] : options.runValues) {
        side.SetRunValue(key, value);
    }
    const double scale = side.Number(QLatin1String(display_options::ScaleKey), 1.0, 0.5, 4.0);
    platform::SetExecutablePath(set);
    platform::ReloadSideSettings();
    if (std::abs(scale - 1.0) < 1e-6) {
        return;
    }
    bool ok = false;
    double desktop = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    if (!ok || desktop <= 0) {
        desktop = 1.0;
    }
    qputenv("QT_SCALE_FACTOR", QByteArray::number(desktop * scale, 'g', 6));
}

// Without a session bus, libdbus starts one for the toolkit's accessibility
// bridge by forking a helper, while the audio thread may be inside libdbus
// (the sound library asks it for real-time priority): the forked child can
// then hang before it runs the helper, and the windows never show. A desktop
// session always has a bus; where none is found, none is started.
void StartNoSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"))) {
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

} // namespace

int RunKobrela(int argc, char* argv[], const std::function<void(Kobrela&)>& created) {
    // The toolkit takes the first thread that asks it anything for the main
    // thread; the threads started below before the application object use it
    // too, so this one asks first.
    QThread::currentThread();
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
    ApplyProgramScale(options, argv[0]);
    StartNoSessionBus();
    if (!options.recordFile.isEmpty()) {
        return RecordFromCommandLine(argc, argv, options);
    }
    // The class of the windows (the desktop entry's StartupWMClass) and the
    // desktop entry itself, so that a dock or task bar ties the windows to
    // the menu entry and its icon.
    QApplication::setApplicationName(QStringLiteral("Kobrela"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.kobrela.Kobrela"));
    // Fonts are the slowest part of start-up, so what of them needs no window
    // runs beside the GUI thread: the font configuration while the toolkit
    // connects to the display, the panel's picture while the windows are built.
    std::thread fontConfiguration(platform::LoadFontConfiguration);
    // The audio libraries open once the windows are on the screen, unless a
    // sound is asked for before. The engine itself, with its output and
    // worker threads, is made beside the toolkit's start.
    audio::HoldLibraryLoading();
    std::thread audioEngine([] { audio::Audio(); });
    // The toolkit would take --style for its own widget style: it never sees ours.
    std::vector<char*> toolkitArgs;
    for (int i = 0; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (i > 0 && a == "--style") {
            ++i;
            continue;
        }
        if (i > 0 && a.startsWith("--style=")) {
            continue;
        }
        toolkitArgs.push_back(argv[i]);
    }
    toolkitArgs.push_back(nullptr);
    int toolkitArgc = int(toolkitArgs.size()) - 1;
    QApplication app(toolkitArgc, toolkitArgs.data());
    fontConfiguration.join();
    audioEngine.join();
    // The program ends only through the console's exit question.
    QApplication::setQuitOnLastWindowClosed(false);
    for (const auto& [key, value] : options.runValues) {
        platform::RunSideSettings().SetRunValue(key, value);
    }
    platform::InstallFontSubstitutions();
    QApplication::setFont(platform::PointFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    StartDrawingBuiltInPanelPicture(qApp->devicePixelRatio());

    // The hidden digit lists are built once both windows are on the screen.
    ConsoleWindow::SetDeferredLists(true);
    Kobrela kobrela;
    if (created) {
        created(kobrela);
    }
    if (!options.editRoute.isEmpty()) {
        kobrela.EditAtStart(options.editRoute);
    }
    if (!options.rideRoute.isEmpty()) {
        kobrela.RideAtStart(options.rideRoute, int(options.rideSpeed.value_or(1)));
    }
    kobrela.LoadPanel();
    kobrela.ShowDisplayWindows();
    return QApplication::exec();
}
