/*
 * Shows a ride as the ride controller reports it, and records one by running a second process. The
 * start and pause buttons pass intents to the controller and do not redraw the window; its changed
 * signal leads back to showState, which fills the labels again from the controller's own values.
 * Recording stands apart from that loop: onRecordClicked starts the process, readRecorder turns
 * its standard error into progress, and recordFinished puts the controls back. One process object
 * serves the window, so one recording runs at a time.
 */
#include "console/RideWindow.h"

#include "console/ConsoleKeys.h"
#include "console/ConsoleRide.h"
#include "console/ConsoleWindow.h"
#include "console/ControlNames.h"
#include "dialogs/Dialogs.h"
#include "fare/Timetable.h"
#include "platform/ControlName.h"
#include "platform/MessageBox.h"
#include "video/VideoWriter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <algorithm>

using display::RideController;

namespace {

void Tell(const QString& text, QWidget* owner) {
    platform::MsgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                     platform::AppTitle(), owner);
}

// These captions are not kept in members; the parent owns them and deletes them.
QLabel* caption(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

} // namespace

// The window holds the controller by reference, so the ride must outlive it.
RideWindow::RideWindow(ConsoleRide& ride, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_ride(ride.controller()) {
    ride.setMessageOwner(this);
    platform::SetControlName(this, ride_names::rideWindow);
    setWindowTitle(QStringLiteral("運行"));
    QPalette pal = palette();
    // The colours go into the window's palette before the labels are made, so they inherit white
    // text; the clock label then changes its own copy to amber.
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    m_routeEdit = new QLineEdit(this);
    m_routeEdit->setMaxLength(5);
    // An empty field passes as well, so code that needs a route has to test for one itself, as
    // onRecordClicked does.
    m_routeEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_routeEdit));
    m_speedList = new QComboBox(this);
    // The items follow the order of Speeds, so a row in the list is also an index into that array.
    // The selection handler below and SetSpeed both rely on this.
    for (int s : RideController::Speeds) {
        m_speedList->addItem(QStringLiteral("×%1").arg(s));
    }
    m_clockLabel = new QLabel(this);
    // The trip's clock in the panel's seven-segment face.
    QFont segments(QStringLiteral("Q_DegitB"));
    segments.setPixelSize(28);
    m_clockLabel->setFont(segments);
    m_clockLabel->setAlignment(Qt::AlignCenter);
    QPalette amber = m_clockLabel->palette();
    amber.setColor(QPalette::WindowText, QColor(255, 192, 128));
    m_clockLabel->setPalette(amber);
    m_nextStopLabel = new QLabel(this);
    m_nextTimeLabel = new QLabel(this);
    m_nextTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_stateLabel = new QLabel(this);
    m_startButton = new QPushButton(QStringLiteral("開始"), this);
    m_pauseButton = new QPushButton(QStringLiteral("一時停止"), this);
    m_recordButton = new QPushButton(QStringLiteral("録画..."), this);
    m_recordLabel = new QLabel(this);
    m_recordBar = new QProgressBar(this);
    // The range matches the percentages that readRecorder takes from the recorder's output.
    m_recordBar->setRange(0, 100);
    m_recordBar->hide();
    m_recordCancelButton = new QPushButton(QStringLiteral("中止"), this);
    m_recordCancelButton->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(caption(QStringLiteral("系統"), this), 0, 0);
    grid->addWidget(m_routeEdit, 0, 1);
    grid->addWidget(caption(QStringLiteral("速度"), this), 0, 2);
    grid->addWidget(m_speedList, 0, 3);
    grid->addWidget(m_clockLabel, 1, 0, 1, 4);
    grid->addWidget(caption(QStringLiteral("次の停留所"), this), 2, 0);
    grid->addWidget(m_nextStopLabel, 2, 1, 1, 2);
    grid->addWidget(m_nextTimeLabel, 2, 3);
    grid->addWidget(m_startButton, 3, 0, 1, 2);
    grid->addWidget(m_pauseButton, 3, 2, 1, 2);
    grid->addWidget(m_stateLabel, 4, 0, 1, 4);
    grid->addWidget(m_recordButton, 5, 0, 1, 2);
    grid->addWidget(m_recordLabel, 5, 2, 1, 2);
    grid->addWidget(m_recordBar, 6, 0, 1, 3);
    grid->addWidget(m_recordCancelButton, 6, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    platform::SetControlName(m_routeEdit, ride_names::routeEdit);
    platform::SetControlName(m_speedList, ride_names::speedList);
    platform::SetControlName(m_clockLabel, ride_names::clockLabel);
    platform::SetControlName(m_nextStopLabel, ride_names::nextStopLabel);
    platform::SetControlName(m_nextTimeLabel, ride_names::nextTimeLabel);
    platform::SetControlName(m_stateLabel, ride_names::stateLabel);
    platform::SetControlName(m_startButton, ride_names::startButton);
    platform::SetControlName(m_pauseButton, ride_names::pauseButton);
    platform::SetControlName(m_recordButton, ride_names::recordButton);
    platform::SetControlName(m_recordBar, ride_names::recordBar);
    platform::SetControlName(m_recordLabel, ride_names::recordLabel);
    platform::SetControlName(m_recordCancelButton, ride_names::recordCancelButton);

    connect(m_startButton, &QPushButton::clicked, this, &RideWindow::onStartClicked);
    connect(m_pauseButton, &QPushButton::clicked, this, &RideWindow::onPauseClicked);
    connect(m_recordButton, &QPushButton::clicked, this, &RideWindow::onRecordClicked);
    connect(m_recordCancelButton, &QPushButton::clicked, this, &RideWindow::onRecordCancelClicked);
    connect(&m_recorder, &QProcess::readyReadStandardError, this, [this] { readRecorder(false); });
    connect(&m_recorder, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus how) {
                // An exit code means nothing after a crash, so a crash is passed on as -1, the
                // same status as a process that never started.
                recordFinished(how == QProcess::NormalExit ? code : -1);
            });
    // QProcess sends no finished signal when the program could not be started, so this path has to
    // put the controls back. A crash is followed by finished and is left to it, or recordFinished
    // would run twice.
    connect(&m_recorder, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            recordFinished(-1);
        }
    });
    // Connected after the list is filled, because adding the first item selects it and would set
    // the ride to the first speed. An index of -1, nothing selected, is read as 0.
    connect(m_speedList, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_ride.setSpeed(RideController::Speeds[size_t(std::max(0, index))]);
    });
    // The controller's speed comes back into the list. The two connections do not chase each
    // other: selecting the row that is already current sends no signal.
    connect(&m_ride, &RideController::speedChanged, this, &RideWindow::SetSpeed);
    // The console's keys work while this window is in front: the route and
    // the speed take the focus only when clicked, and keep their keys then.
    m_routeEdit->setFocusPolicy(Qt::ClickFocus);
    m_speedList->setFocusPolicy(Qt::ClickFocus);
    ride.console().Keys().AddWindow(*this);
    SetSpeed(m_ride.speed());
    connect(&m_ride, &RideController::changed, this, &RideWindow::showState);
    // The signal reports later changes, so the first state is drawn by hand.
    showState();
}

