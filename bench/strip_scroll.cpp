// Scrolls a long name on the strip and prints what it costs: steps per
// second and processor time per second of scrolling, for the timer-driven
// strip and for a loop that sleeps 1 ms and repaints at every step, plus the
// time to draw a standing name. The default Speed moves the picture by a
// pixel every 40 steps; Speed 200 moves it at every step.
//
// Usage: strip_scroll [seconds per run, default 10]
// It runs on the offscreen platform unless QT_QPA_PLATFORM names another
// (e.g. xcb under xvfb-run, where every repaint also reaches a display server).

#include "platform/Fonts.h"
#include "stopname/ChimeiCtl_DX.h"
#include "stopname/ScrollTimer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

long long g_timeouts = 0;

// The toolkit timer, counting how often it wakes the strip.
class CountingTimer final : public stopname::ScrollTimer {
public:
    CountingTimer() : m_inner(stopname::MakeQtScrollTimer()) {
        m_inner->timeout = [this] {
            ++g_timeouts;
            if (timeout) {
                timeout();
            }
        };
    }
    void start(int ms) override { m_inner->start(ms); }
    void stop() override { m_inner->stop(); }
    bool isActive() const override { return m_inner->isActive(); }
    long long nowMs() const override { return m_inner->nowMs(); }

private:
    std::unique_ptr<stopname::ScrollTimer> m_inner;
};

// Lets the loop below move the strip on its own.
class IdleTimer final : public stopname::ScrollTimer {
public:
    void start(int) override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    long long nowMs() const override { return 0; }

private:
    bool m_active = false;
};

struct Figures {
    double stepsPerSecond;
    double cpuPerSecond;
    double wakesPerSecond;
};

const QString LongName = QStringLiteral("中央病院前・市民会館・図書館前経由駅前行");

Figures runTimer(int16_t speed, int seconds) {
    stopname::InstallScrollTimerFactory([] { return std::make_unique<CountingTimer>(); });
    ChimeiCtl_DX strip;
    stopname::InstallScrollTimerFactory({});
    strip.show();
    strip.setSpeed(speed);
    strip.setScrollStartWait(0);
    QCoreApplication::processEvents();

    g_timeouts = 0;
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    strip.SetChimei(LongName);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    strip.UpdateScroll();
    const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
    const double cpu = cpuSeconds() - cpu0;
    return {double(strip.ScrollSteps()) / elapsed, cpu / elapsed, double(g_timeouts) / elapsed};
}

// The scroll as a loop nested in the event queue: pump, step, sleep 1 ms,
// repaint, pump.
Figures runLoop(int16_t speed, int seconds) {
    stopname::InstallScrollTimerFactory([] { return std::make_unique<IdleTimer>(); });
    ChimeiCtl_DX strip;
    stopname::InstallScrollTimerFactory({});
    strip.show();
    strip.setSpeed(speed);
    QCoreApplication::processEvents();
    strip.SetChimei(LongName);

    QWidget* surface = strip.Picture1;
    const int frame = strip.Picture2->width();
    long long steps = 0;
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    double p = frame;
    QCoreApplication::processEvents();
    while (wall.elapsed() < seconds * 1000LL) {
        QCoreApplication::processEvents();
        p -= speed / 200;
        surface->move(int(std::lround(p)), surface->y());
        if (p <= -surface->width()) {
            p = frame;
            surface->move(frame, surface->y());
            QCoreApplication::processEvents();
        } else {
            QThread::msleep(1);
            strip.Refresh();
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        p -= speed / 200.0;
        ++steps;
    }
    const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
    const double cpu = cpuSeconds() - cpu0;
    return {double(steps) / elapsed, cpu / elapsed, double(steps) / elapsed};
}

double drawMicroseconds() {
    stopname::InstallScrollTimerFactory([] { return std::make_unique<IdleTimer>(); });
    ChimeiCtl_DX strip;
    stopname::InstallScrollTimerFactory({});
    const QString eight = QStringLiteral("市民会館図書館前");
    strip.SetChimei(eight);
    constexpr int rounds = 500;
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < rounds; ++k) {
        strip.SetChimei(eight);
    }
    return double(t.nsecsElapsed()) / 1e3 / rounds;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    platform::InstallFontSubstitutions();
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    std::printf("drawing an 8-unit name (SetChimei): %.1f us\n", drawMicroseconds());
    std::printf("scrolling a %lld-character name, %d s per run, platform %s\n",
                static_cast<long long>(LongName.size()), seconds,
                qPrintable(QGuiApplication::platformName()));
    for (int16_t speed : {int16_t(5), int16_t(200)}) {
        const Figures timer = runTimer(speed, seconds);
        const Figures loop = runLoop(speed, seconds);
        std::printf("Speed %d:\n", speed);
        std::printf("  timer: %7.1f steps/s, %6.2f ms processor time per s, %6.1f wake-ups/s\n",
                    timer.stepsPerSecond, timer.cpuPerSecond * 1e3, timer.wakesPerSecond);
        std::printf("  loop:  %7.1f steps/s, %6.2f ms processor time per s, %6.1f wake-ups/s\n",
                    loop.stepsPerSecond, loop.cpuPerSecond * 1e3, loop.wakesPerSecond);
        std::printf("  processor time timer/loop: %.3f (goal at most 0.2)\n",
                    timer.cpuPerSecond / loop.cpuPerSecond);
    }
    return 0;
}
