#include "stopname/ScrollTimer.h"

#include <QElapsedTimer>
#include <QTimer>

namespace stopname {
namespace {

class QtScrollTimer final : public ScrollTimer {
public:
    QtScrollTimer() {
        // A coarse timer may fire up to 5 % late, which shows as jerks.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (timeout) {
                timeout();
            }
        });
        m_clock.start();
    }
    void start(int ms) override { m_timer.start(ms); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    long long nowMs() const override { return m_clock.elapsed(); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
};

ScrollTimerFactory& installed() {
    static ScrollTimerFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<ScrollTimer> MakeQtScrollTimer() {
    return std::make_unique<QtScrollTimer>();
}

void InstallScrollTimerFactory(ScrollTimerFactory factory) {
    installed() = std::move(factory);
}

std::unique_ptr<ScrollTimer> MakeScrollTimer() {
    return installed() ? installed()() : MakeQtScrollTimer();
}

} // namespace stopname
