#pragma once
// The clock that drives the strip's scroll: a monotonic clock and the frames
// of the screen. The program follows the frames of the strip's window; tests
// install a clock that they advance by hand.

#include <functional>
#include <memory>

class QWidget;

namespace stopname {

class ScrollTimer {
public:
    virtual ~ScrollTimer() = default;
    // Milliseconds on a clock that never goes back.
    virtual long long nowMs() const = 0;

    // Calls frame once, with the first picture the screen takes of the
    // window at or after atMs on that clock; asking again replaces the
    // earlier request.
    virtual void requestFrame(long long atMs) = 0;
    // The frame asked for is no longer wanted.
    virtual void cancelFrame() = 0;
    // Milliseconds from one picture of the screen to the next.
    virtual double framePeriodMs() const = 0;
    // The strip has just painted a frame and sent it to the screen.
    virtual void framePainted() {}

    std::function<void()> frame;
};

// Learns whether a platform answers a window's update requests at the
// screen's refresh, from requests made right after a frame: those come back
// about a refresh later where the platform follows the display, and after a
// fixed, shorter delay where it does not.
class FramePacing {
public:
    enum class Kind { Unknown, Display, Timer };
    void sample(double latencyMs, double framePeriodMs);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind = Kind::Unknown;
    int m_displayVotes = 0;
    int m_timerVotes = 0;
};

// A clock for the strip that owner is, or is part of.
using ScrollTimerFactory = std::function<std::unique_ptr<ScrollTimer>(QWidget& owner)>;

// The toolkit's clock, whatever factory is installed.
std::unique_ptr<ScrollTimer> MakeQtScrollTimer(QWidget& owner);

// Strips take their clock from the factory when they are created; an empty
// factory restores the toolkit's.
void InstallScrollTimerFactory(ScrollTimerFactory factory);
std::unique_ptr<ScrollTimer> MakeScrollTimer(QWidget& owner);

} // namespace stopname
