#pragma once
// The date and time of day, and the timers that run on them: one service
// that the program takes from the system and tests replace with a virtual
// clock they advance by hand.

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// One single-shot timer of a clock service.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    // Calls timeout once, from the event loop, ms milliseconds from now; a
    // timer started again forgets the earlier time.
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // False once the clock it was made on has gone.
    virtual bool attached() const { return true; }

    std::function<void()> timeout;
};

class ClockService {
public:
    virtual ~ClockService() = default;
    virtual QDateTime now() const = 0;
    // A timer on this clock; by default the toolkit's.
    virtual std::unique_ptr<ClockTimer> makeTimer();
};

ClockService& Clock();
void InstallClockService(ClockService* service);

inline QDateTime Now() {
    return Clock().now();
}
// The date as ten characters mm-dd-yyyy.
QString DateMmDdYyyy();
// The date as yyyy/mm/dd.
QString DateYyyyMmDd();
// The time of day as hh:mm:ss, 24-hour.
QString TimeHhMmSs();

// A single-shot timer on the clock service installed when it is started.
// What it calls runs from the event loop, never inside start().
class Timer {
public:
    Timer() = default;
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Calls then once, ms milliseconds from now, in place of any call still
    // due. The call may destroy the timer.
    void start(int ms, std::function<void()> then);
    void stop();
    bool isActive() const;

private:
    ClockService* m_clock = nullptr;
    std::unique_ptr<ClockTimer> m_timer;
    std::function<void()> m_then;
};

} // namespace platform
