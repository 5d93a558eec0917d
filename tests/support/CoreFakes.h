#pragma once
// Stand-ins for the services of the core that would make a test slow or
// depend on the day or the machine: the clock and its timers, and the user's
// configuration folder.

#include "platform/Clock.h"
#include "platform/SteppedTimers.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <vector>

namespace testing_support {

// The date and time of day and the clock's timers, on a virtual time that
// passes only when a test lets it.
class VirtualClock : public platform::ClockService {
public:
    explicit VirtualClock(QDateTime when);
    ~VirtualClock() override;
    QDateTime now() const override { return at; }
    std::unique_ptr<platform::ClockTimer> makeTimer() override;

    // Lets ms milliseconds pass. Each timer fires at its time, in the order
    // they fall due, and what it or the time passed posts to the event loop
    // is handled at once; the hook renders each stretch as it passes, a
    // millisecond at a time.
    void advance(qint64 ms);
    // Lets time pass until done() is true, at most limitMs; true when done.
    bool advanceUntil(const std::function<bool()>& done, qint64 limitMs = 60'000);
    // The timers still to fire.
    int pendingTimers() const;
    // Milliseconds until the next timer fires; none while no timer runs.
    std::optional<qint64> nextTimerInMs() const;

    // The date and time now; a test may set it.
    QDateTime at;
    // Virtual milliseconds let pass since the clock was made.
    qint64 elapsedMs = 0;
    // Sees each stretch of time that passes (the audio capture renders it).
    std::function<void(qint64 ms)> passing;

private:
    platform::SteppedTimers m_timers;
};

// Waits in real time, at most ms, for what another thread does (the
// announcer's, the audio output's); true once done() is.
bool WaitInRealTime(const std::function<bool()>& done, int ms);

// Points XDG_CONFIG_HOME at a folder of its own while it lives: an
// executable's folder that cannot be written sends the settings to the
// user's configuration folder, and a test never reaches the real one.
class TemporaryConfigFolder {
public:
    TemporaryConfigFolder();

private:
    QTemporaryDir m_dir;
};

} // namespace testing_support
