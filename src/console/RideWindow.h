#pragma once
// "運行": the window of a ride by the timetable. Its buttons and its speed
// send the ride controller its intents; it shows the ride's state, its trip
// clock and the stop the panel shows. Its "録画..." renders a ride to a video
// file in the background, the program itself run with --record.

#include "display/RideController.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

class ConsoleRide;

class RideWindow : public QWidget {
    Q_OBJECT
public:
    explicit RideWindow(ConsoleRide& ride, QWidget* parent = nullptr);

    // The ride it shows.
    display::RideController& Controller() { return m_ride; }

    // The route field: up to five digits, as entered on the console.
    void SetRoute(const QString& route);
    QString Route() const { return m_routeEdit->text(); }
    // One of the speeds offered; any other is ignored.
    void SetSpeed(int speed);
    int Speed() const { return m_ride.speed(); }

    // "開始": a new ride of the route in the field, or the paused one goes on.
    void onStartClicked();
    // "一時停止".
    void onPauseClicked();

    // "録画...": asks for a video file and renders the ride of the route in
    // the field, at the speed chosen, in the background: the program itself
    // run with --record, its progress on a bar, "中止" ending it with a file
    // that plays up to there. The program run is the executable unless set.
    void onRecordClicked();
    void onRecordCancelClicked();
    bool Recording() const { return m_recorder.state() != QProcess::NotRunning; }
    void SetRecorderProgram(const QString& program) { m_recorderProgram = program; }

protected:
    // Closing the window pauses the ride it shows.
    void closeEvent(QCloseEvent* e) override;
    // Escape closes it.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showState();
    // What the recorder said: its progress on the bar, its last other line kept.
    void readRecorder(bool ended);
    void recordFinished(int status);

    display::RideController& m_ride;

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
