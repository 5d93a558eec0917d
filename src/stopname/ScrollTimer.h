#pragma once
// The clock that drives the strip's scroll. The program uses a precise
// toolkit timer; tests install one that they advance by hand.

#include <functional>
#include <memory>

namespace stopname {

class ScrollTimer {
public:
    virtual ~ScrollTimer() = default;
    // Calls timeout ms milliseconds from now, and keeps calling it at that
    // interval until stopped or started again with another interval.
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    std::function<void()> timeout;
};

using ScrollTimerFactory = std::function<std::unique_ptr<ScrollTimer>()>;

// The toolkit timer, whatever factory is installed.
std::unique_ptr<ScrollTimer> MakeQtScrollTimer();

// Strips take their timer from the factory when they are created; an empty
// factory restores the toolkit timer.
void InstallScrollTimerFactory(ScrollTimerFactory factory);
std::unique_ptr<ScrollTimer> MakeScrollTimer();

} // namespace stopname
