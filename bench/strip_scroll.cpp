// Scrolls a long name on the strip and prints, per Speed, what the screen
// gets and what it costs: the frames painted per second, the largest jump of
// the picture between two painted frames against the ideal one (the distance
// the strip moves in one refresh of the screen), the largest distance of a
// painted frame from where the strip was due when it was painted, and the
// processor time per second of scrolling. Also the time to draw a standing
// name, and the processor time of a stop's names in four languages in turn.
//
// Usage: strip_scroll [seconds per run, default 10]
// Prints "measure: value unit" lines and "#" comment lines.
// It runs on the offscreen platform unless QT_QPA_PLATFORM names another
// (e.g. xcb under xvfb-run, where every repaint also reaches a display server).

#include "platform/Fonts.h"
#include "stopname/StopNameStrip.h"
#include "stopname/ScrollTimer.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The toolkit's clock, kept at hand to read the strip's time.
class SharedClock final : public stopname::ScrollTimer {
public:
    explicit SharedClock(QWidget& owner) : m_inner(stopname::MakeQtScrollTimer(owner)) {
        m_inner->frame = [this] {
            if (frame) {
                frame();
            }
        };
    }
    long long nowMs() const override {
        const long long now = m_inner->nowMs();
        if (m_marking) {
            m_marking = false;
            m_marked = now;
        }
        return now;
    }
    // The next reading of the clock is kept: the strip reads it as a scroll
    // starts.
    void markNextReading() { m_marking = true; }
    long long marked() const { return m_marked; }
    void requestFrame(long long atMs) override { m_inner->requestFrame(atMs); }
    void cancelFrame() override { m_inner->cancelFrame(); }
    double framePeriodMs() const override { return m_inner->framePeriodMs(); }
    void framePainted() override { m_inner->framePainted(); }

private:
    std::unique_ptr<stopname::ScrollTimer> m_inner;
    mutable bool m_marking = false;
    mutable long long m_marked = 0;
};

// A clock that never runs: the strip stands still.
class IdleTimer final : public stopname::ScrollTimer {
public:
    long long nowMs() const override { return 0; }
    void requestFrame(long long) override {}
    void cancelFrame() override {}
    double framePeriodMs() const override { return 1000.0 / 60; }
};

// Where the strip's left edge is due, ms milliseconds into the scroll: a
// step every millisecond, each taking Speed / 200 whole and exact, no pause
// between passes, and no more than 100 ms of steps made up after a stall.
class DueLeft {
public:
    DueLeft(int16_t speed, int stripWidth) : m_speed(speed), m_width(stripWidth) {}
    double at(long long ms) {
        m_next = std::max(m_next, ms - 100);
        while (m_next <= ms) {
            if (m_next > 0) {
                m_p -= m_speed / 200.0;
            }
            m_p -= m_speed / 200;
            m_left = m_p;
            if (m_left <= -m_width) {
                // The next pass starts at once.
                m_left = m_p = 432;
            } else {
                ++m_next;
            }
        }
        return m_left;
    }

private:
    int16_t m_speed;
    int m_width;
    double m_p = 432;
    double m_left = 432;
    long long m_next = 0;
};

// Each frame the strip paints, with where it painted the strip, against
// where the strip was due when it was painted.
class FrameWatch {
public:
    FrameWatch(StopNameStrip& strip, SharedClock& clock, DueLeft due, long long start)
        : m_strip(strip), m_clock(clock), m_due(due), m_start(start) {}

    long long frames = 0;
    int largestJump = 0;
    int largestMiss = 0;

    void painted(int x) {
        const long long now = m_clock.nowMs() - m_start;
        // A millisecond either side of a new pass puts the strip a pass apart.
        const int pass = 432 + m_strip.Band->width();
        const int miss = int(std::abs(x - std::lround(m_due.at(now)))) % pass;
        largestMiss = std::max(largestMiss, std::min(miss, pass - miss));
        // A new pass starts on the right: not a jump.
        if (frames > 0 && x < m_lastX) {
            largestJump = std::max(largestJump, m_lastX - x);
        }
        m_lastX = x;
        ++frames;
    }

private:
    StopNameStrip& m_strip;
    SharedClock& m_clock;
    DueLeft m_due;
    long long m_start;
    int m_lastX = 0;
};

struct Figures {
    double cpuPerSecond = 0;
    double wakesPerSecond = 0;
    double framesPerSecond = 0;
    int largestJump = 0;
    int largestMiss = 0;
};

const QString LongName = QStringLiteral("中央病院前・市民会館・図書館前経由駅前行");

