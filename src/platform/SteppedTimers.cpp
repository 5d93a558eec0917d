/*
 * Keeps a list of timers that fire only when fireDue() is called with the clock's present time.
 * Each timer enters itself in the list when made and leaves it when destroyed, while its caller
 * owns it.
 */
#include "platform/SteppedTimers.h"

#include <QCoreApplication>
#include <algorithm>

namespace platform {

class SteppedTimers::Timer final : public ClockTimer {
public:
    explicit Timer(SteppedTimers* owner) : m_owner(owner) { owner->m_timers.push_back(this); }
    ~Timer() override {
        if (m_owner) {
            std::erase(m_owner->m_timers, this);
        }
    }
    void start(int ms) override {
        if (m_owner) {
            active = true;
            due = m_owner->m_dueAfter(std::max(0, ms));
            // A restart takes a new number too, so it goes behind timers already due at the same
            // time.
            order = ++m_owner->m_order;
        }
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    bool attached() const override { return m_owner != nullptr; }
    void detach() {
        m_owner = nullptr;
        active = false;
    }

    bool active = false;
    long long due = 0;
    long long order = 0;

private:
    SteppedTimers* m_owner;
};

SteppedTimers::SteppedTimers(std::function<long long(int ms)> dueAfter)
    : m_dueAfter(std::move(dueAfter)) {}

SteppedTimers::~SteppedTimers() {
    for (Timer* t : m_timers) {
        // Clears the back pointer, so a timer that outlives this object neither starts nor touches
        // the list when destroyed.
        t->detach();
    }
}

std::unique_ptr<ClockTimer> SteppedTimers::make() {
    return std::make_unique<Timer>(this);
}

SteppedTimers::Timer* SteppedTimers::first(long long by) const {
    Timer* next = nullptr;
    for (Timer* t : m_timers) {
        if (t->active && t->due <= by &&
            (!next || t->due < next->due || (t->due == next->due && t->order < next->order))) {
            next = t;
        }
    }
    return next;
}

std::optional<long long> SteppedTimers::nextDue(long long by) const {
    if (const Timer* t = first(by)) {
        return t->due;
    }
    return std::nullopt;
}

void SteppedTimers::fireDue(long long now) {
    while (Timer* t = first(now)) {
        // Cleared before the callback, which may start the timer again. The search begins afresh
        // each round because callbacks can start, stop or destroy timers; one restarted with a due
        // time not after `now` fires again in this call.
        t->active = false;
        if (t->timeout) {
            t->timeout();
        }
        QCoreApplication::sendPostedEvents();
    }
}

int SteppedTimers::active() const {
    return int(std::count_if(m_timers.begin(), m_timers.end(), [](const Timer* t) { return t->active; }));
}

} // namespace platform
