#pragma once
// The clock that drives the strip's scroll. The program uses the toolkit's
// timer and a monotonic clock; tests install one that they advance by hand.

#include <functional>
#include <memory>

namespace stopname {

class ScrollTimer {
public:
    virtual ~ScrollTimer() = default;
    // Calls timeout once, ms milliseconds from now; starting again replaces
    // the earlier call.
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // Milliseconds on a clock that never goes back.
    virtual long long nowMs() const = 0;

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