void RideWindow::SetRoute(const QString& route) {
    // Setting text from code bypasses the validator, while the length limit still cuts it to five
    // characters.
    m_routeEdit->setText(route);
}

void RideWindow::SetSpeed(int speed) {
    const auto& speeds = RideController::Speeds;
    const auto it = std::find(speeds.begin(), speeds.end(), speed);
    if (it != speeds.end()) {
        m_speedList->setCurrentIndex(int(it - speeds.begin()));
    }
}

void RideWindow::onStartClicked() {
    m_ride.start(m_routeEdit->text());
}

void RideWindow::onPauseClicked() {
    m_ride.pause();
}

// Nothing is remembered between calls, so this may run at any time and as often as the controller
// reports a change.
void RideWindow::showState() {
    const RideController::State state = m_ride.state();
    // Milliseconds are cut to whole seconds, not rounded: 45296789 becomes 45296.
    m_clockLabel->setText(state != RideController::State::Idle
                              ? fare::TimetableTimeText(int(m_ride.tripClockMs() / 1000))
                              : QStringLiteral("-:--:--"));
    if (const auto stop = m_ride.shownStop()) {
        m_nextStopLabel->setText(stop->name);
        m_nextTimeLabel->setText(fare::TimetableTimeText(int(stop->timeMs / 1000)) +
                                 (stop->arriving ? QStringLiteral(" 着") : QStringLiteral(" 発")));
    } else {
        m_nextStopLabel->clear();
        m_nextTimeLabel->clear();
    }
    switch (state) {
    case RideController::State::Idle:
        m_stateLabel->setText(QStringLiteral("待機中"));
        break;
    case RideController::State::Running:
        // The clock holds while a press is waited out; the window says so.
        m_stateLabel->setText(m_ride.waiting()
                                  ? QStringLiteral("放送が終わるまで時計を止めています")
                                  : QStringLiteral("運行中"));
        break;
    case RideController::State::Paused:
        m_stateLabel->setText(m_ride.pauseReason() == RideController::PauseReason::ByHand
                                  ? QStringLiteral("手動の操作で一時停止しました")
                                  : QStringLiteral("一時停止中"));
        break;
    case RideController::State::Ended:
        m_stateLabel->setText(QStringLiteral("終点に着きました"));
        break;
    }
    // Start stays usable in the paused and ended states. A ride that is waiting still counts as
    // running, so it can be paused.
    m_startButton->setEnabled(state != RideController::State::Running);
    m_pauseButton->setEnabled(state == RideController::State::Running);
}

