#pragma once
// A ride of a route by its timetable. Started, it sets the route at section 1
// as the operator would and plays the tape's welcome line, then at each
// departure presses the tape's "送り" (or, without a tape, "データ送り") on a
// trip clock that runs at a chosen speed, and ends at the terminus. Each
// press is waited out (the reset's pause, the chimes, the announcement to its
// end) with the trip clock held, so that no announcement is cut at any speed.
// The operator's own steps pause it; started again it goes on from the stop
// the panel shows, at that stop's time. It presses through the display
// controller's intents; the windows show its state.

#include "display/DisplayController.h"
#include "fare/Timetable.h"

#include <QDateTime>
#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace display {

// What a ride reaches beyond the display controller. The application gives
// the console, the tape, the files, the clock and the message box; tests fake
// them.
class RideServices {
public:
    virtual ~RideServices() = default;

    virtual QDateTime now() const = 0;
    // Calls then once, from the event loop, ms milliseconds from now, in
    // place of any call still due; cancelTimer drops the call due.
    virtual void after(int ms, std::function<void()> then) = 0;
    virtual void cancelTimer() = 0;

    // The route's timetable, and how many stops its fare file has at
    // section 1; false with the reason.
    virtual bool loadTimetable(const QString& routeName, fare::Timetable& timetable,
                               QString& error) = 0;
    virtual bool loadRouteRows(const QString& routeName, int& rows, QString& error) = 0;

    // Before the ride's reset: the console as the operator leaves it to
    // reset the route at section 1 (a display clear released, the route
    // keyed in). False when the console takes no reset now.
    virtual bool enterRoute(const QString& route) = 0;
    // Whether the console lets the tape's "送り" / "データ送り" be pressed now.
    virtual bool tapeUsable() const = 0;
    virtual bool stepUsable() const = 0;

    // The tape: the entry it stands at (0 before the first), how many it
    // has, whether entry e steps the display; a move to an entry without
    // saying it; the broadcast stopped at once.
    virtual int tapePosition() const = 0;
    virtual int tapeEntries() const = 0;
    virtual bool tapeEntrySteps(int entry) const = 0;
    virtual void seekTape(int position) = 0;
    virtual void stopTape() = 0;
    // Calls then once nothing is being said.
    virtual void whenSilent(std::function<void()> then) = 0;

    virtual void showMessage(const QString& text) = 0;
};

class RideController : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Running, Paused, Ended };
    // Why a ride paused: asked to, or because the operator stepped by hand.
    enum class PauseReason { Asked, ByHand };
    static constexpr std::array<int, 6> Speeds{1, 2, 5, 10, 30, 60};
    // Before a first departure with no earlier arrival, the bus stands this
    // long at the stop: time for the reset's lamps and the welcome line.
    static constexpr qint64 LeadMs = 15'000;

    RideController(DisplayController& display, RideServices& services, QObject* parent = nullptr);

    // "開始" with a route of up to five digits: a new ride of it, or the
    // paused ride of it goes on while the console still shows its route.
    void start(const QString& route);
    // "一時停止": everything stops at once, the chime and the announcement too.
    void pause();
    // The operator stepped or reset by hand: a running ride pauses, saying so.
    void pauseByHand();
    // One of Speeds; any other is ignored. The time so far ran at the old one.
    void setSpeed(int speed);
    int speed() const { return m_speed; }
    // Brings the trip clock up to now and presses what the timetable asks by then.
    void tick();

    State state() const { return m_state; }
    PauseReason pauseReason() const { return m_reason; }
    // The ride waits for what it pressed to end, the trip clock held.
    bool waiting() const { return m_waiting; }
    // The trip's clock: milliseconds since the start of the service day.
    qint64 tripClockMs() const { return m_clockMs; }
    // The trip clock's start for a timetable: its first arrival, else the
    // lead before its first departure.
    static qint64 StartMs(const fare::Timetable& timetable);

    // The stop the panel shows during a ride, with its next time: arrival
    // while the bus is on its way there, then departure; the first stop only
    // departs.
    struct ShownStop {
        QString name;
        qint64 timeMs = 0;
        bool arriving = false;
    };
    std::optional<ShownStop> shownStop() const;

signals:
    // The state, the trip clock, the wait or the stop shown changed.
    void changed();
    void speedChanged(int speed);

private:
    void startRide(const QString& route);
    void resume();
    void pauseNow(PauseReason why);
    void finish();
    void advanceClock();
    void act();
    enum class Press { TapeForward, StepForward };
    // Presses through the display controller, then holds the trip clock
    // until the controller has done with it and the announcement has ended.
    void press(Press what);
    void pressDone();
    // Calls then once the controller is free and nothing is being said.
    void whenIdle(std::function<void()> then);
    bool busy() const;
    // A new wait; a pause makes the one before no longer count.
    std::shared_ptr<bool> newWait();
    // The panel was moved by hand: the ride goes on from the stop shown.
    bool panelMovedByHand() const;
    void goOnFromPanel();
    void schedule();
    int shownRow() const { return m_display.fare().ShownRow(); }
    qint64 arriveMs(int row) const;
    qint64 departMs(int row) const;
    // When a line of the tape that steps nothing is played while the panel
    // shows row r: the welcome at once, a notice half-way to the stop, the
    // terminus's line on arrival.
    qint64 lineMs(int row) const;

    DisplayController& m_display;
    RideServices& m_services;
    fare::Timetable m_timetable;
    QString m_route;
    State m_state = State::Idle;
    PauseReason m_reason = PauseReason::Asked;
    qint64 m_startMs = 0;
    qint64 m_clockMs = 0;
    int m_speed = 1;
    QDateTime m_last;
    bool m_waiting = false;
    // Set to false when what the ride waits for, and the presses it has not
    // yet made, no longer count (a pause).
    std::shared_ptr<bool> m_waitCounts;
    // The row the ride itself brought the panel to.
    int m_rideRow = 0;
};

} // namespace display