Figures runFrames(int16_t speed, int seconds) {
    SharedClock* clock = nullptr;
    stopname::InstallScrollTimerFactory([&clock](QWidget& owner) {
        auto t = std::make_unique<SharedClock>(owner);
        clock = t.get();
        return t;
    });
    StopNameStrip strip;
    stopname::InstallScrollTimerFactory({});
    strip.show();
    strip.setSpeed(speed);
    strip.setScrollStartWait(0);
    QCoreApplication::processEvents();

    long long wakes = 0;
    const auto counting = QObject::connect(QAbstractEventDispatcher::instance(),
                                           &QAbstractEventDispatcher::awake, [&wakes] { ++wakes; });
    clock->markNextReading();
    strip.SetStopName(LongName);
    // Steps are due from the moment the scroll started, by the strip's clock.
    const long long start = clock->marked();
    FrameWatch watch(strip, *clock, DueLeft(speed, strip.Band->width()), start);
    const auto watching = QObject::connect(&strip, &StopNameStrip::StripPainted,
                                           [&watch](int x) { watch.painted(x); });
    wakes = 0;
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
    const double cpu = cpuSeconds() - cpu0;
    QObject::disconnect(watching);
    QObject::disconnect(counting);
    return {cpu / elapsed, double(wakes) / elapsed, double(watch.frames) / elapsed,
            watch.largestJump, watch.largestMiss};
}

// The names of one stop in four languages, each long enough to scroll, shown
// in turn as the panel shows them with 多言語表示 on.
struct LanguageFigures {
    double cpuPerSecond = 0;
    int passes = 0;
};

LanguageFigures runLanguages(int16_t speed, int seconds) {
    StopNameStrip strip;
    strip.show();
    strip.setSpeed(speed);
    strip.setScrollStartWait(0);
    strip.setPrefixMode(1);
    strip.setCycling(true);
    QCoreApplication::processEvents();
    struct Pass {
        const char* language;
        const char* prefix;
        const char* name;
    };
    static const Pass passes[] = {
        {"ja", "", "市民文化会館・図書館前"},
        {"en", "Next", "Civic Culture Hall / Library"},
        {"zh-Hans", "下一站", "市民文化会馆・图书馆前"},
        {"ko", "다음", "시민문화회관・도서관 앞"},
    };
    int shown = 0;
    const auto showNext = [&] {
        const Pass& p = passes[shown++ % 4];
        strip.SetStopNameIn(QString::fromUtf8(p.language), QString::fromUtf8(p.name),
                            QString::fromUtf8(p.prefix));
    };
    const auto cycling = QObject::connect(&strip, &StopNameStrip::PassEnded, showNext);
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    showNext();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
    const double cpu = cpuSeconds() - cpu0;
    QObject::disconnect(cycling);
    return {cpu / elapsed, shown};
}

double drawMicroseconds() {
    stopname::InstallScrollTimerFactory([](QWidget&) { return std::make_unique<IdleTimer>(); });
    StopNameStrip strip;
    stopname::InstallScrollTimerFactory({});
    const QString eight = QStringLiteral("市民会館図書館前");
    strip.SetStopName(eight);
    constexpr int rounds = 500;
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < rounds; ++k) {
        strip.SetStopName(eight);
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
    const double hz = QGuiApplication::primaryScreen()->refreshRate();

    std::printf("drawing an 8-unit name: %.1f us\n", drawMicroseconds());
    std::printf("# scrolling a %lld-character name, %d s per run, platform %s, screen %.0f Hz\n",
                static_cast<long long>(LongName.size()), seconds,
                qPrintable(QGuiApplication::platformName()), hz);
    for (int16_t speed : {int16_t(5), int16_t(40), int16_t(200)}) {
        const Figures frames = runFrames(speed, seconds);
        // Pixels a step moves, at one step a millisecond, over one refresh.
        const double perStep = speed / 200 + speed / 200.0;
        const double ideal = perStep * 1000.0 / hz;
        const auto print = [speed](const char* measure, double value, const char* unit) {
            std::printf("Speed %d %s: %.3f %s\n", speed, measure, value, unit);
        };
        print("frames shown", frames.framesPerSecond, "/s");
        print("largest jump", frames.largestJump, "px");
        print("ideal jump", ideal, "px");
        // Where frames come from a millisecond timer (no vsync), a frame may
        // show one step late or early: the jump it then makes.
        print("jump with a millisecond's jitter", ideal + perStep, "px");
        print("distance from the due position", frames.largestMiss, "px");
        print("step distance", perStep, "px");
        print("processor time", frames.cpuPerSecond * 1e3, "ms/s");
        print("wake-ups", frames.wakesPerSecond, "/s");
    }
    // Four languages in turn: each pass drawn from its faces, then scrolled.
    for (int16_t speed : {int16_t(40), int16_t(200)}) {
        const LanguageFigures f = runLanguages(speed, seconds);
        std::printf("# four languages at Speed %d: %d passes in %d s\n", speed, f.passes, seconds);
        std::printf("Speed %d four languages processor time: %.3f ms/s\n", speed,
                    f.cpuPerSecond * 1e3);
    }
    return 0;
}
