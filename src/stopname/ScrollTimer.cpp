#include "stopname/ScrollTimer.h"

#include <QBackingStore>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>

namespace stopname {
namespace {

// Frames come from the update requests of the strip's window where the
// platform answers them at the display's refresh. Where it answers after a
// fixed delay instead, there is no refresh to keep in step with, and a
// precise timer at the refresh rate shows the same frames with one wake-up
// less.
class QtScrollTimer final : public QObject, public ScrollTimer {
public:
    explicit QtScrollTimer(QWidget& owner) : m_owner(&owner) {
        // A coarse timer may fire up to 5 % late, which shows as jerks.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { schedule(true); });
        m_clock.start();
        m_settleSharedImage = QGuiApplication::platformName() == QLatin1String("xcb");
    }
    ~QtScrollTimer() override {
        if (m_window) {
            m_window->removeEventFilter(this);
        }
    }

    long long nowMs() const override { return m_clock.elapsed(); }

    void requestFrame(long long atMs) override {
        m_wanted = true;
        m_wantedAt = atMs;
        schedule(false);
    }
    void cancelFrame() override {
        m_wanted = false;
        m_timer.stop();
    }

    // On X the server reads each frame from memory it shares with the
    // program, and the next paint into that memory first waits for the
    // server to finish. Taken at the next frame, that wait includes waking
    // the idle server, which may take milliseconds and shows the frame late;
    // taken now, while the server is still busy with this frame, it is short.
    void framePainted() override {
        QWidget* top = m_owner ? m_owner->window() : nullptr;
        if (!m_settleSharedImage || !top || top->testAttribute(Qt::WA_TranslucentBackground) ||
            !top->windowHandle() || !top->windowHandle()->isExposed()) {
            return;
        }
        QBackingStore* store = top->backingStore();
        if (!store) {
            return;
        }
        // A pixel of what was just sent: beginning a paint there waits for
        // the server; nothing is drawn, so nothing changes.
        store->beginPaint(QRegion(QRect(m_owner->mapTo(top, QPoint()), QSize(1, 1))));
        store->endPaint();
    }

    double framePeriodMs() const override {
        const QScreen* screen = m_owner ? m_owner->screen() : nullptr;
        const double hz = screen ? screen->refreshRate() : 0.0;
        return hz >= 1.0 ? 1000.0 / hz : 1000.0 / 60.0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::UpdateRequest || !m_updateAsked) {
            return false;
        }
        m_updateAsked = false;
        const long long now = nowMs();
        if (m_pacing.kind() == FramePacing::Kind::Unknown && m_askedRightAfterFrame) {
            m_pacing.sample(double(now - m_askedAt), framePeriodMs());
        }
        m_lastUpdateAt = now;
        schedule(true);
        // The request was ours. Passed on, it would repaint the whole window;
        // what moved has already asked for its own repaint.
        return true;
    }

private:
    // Brings the frame wanted nearer: delivers it when its time has come
    // (only from the event loop, never inside requestFrame), or waits on the
    // timer or the window.
    void schedule(bool mayDeliver) {
        if (!m_wanted) {
            return;
        }
        const long long now = nowMs();
        QWindow* window = shownWindow();
        const bool onTimer = !window || m_pacing.kind() == FramePacing::Kind::Timer;
        // A paced window's frame has come when an update arrived just now.
        const bool due = now >= m_wantedAt && (onTimer || m_lastUpdateAt == now);
        if (due) {
            if (mayDeliver) {
                deliver();
            } else {
                m_timer.start(0);
            }
            return;
        }
        if (onTimer) {
            m_timer.start(int(std::clamp<long long>(m_wantedAt - now, 0, 60'000)));
            return;
        }
        // The first refresh after a request is the frame, so ask within a
        // refresh of the time wanted; one that comes early is passed over.
        const double ahead = double(m_wantedAt - now) - framePeriodMs();
        if (ahead > 0) {
            m_timer.start(int(std::min(std::ceil(ahead), 60'000.0)));
        } else if (!m_updateAsked) {
            m_updateAsked = true;
            m_askedAt = now;
            m_askedRightAfterFrame = now - m_lastUpdateAt <= 1;
            window->requestUpdate();
        }
    }

    void deliver() {
        m_wanted = false;
        m_timer.stop();
        if (frame) {
            frame();
        }
    }

    // The strip's window when it is on screen; frames of a window that is not
    // shown would never come.
    QWindow* shownWindow() {
        QWindow* window = m_owner ? m_owner->window()->windowHandle() : nullptr;
        if (!window || !window->isExposed()) {
            return nullptr;
        }
        if (window != m_window) {
            if (m_window) {
                m_window->removeEventFilter(this);
            }
            m_window = window;
            m_window->installEventFilter(this);
            m_updateAsked = false;
        }
        return window;
    }

    QPointer<QWidget> m_owner;
    QPointer<QWindow> m_window;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_wanted = false;
    long long m_wantedAt = 0;
    bool m_updateAsked = false;
    long long m_askedAt = 0;
    bool m_askedRightAfterFrame = false;
    long long m_lastUpdateAt = std::numeric_limits<long long>::min() / 2;
    FramePacing m_pacing;
    bool m_settleSharedImage = false;
};

ScrollTimerFactory& installed() {
    static ScrollTimerFactory factory;
    return factory;
}

} // namespace

void FramePacing::sample(double latencyMs, double framePeriodMs) {
    if (m_kind != Kind::Unknown) {
        return;
    }
    // Three answers in a row of one kind decide. An answer at the refresh
    // comes nearly a whole refresh after a request made right after the last
    // one; a fixed delay is well short of that.
    const bool display = latencyMs >= framePeriodMs * 3 / 4;
    int& votes = display ? m_displayVotes : m_timerVotes;
    (display ? m_timerVotes : m_displayVotes) = 0;
    if (++votes >= 3) {
        m_kind = display ? Kind::Display : Kind::Timer;
    }
}

std::unique_ptr<ScrollTimer> MakeQtScrollTimer(QWidget& owner) {
    return std::make_unique<QtScrollTimer>(owner);
}

void InstallScrollTimerFactory(ScrollTimerFactory factory) {
    installed() = std::move(factory);
}

std::unique_ptr<ScrollTimer> MakeScrollTimer(QWidget& owner) {
    return installed() ? installed()(owner) : MakeQtScrollTimer(owner);
}

} // namespace stopname
