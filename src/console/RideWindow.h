#pragma once
// "運行": a ride of a route by its timetable. It sets the route at section 1
// and resets as the operator would, plays the tape's welcome line, then at
// each departure presses the tape's "送り" (or, without a tape,
// "データ送り") on a trip clock that runs at a chosen speed, and ends at the
// terminus. Each press is waited out (the reset's pause, the chimes, the
// announcement to its end) with the trip clock held, so that no announcement
// is cut at any speed. The operator's own steps pause it; started again it
// goes on from the stop the panel shows, at that stop's time. The trip clock
// follows the clock service, so that a test runs it on a virtual clock.

#include "display/DisplayController.h"
#include "fare/Timetable.h"
#include "platform/Clock.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <memory>

class ConsoleWindow;
class OptionsDialog;

class RideWindow : public QWidget {
    Q_OBJECT
public:
    enum class State { Idle, Running, Paused, Ended };
    static constexpr std::array<int, 6> Speeds{1, 2, 5, 10, 30, 60};

    RideWindow(ConsoleWindow& console, OptionsDialog& options, QWidget* parent = nullptr);

    // The route field: up to five digits, as entered on the console.
    void SetRoute(const QString& route);
    QString Route() const { return m_routeEdit->text(); }
    // One of the speeds offered; any other is ignored.
    void SetSpeed(int speed);
    int Speed() const { return m_speed; }

    // "開始": a new ride of the route in the field, or the paused one goes on.
    void onStartClicked();
    // "一時停止".
    void onPauseClicked();
    // Brings the trip clock up to now and presses what the timetable asks by then.
    void Tick();

    // "録画...": asks for a video file and renders the ride of the route in
    // the field, at the speed chosen, in the background: the program itself
    // run with --record, its progress on a bar, "中止" ending it with a file
    // that plays up to there. The program run is the executable unless set.
    void onRecordClicked();
    void onRecordCancelClicked();
    bool Recording() const { return m_recorder.state() != QProcess::NotRunning; }
    void SetRecorderProgram(const QString& program) { m_recorderProgram = program; }

    State RideState() const { return m_state; }
    // The ride waits for what it pressed to end, the trip clock held.
    bool Waiting() const { return m_waiting; }
    // The trip's clock: milliseconds since the start of the service day.
    qint64 TripClockMs() const { return m_clockMs; }

protected:
    // Closing the window pauses the ride it shows.
    void closeEvent(QCloseEvent* e) override;
    // Escape closes it.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void startRide();
    void resume();
    void pause(const QString& why);
    void finish();
    void advanceClock();
    void act();
    // Presses one of the console's buttons, then holds the trip clock until
    // the console has done with it and the announcement has ended.
    void press(void (ConsoleWindow::*button)());
    void pressDone();
    // The console was driven by hand: the ride goes on from the stop shown.
    bool panelMovedByHand() const;
    void goOnFromPanel();
    void schedule();
    void showState();
    void readRecorder();
    void recordFinished(int status);
    qint64 arriveMs(int row) const;
    qint64 departMs(int row) const;
    // When a line of the tape that steps nothing is played while the panel
    // shows row r: the welcome at once, a notice half-way to the stop, the
    // terminus's line on arrival.
    qint64 lineMs(int row) const;

    // The ride presses the console's buttons, so that a control the console
    // has disabled does nothing, and reads the stop shown from the controller.
    ConsoleWindow& m_console;
    display::DisplayController& m_controller;
    OptionsDialog& m_options;
    fare::Timetable m_timetable;
    QString m_route;
    State m_state = State::Idle;
    qint64 m_startMs = 0;
    qint64 m_clockMs = 0;
    int m_speed = 1;
    QDateTime m_last;
    platform::Timer m_timer;
    QString m_note;
    bool m_waiting = false;
    // Set to false when what the ride waits for no longer counts (a pause).
    std::shared_ptr<bool> m_waitCounts;
    // The row the ride itself brought the panel to.
    int m_rideRow = 0;

    QLineEdit* m_routeEdit = nullptr;
    QComboBox* m_speedList = nullptr;
    QLabel* m_clockLabel = nullptr;
    QLabel* m_nextStopLabel = nullptr;
    QLabel* m_nextTimeLabel = nullptr;
    QLabel* m_stateLabel = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QPushButton* m_recordButton = nullptr;
    QProgressBar* m_recordBar = nullptr;
    QLabel* m_recordLabel = nullptr;
    QPushButton* m_recordCancelButton = nullptr;
    QProcess m_recorder;
    QString m_recorderProgram;
    QString m_recordFile;
    QString m_recorderSaid;
    // The recorder's last line that was not its progress: why it failed.
    QString m_recorderLast;
    QString m_recordNote;
};