void RideWindow::onRecordClicked() {
    // The button is disabled during a recording, but this slot is public and can be called without
    // it.
    if (Recording()) {
        return;
    }
    const QString route = m_routeEdit->text();
    if (route.isEmpty()) {
        Tell(QStringLiteral("系統を入れてください。"), this);
        return;
    }
    const QString file = dialogs::Dialogs().saveFile(
        this, QStringLiteral("動画 (*.mp4 *.mkv *.webm)"),
        QStringLiteral("系統%1.mp4").arg(route), QStringLiteral("録画"));
    if (file.isEmpty()) {
        return;
    }
    // The returned reason serves as a yes or no here; the operator gets the fixed text below.
    if (const QString why = video::ExtensionRefusal(file); !why.isEmpty()) {
        Tell(QStringLiteral("動画は .mp4、.mkv、.webm のどれかで保存してください。"), this);
        return;
    }
    // What the last recording left behind is cleared, so a failure that prints nothing does not
    // show an older line as its cause.
    m_recordFile = file;
    m_recorderSaid.clear();
    m_recorderLast.clear();
    m_recordNote.clear();
    m_recordLabel->setToolTip(QString());
    // The dialog has asked before a file that is there was chosen.
    QStringList args{QStringLiteral("--ride"), route, QStringLiteral("--speed"),
                     QString::number(m_ride.speed()), QStringLiteral("--record"), file};
    if (QFileInfo::exists(file)) {
        args << QStringLiteral("--force");
    }
    // With merged channels the progress would arrive on standard output and readRecorder would
    // find nothing. Standard output itself is discarded.
    m_recorder.setProcessChannelMode(QProcess::SeparateChannels);
    m_recorder.setStandardOutputFile(QProcess::nullDevice());
    m_recordBar->setValue(0);
    m_recordBar->show();
    m_recordCancelButton->show();
    m_recordCancelButton->setEnabled(true);
    m_recordButton->setEnabled(false);
    m_recorder.start(m_recorderProgram.isEmpty() ? QCoreApplication::applicationFilePath()
                                                 : m_recorderProgram,
                     args);
    m_recordLabel->setText(QStringLiteral("録画中"));
}

// This is a request and does not wait: the bar stays until the process has ended and
// recordFinished runs. Disabling the button keeps it to one request for each recording.
void RideWindow::onRecordCancelClicked() {
    if (Recording()) {
        // The render ends as on Ctrl-C, keeping what it has written.
        m_recordCancelButton->setEnabled(false);
        m_recorder.terminate();
    }
}

// Output arrives in pieces that may end in the middle of a line. After "12%" with a carriage
// return and "13", the bar goes to 12 and "13" is held back; when "%" and a carriage return
// follow, the joined "13%" moves it on.
void RideWindow::readRecorder(bool ended) {
    m_recorderSaid += QString::fromLocal8Bit(m_recorder.readAllStandardError());
    m_recorderSaid.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    static const QRegularExpression percent(QStringLiteral("^\\s*(\\d+)%"));
    QStringList lines = m_recorderSaid.split(QLatin1Char('\n'));
    // The line still being written waits for its end, unless the recorder has ended.
    m_recorderSaid = ended ? QString() : lines.takeLast();
    for (const QString& line : lines) {
        if (const auto m = percent.match(line); m.hasMatch()) {
            m_recordBar->setValue(m.captured(1).toInt());
        } else if (!line.trimmed().isEmpty()) {
            m_recorderLast = line.trimmed();
        }
    }
}

void RideWindow::recordFinished(int status) {
    // Read first, so that a last line without a line end is in m_recorderLast before the tooltip
    // below uses it.
    readRecorder(true);
    m_recordBar->hide();
    m_recordCancelButton->hide();
    m_recordButton->setEnabled(true);
    const QString name = QFileInfo(m_recordFile).fileName();
    if (status == 0) {
        m_recordNote = QStringLiteral("録画しました：%1").arg(name);
    } else if (status == 130) {
        m_recordNote = QStringLiteral("録画を中止しました（%1 は途中まで再生できます）").arg(name);
    } else {
        m_recordNote = QStringLiteral("録画できませんでした：%1").arg(name);
    }
    m_recordLabel->setText(m_recordNote);
    // Why it failed, in the recorder's words, for the pointer.
    m_recordLabel->setToolTip(status == 0 ? QString()
                              : status == -1 && m_recorderLast.isEmpty() ? m_recorder.errorString()
                                                                         : m_recorderLast);
}

void RideWindow::keyPressEvent(QKeyEvent* e) {
    // Escape with a modifier goes to the base class. Closing this way also passes through
    // closeEvent, so the ride is paused.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void RideWindow::closeEvent(QCloseEvent* e) {
    // The recorder is not touched here, so a recording goes on after the window is closed.
    onPauseClicked();
    e->accept();
}
