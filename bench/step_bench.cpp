// Processor time of one "データ送り" on the real panel and console: the click,
// the display update (fares, the ticket preview, the stop name) and the
// repaints it causes, until the event loop is idle again. The sample route 25
// is walked to its end and back, over and over; a step back costs the same.
//
// Usage: step_bench [steps, default 600]
// Runs on the offscreen platform unless QT_QPA_PLATFORM names another.
// Prints "measure: value unit" lines (the median of the steps) and "#"
// comment lines with the 95th percentile and the maximum.

#include "app/Kobrela.h"
#include "console/ConsoleWindow.h"
#include "console/ControlNames.h"
#include "panel/FareDisplayWindow.h"
#include "platform/Clock.h"
#include "platform/ControlName.h"
#include "platform/Fonts.h"
#include "settings/OptionsDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// The reset's pause of the unit is not what is measured: its timer, like
// every timer of the clock, falls due at once.
class NoWaitClock final : public platform::ClockService {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::unique_ptr<platform::ClockTimer> makeTimer() override {
        class AtOnce final : public platform::ClockTimer {
        public:
            AtOnce() {
                m_timer.setSingleShot(true);
                QObject::connect(&m_timer, &QTimer::timeout, [this] {
                    if (timeout) {
                        timeout();
                    }
                });
            }
            void start(int) override { m_timer.start(0); }
            void stop() override { m_timer.stop(); }
            bool isActive() const override { return m_timer.isActive(); }

        private:
            QTimer m_timer;
        };
        return std::make_unique<AtOnce>();
    }
};

QAbstractButton* Button(QWidget& window, const QString& name) {
    auto* b = window.findChild<QAbstractButton*>(name);
    if (!b) {
        std::fprintf(stderr, "step_bench: no control %s\n", qPrintable(name));
        std::exit(1);
    }
    return b;
}

void Key(QWidget& console, int k) {
    Button(console, platform::ControlName(console_names::keypadKey, k))->click();
}

void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Figures {
    double median, p95, max;
};

Figures Walk(ConsoleWindow& console, int steps) {
    QAbstractButton* forward = Button(console, console_names::stepForwardButton);
    QAbstractButton* back = Button(console, console_names::stepBackButton);
    std::vector<double> ms;
    ms.reserve(size_t(steps));
    bool ahead = true;
    for (int i = 0; i < steps; ++i) {
        const int16_t before = console.Fare().ShownRow();
        const double t0 = CpuMs();
        (ahead ? forward : back)->click();
        Settle();
        const double t1 = CpuMs();
        if (console.Fare().ShownRow() == before) {
            // The end of the route: a step that moves nothing is not counted.
            ahead = !ahead;
            --i;
            continue;
        }
        ms.push_back(t1 - t0);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back()};
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const int steps = argc > 1 ? std::max(20, std::atoi(argv[1])) : 600;

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::InstallFontSubstitutions();
    QApplication::setFont(platform::PointFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    NoWaitClock clock;
    platform::InstallClockService(&clock);

    Kobrela kobrela;
    kobrela.LoadPanel();
    kobrela.panel().show();
    Settle();

    const QString samples = QStringLiteral(KOBRELA_SOURCE_DIR "/samples");
    settings::Options opt = kobrela.Options();
    opt.FareDataFolder = samples;
    opt.BroadcastDataFolder = samples;
    kobrela.TakeOptions(opt);

    // Route 25 from its first stop, entered on the keypad.
    ConsoleWindow& console = *kobrela.console();
    Key(console, 10);
    Key(console, 2);
    Key(console, 5);
    Key(console, 11);
    Key(console, 1);
    Button(console, console_names::keypadResetButton)->click();
    Settle();
    if (!Button(console, console_names::stepForwardButton)->isEnabled()) {
        std::fprintf(stderr, "step_bench: the sample route did not load\n");
        return 1;
    }

    // A few steps first, so that fonts and caches are warm as in a run.
    Walk(console, 40);
    const Figures plain = Walk(console, steps);

    // The chime is in force only once the console has taken the options.
    opt.Step.File = samples + QStringLiteral("/sound/step.wav");
    kobrela.TakeOptions(opt);
    Walk(console, 20);
    const Figures chime = Walk(console, steps);

    auto print = [steps](const char* measure, const Figures& f) {
        std::printf("%s: %.3f ms\n# %s: 95%% %.3f ms, max %.3f ms, %d steps\n", measure, f.median,
                    measure, f.p95, f.max, steps);
    };
    print("one step", plain);
    print("one step with a chime", chime);
    std::fflush(stdout);
    // The windows and the sound output are not torn down: nothing is measured there.
    std::_Exit(0);
}
