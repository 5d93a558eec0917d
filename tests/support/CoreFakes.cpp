/*
 * Runs the clock service on virtual time, so that timers fire in order without real waiting.
 * advance() moves the date, the elapsed time and the posted events forward together, and the other
 * time functions build on it or on the same timers.
 */
#include "support/CoreFakes.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace testing_support {

VirtualClock::VirtualClock(QDateTime when)
    : at(std::move(when)), m_timers([this](int ms) { return elapsedMs + ms; }) {
    platform::InstallClockService(this);
}

VirtualClock::~VirtualClock() {
    // A clock installed after this one stays in place.
    if (&platform::Clock() == this) {
        platform::InstallClockService(nullptr);
    }
}

std::unique_ptr<platform::ClockTimer> VirtualClock::makeTimer() {
    return m_timers.make();
}

void VirtualClock::advance(qint64 ms) {
    const qint64 end = elapsedMs + std::max<qint64>(0, ms);
    QCoreApplication::sendPostedEvents();
    for (;;) {
        // Fires before the end is tested, so a timer due exactly at the end still runs; advance(0)
        // fires what is already due.
        m_timers.fireDue(elapsedMs);
        if (elapsedMs >= end) {
            break;
        }
        // With a rendering, a millisecond at a time, so that what it posts (a
        // sound that ended) is handled when it happens.
        const qint64 to = passing ? elapsedMs + 1 : m_timers.nextDue(end).value_or(end);
        at = at.addMSecs(to - elapsedMs);
        // The hook runs with the date already moved on but elapsedMs still at the start of the
        // stretch.
        if (passing) {
            passing(to - elapsedMs);
        }
        elapsedMs = to;
        QCoreApplication::sendPostedEvents();
    }
}

bool VirtualClock::advanceUntil(const std::function<bool()>& done, qint64 limitMs) {
    // Asks before each step, so no time passes when done() already holds.
    for (qint64 k = 0; k < limitMs && !done(); ++k) {
        advance(1);
    }
    return done();
}

int VirtualClock::pendingTimers() const {
    return m_timers.active();
}

std::optional<qint64> VirtualClock::nextTimerInMs() const {
    if (const auto due = m_timers.nextDue(std::numeric_limits<long long>::max())) {
        return std::max<qint64>(0, *due - elapsedMs);
    }
    return std::nullopt;
}

bool WaitInRealTime(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        // Only sleeps: this loop delivers no Qt events to the calling thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TemporaryConfigFolder::TemporaryConfigFolder() {
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
}

} // namespace testing_support
