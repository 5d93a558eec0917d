#include "display/RideController.h"

#include <algorithm>

namespace display {

RideController::RideController(DisplayController& display, RideServices& services,
                               QObject* parent)
    : QObject(parent), m_display(display), m_services(services) {
    // The stop shown is the panel's, whoever moved it.
    connect(&m_display, &DisplayController::rowShown, this, [this] { emit changed(); });
}

qint64 RideController::StartMs(const fare::Timetable& timetable) {
    if (timetable.Stops.empty()) {
        return 0;
    }
    const fare::TimetableStop& first = timetable.Stops.front();
    return first.Arrival && *first.Arrival < first.DepartAt
               ? qint64(*first.Arrival) * 1000
               : std::max<qint64>(0, qint64(first.DepartAt) * 1000 - LeadMs);
}

void RideController::setSpeed(int speed) {
    if (speed == m_speed || std::find(Speeds.begin(), Speeds.end(), speed) == Speeds.end()) {
        return;
    }
    // The time so far ran at the speed it had.
    advanceClock();
    m_speed = speed;
    if (m_state == State::Running && !m_waiting) {
        schedule();
    }
    emit speedChanged(speed);
}

void RideController::start(const QString& route) {
    if (m_state == State::Running) {
        return;
    }
    // A paused ride goes on while the console still shows its route.
    const fare::FareEngine& fare = m_display.fare();
    if (m_state == State::Paused && route == m_route && fare.CurrentRoute == m_route &&
        size_t(fare.Data.RowCount) == m_timetable.Stops.size()) {
        if (panelMovedByHand()) {
            goOnFromPanel();
        }
        resume();
        return;
    }
    startRide(route);
}

void RideController::pause() {
    if (m_state == State::Running) {
        if (m_waiting) {
            m_services.stopTape();
        }
        pauseNow(PauseReason::Asked);
    }
}

void RideController::pauseByHand() {
    if (m_state == State::Running) {
        pauseNow(PauseReason::ByHand);
    }
}

void RideController::startRide(const QString& route) {
    if (route.isEmpty()) {
        m_services.showMessage(QStringLiteral("系統を入れてください。"));
        return;
    }
    const QString routeName = QString::number(route.toInt());
    fare::Timetable timetable;
    QString error;
    if (!m_services.loadTimetable(routeName, timetable, error)) {
        m_services.showMessage(error);
        return;
    }
    // The timetable must fit the route before anything on the panel changes.
    int rows = 0;
    if (!m_services.loadRouteRows(routeName, rows, error)) {
        m_services.showMessage(error);
        return;
    }
    if (size_t(rows) != timetable.Stops.size()) {
        m_services.showMessage(
            QStringLiteral("時刻表の停留所の数（%1）が系統 %2 の停留所の数（%3）と合いません。")
                .arg(timetable.Stops.size())
                .arg(route)
                .arg(rows));
        return;
    }
    // What the console still does (a chime, the operator's presses) comes first.
    if (busy()) {
        whenIdle([this, route] { startRide(route); });
        return;
    }

    m_services.cancelTimer();
    m_state = State::Idle;
    m_reason = PauseReason::Asked;
    if (!m_services.enterRoute(route)) {
        emit changed();
        return;
    }
    m_display.reset(route, QStringLiteral("1"));
    // The reset's pause has begun when the route loaded.
    if (!m_display.resetting()) {
        emit changed();
        return;
    }
    m_timetable = std::move(timetable);
    m_route = route;
    m_startMs = StartMs(m_timetable);
    m_clockMs = m_startMs;
    m_rideRow = 1;
    m_state = State::Running;
    // The reset's pause is waited out like any press.
    m_waiting = true;
    whenIdle([this, counts = newWait()] {
        if (*counts) {
            pressDone();
        }
    });
    emit changed();
}

void RideController::resume() {
    m_state = State::Running;
    m_reason = PauseReason::Asked;
    m_last = m_services.now();
    act();
    emit changed();
    if (m_state == State::Running && !m_waiting) {
        schedule();
    }
}

void RideController::pauseNow(PauseReason why) {
    advanceClock();
    m_services.cancelTimer();
    if (m_waitCounts) {
        *m_waitCounts = false;
    }
    m_waiting = false;
    m_state = State::Paused;
    m_reason = why;
    emit changed();
}

void RideController::finish() {
    m_services.cancelTimer();
    m_state = State::Ended;
    m_reason = PauseReason::Asked;
}

void RideController::tick() {
    if (m_state != State::Running || m_waiting) {
        return;
    }
    advanceClock();
    act();
    emit changed();
    if (m_state == State::Running && !m_waiting) {
        schedule();
    }
}

void RideController::advanceClock() {
    if (m_state != State::Running || m_waiting) {
        return;
    }
    const QDateTime now = m_services.now();
    const qint64 real = std::max<qint64>(0, m_last.msecsTo(now));
    m_last = now;
    m_clockMs += real * m_speed;
}

qint64 RideController::arriveMs(int row) const {
    return qint64(m_timetable.Stops[size_t(row - 1)].ArriveAt) * 1000;
}

qint64 RideController::departMs(int row) const {
    return qint64(m_timetable.Stops[size_t(row - 1)].DepartAt) * 1000;
}

qint64 RideController::lineMs(int row) const {
    const int n = int(m_timetable.Stops.size());
    if (row <= 1) {
        return m_startMs;
    }
    if (row >= n) {
        return arriveMs(n);
    }
    return (departMs(row - 1) + arriveMs(row)) / 2;
}

void RideController::act() {
    const int n = int(m_timetable.Stops.size());
    const int row = shownRow();
    if (row < 1 || row > n || m_display.fare().Data.RowCount != n) {
        pauseNow(PauseReason::Asked);
        return;
    }
    const bool tape = m_services.tapeUsable();
    const int next = m_services.tapePosition() + 1;
    const bool tapeLeft = tape && next <= m_services.tapeEntries();
    if (tapeLeft && !m_services.tapeEntrySteps(next) && m_clockMs >= lineMs(row)) {
        press(Press::TapeForward);
        return;
    }
    if (row < n && m_clockMs >= departMs(row)) {
        if (tapeLeft) {
            press(Press::TapeForward);
        } else if (m_services.stepUsable()) {
            press(Press::StepForward);
        }
        // Otherwise the console has stepping locked: the ride tries again later.
        return;
    }
    if (row == n && m_clockMs >= arriveMs(n)) {
        finish();
    }
}

std::shared_ptr<bool> RideController::newWait() {
    m_waitCounts = std::make_shared<bool>(true);
    return m_waitCounts;
}

bool RideController::busy() const {
    return m_display.busy() || m_display.waiting() > 0;
}

void RideController::whenIdle(std::function<void()> then) {
    m_display.whenFree([this, then = std::move(then)] { m_services.whenSilent(then); });
}

void RideController::press(Press what) {
    m_waiting = true;
    const std::shared_ptr<bool> counts = newWait();
    emit changed();
    // A press that waits its turn is dropped if the ride pauses meanwhile.
    m_display.whenFree([this, what, counts] {
        if (!*counts) {
            return;
        }
        if (what == Press::TapeForward) {
            m_display.tapeForward();
        } else {
            m_display.step(DisplayController::Direction::Forward);
        }
    });
    whenIdle([this, counts] {
        if (*counts) {
            pressDone();
        }
    });
}

void RideController::pressDone() {
    m_waiting = false;
    m_waitCounts.reset();
    m_rideRow = shownRow();
    // The clock was held; it runs again from now.
    m_last = m_services.now();
    emit changed();
    if (m_state == State::Running) {
        // What the timetable asks now is looked at from the event loop.
        m_services.after(0, [this] { tick(); });
    }
}

bool RideController::panelMovedByHand() const {
    return shownRow() != m_rideRow;
}

void RideController::goOnFromPanel() {
    // The stop the panel shows is the one the bus is on its way to: the clock
    // is put back or on to its departure from the stop before, and the tape
    // to the line that announced it.
    const int n = int(m_timetable.Stops.size());
    const int row = std::clamp<int>(shownRow(), 1, n);
    m_clockMs = row == 1 ? m_startMs : departMs(row - 1);
    int position = 0;
    int steps = 0;
    for (int e = 1; e <= m_services.tapeEntries() && steps < row - 1; ++e) {
        if (m_services.tapeEntrySteps(e)) {
            ++steps;
            position = e;
        }
    }
    if (m_services.tapeUsable()) {
        m_services.seekTape(position);
    }
    m_rideRow = row;
}

void RideController::schedule() {
    // Wake at the next whole second of the trip, for the clock shown, or at
    // the next time the timetable asks for something, whichever comes first.
    qint64 target = (m_clockMs / 1000 + 1) * 1000;
    const int n = int(m_timetable.Stops.size());
    const int row = shownRow();
    if (row >= 1 && row <= n) {
        for (qint64 t : {lineMs(row), row < n ? departMs(row) : arriveMs(n)}) {
            if (t > m_clockMs) {
                target = std::min(target, t);
            }
        }
    }
    const qint64 speed = m_speed;
    const qint64 wait = (target - m_clockMs + speed - 1) / speed;
    m_services.after(int(std::clamp<qint64>(wait, 1, 1000)), [this] { tick(); });
}

std::optional<RideController::ShownStop> RideController::shownStop() const {
    const int n = int(m_timetable.Stops.size());
    const int row = shownRow();
    if (m_state == State::Idle || row < 1 || row > n) {
        return std::nullopt;
    }
    const bool arriving = row == n || (row > 1 && m_clockMs < arriveMs(row));
    return ShownStop{m_timetable.Stops[size_t(row - 1)].StopName,
                     arriving ? arriveMs(row) : departMs(row), arriving};
}

} // namespace display
