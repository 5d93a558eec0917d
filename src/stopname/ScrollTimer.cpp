#include "stopname/ScrollTimer.h"

#include <QTimer>

namespace stopname {
namespace {

class QtScrollTimer final : public ScrollTimer {
public:
    QtScrollTimer() {
        // A coarse timer would round the 1 ms step up to several.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (timeout) {
                timeout();
            }
        });
    }
    void start(int ms) override {
        // Restarting at every step would let the steps drift later and later.
        if (!m_timer.isActive() || m_timer.interval() != ms) {
            m_timer.start(ms);
        }
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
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
