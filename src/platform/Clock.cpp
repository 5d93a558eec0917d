/*
 * Supplies the current date and time and single-shot timers through one replaceable service.
 * Clock() returns the installed service, or a system-time default when none is installed, and the
 * date and time texts read through it. A Timer gets its underlying timer from that service on
 * start and keeps it for later starts, holding the callback itself so that one handler serves
 * repeated starts.
 */
#include "platform/Clock.h"

#include <QTimer>
#include <algorithm>

namespace platform {
namespace {

class RealClock final : public ClockService {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A precise timer: a coarse one may fire 5 % late, which a pause of seconds
// would show.
class ToolkitTimer final : public ClockTimer {
public:
    ToolkitTimer() {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (timeout) {
                timeout();
            }
        });
    }
    void start(int ms) override { m_timer.start(std::max(0, ms)); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

ClockService* g_installed = nullptr;

} // namespace

std::unique_ptr<ClockTimer> ClockService::makeTimer() {
    return std::make_unique<ToolkitTimer>();
}

ClockService& Clock() {
    static RealClock real;
    return g_installed ? *g_installed : real;
}

// The service is held without ownership; null brings back the system clock.
void InstallClockService(ClockService* service) {
    g_installed = service;
}

QString DateMmDdYyyy() {
    return Now().date().toString(QStringLiteral("MM-dd-yyyy"));
}
QString DateYyyyMmDd() {
    return Now().date().toString(QStringLiteral("yyyy/MM/dd"));
}
QString TimeHhMmSs() {
    return Now().time().toString(QStringLiteral("HH:mm:ss"));
}

Timer::~Timer() = default;

void Timer::start(int ms, std::function<void()> then) {
    // Remade on first use, after another clock is installed, or once its clock has gone; the
    // address alone could match a new clock placed where the old one stood.
    if (!m_timer || m_clock != &Clock() || !m_timer->attached()) {
        m_clock = &Clock();
        m_timer = m_clock->makeTimer();
        m_timer->timeout = [this] {
            // Taken out first: the call may start the timer again or end it.
            std::function<void()> call = std::move(m_then);
            // A moved-from function is left in an unspecified state, so it is emptied explicitly.
            m_then = nullptr;
            if (call) {
                call();
            }
        };
    }
    m_then = std::move(then);
    m_timer->start(ms);
}

void Timer::stop() {
    if (m_timer) {
        m_timer->stop();
    }
    m_then = nullptr;
}

bool Timer::isActive() const {
    return m_timer && m_timer->isActive();
}

} // namespace platform
