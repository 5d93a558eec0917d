#include "support/CoreFakes.h"

#include <QCoreApplication>
#include <algorithm>

namespace testing_support {

class VirtualClock::Timer final : public platform::ClockTimer {
public:
    explicit Timer(VirtualClock* clock) : m_clock(clock) { clock->m_timers.push_back(this); }
    ~Timer() override {
        if (m_clock) {
            std::erase(m_clock->m_timers, this);
        }
    }
    void start(int ms) override {
        if (m_clock) {
            active = true;
            due = m_clock->elapsedMs + std::max(0, ms);
            order = ++m_clock->m_order;
        }
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    bool attached() const override { return m_clock != nullptr; }
    // The clock goes first: the timer then never fires.
    void detach() {
        m_clock = nullptr;
        active = false;
    }

    bool active = false;
    qint64 due = 0;
    qint64 order = 0;

private:
    VirtualClock* m_clock;
};

VirtualClock::VirtualClock(QDateTime when) : at(std::move(when)) {
    platform::InstallClockService(this);
}

VirtualClock::~VirtualClock() {
    for (Timer* t : m_timers) {
        t->detach();
    }
    if (&platform::Clock() == this) {
        platform::InstallClockService(nullptr);
    }
}

std::unique_ptr<platform::ClockTimer> VirtualClock::makeTimer() {
    return std::make_unique<Timer>(this);
}

VirtualClock::Timer* VirtualClock::nextDue(qint64 by) const {
    Timer* next = nullptr;
    for (Timer* t : m_timers) {
        if (t->active && t->due <= by &&
            (!next || t->due < next->due || (t->due == next->due && t->order < next->order))) {
            next = t;
        }
    }
    return next;
}

void VirtualClock::fireDue() {
    while (Timer* t = nextDue(elapsedMs)) {
        t->active = false;
        if (t->timeout) {
            t->timeout();
        }
        QCoreApplication::sendPostedEvents();
    }
}

void VirtualClock::advance(qint64 ms) {
    const qint64 end = elapsedMs + std::max<qint64>(0, ms);
    QCoreApplication::sendPostedEvents();
    for (;;) {
        fireDue();
        if (elapsedMs >= end) {
            break;
        }
        // With a rendering, a millisecond at a time, so that what it posts (a
        // sound that ended) is handled when it happens.
        const Timer* next = nextDue(end);
        const qint64 to = passing ? elapsedMs + 1 : next ? next->due : end;
        at = at.addMSecs(to - elapsedMs);
        if (passing) {
            passing(to - elapsedMs);
        }
        elapsedMs = to;
        QCoreApplication::sendPostedEvents();
    }
}

bool VirtualClock::advanceUntil(const std::function<bool()>& done, qint64 limitMs) {
    for (qint64 k = 0; k < limitMs && !done(); ++k) {
        advance(1);
    }
    return done();
}

int VirtualClock::pendingTimers() const {
    int n = 0;
    for (const Timer* t : m_timers) {
        n += t->active ? 1 : 0;
    }
    return n;
}

std::optional<qint64> VirtualClock::nextTimerInMs() const {
    std::optional<qint64> next;
    for (const Timer* t : m_timers) {
        if (t->active && (!next || t->due - elapsedMs < *next)) {
            next = std::max<qint64>(0, t->due - elapsedMs);
        }
    }
    return next;
}

TemporaryConfigFolder::TemporaryConfigFolder() {
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
}

} // namespace testing_support
