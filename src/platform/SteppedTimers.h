#pragma once
// The timers of a clock that moves only when it is moved on (a test's
// virtual clock, a recording's frames): each is due at a time in the
// clock's own unit, and those due fire earliest first, in the order they
// were started where they fall due together.

#include "platform/Clock.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class SteppedTimers {
public:
    // dueAfter: the clock's time ms milliseconds from now.
    explicit SteppedTimers(std::function<long long(int ms)> dueAfter);
    // Timers still held never fire once their clock has gone.
    ~SteppedTimers();
    SteppedTimers(const SteppedTimers&) = delete;
    SteppedTimers& operator=(const SteppedTimers&) = delete;

    std::unique_ptr<ClockTimer> make();
    // When the first timer due by `by` is due, if any is.
    std::optional<long long> nextDue(long long by) const;
    // Fires those due by now, one by one, handling what each posts.
    void fireDue(long long now);
    // The timers still to fire.
    int active() const;

private:
    class Timer;
    Timer* first(long long by) const;

    std::function<long long(int ms)> m_dueAfter;
    std::vector<Timer*> m_timers;
    long long m_order = 0;
};

} // namespace platform
