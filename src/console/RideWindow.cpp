#include "console/RideWindow.h"

#include "console/ConsoleKeys.h"
#include "console/ConsoleWindow.h"
#include "console/ControlNames.h"
#include "dialogs/Dialogs.h"
#include "fare/DataIo.h"
#include "platform/Clock.h"
#include "platform/ControlName.h"
#include "platform/MessageBox.h"
#include "settings/OptionsDialog.h"
#include "sound/Tape.h"
#include "video/VideoWriter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <memory>

namespace {

// Before a first departure with no earlier arrival, the bus stands this long
// at the stop: time for the reset's lamps and the welcome line.
constexpr qint64 LeadMs = 15'000;

void Tell(const QString& text, QWidget* owner) {
    platform::MsgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                     platform::AppTitle(), owner);
}

QLabel* caption(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

} // namespace

RideWindow::RideWindow(ConsoleWindow& console, OptionsDialog& options, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_console(console), m_controller(console.Controller()), m_options(options) {
    platform::SetControlName(this, ride_names::rideWindow);
    setWindowTitle(QStringLiteral("運行"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    m_routeEdit = new QLineEdit(this);
    m_routeEdit->setMaxLength(5);
    m_routeEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_routeEdit));
    m_speedList = new QComboBox(this);
    for (int s : Speeds) {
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
    connect(&m_recorder, &QProcess::readyReadStandardError, this, &RideWindow::readRecorder);
    connect(&m_recorder, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus how) {
                recordFinished(how == QProcess::NormalExit ? code : -1);
            });
    connect(&m_recorder, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            recordFinished(-1);
        }
    });
    connect(m_speedList, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The time so far ran at the speed it had.
        advanceClock();
        m_speed = Speeds[size_t(std::max(0, index))];
        if (m_state == State::Running && !m_waiting) {
            schedule();
        }
    });
    connect(&m_console, &ConsoleWindow::DrivenByHand, this, [this] {
        if (m_state == State::Running) {
            pause(QStringLiteral("手動の操作で一時停止しました"));
        }
    });
    // The console's keys work while this window is in front: the route and
    // the speed take the focus only when clicked, and keep their keys then.
    m_routeEdit->setFocusPolicy(Qt::ClickFocus);
    m_speedList->setFocusPolicy(Qt::ClickFocus);
    m_console.Keys().AddWindow(*this);
    // The window names the stop the panel shows, whoever moved it.
    connect(&m_controller, &display::DisplayController::rowShown, this, [this] { showState(); });
    showState();
}

void RideWindow::SetRoute(const QString& route) {
    m_routeEdit->setText(route);
}

void RideWindow::SetSpeed(int speed) {
    const auto it = std::find(Speeds.begin(), Speeds.end(), speed);
    if (it != Speeds.end()) {
        m_speedList->setCurrentIndex(int(it - Speeds.begin()));
    }
}

void RideWindow::onStartClicked() {
    if (m_state == State::Running) {
        return;
    }
    // A paused ride goes on while the console still shows its route.
    const fare::FareEngine& fare = m_controller.fare();
    if (m_state == State::Paused && m_routeEdit->text() == m_route &&
        fare.CurrentRoute == m_route &&
        size_t(fare.Data.RowCount) == m_timetable.Stops.size()) {
        if (panelMovedByHand()) {
            goOnFromPanel();
        }
        resume();
        return;
    }
    startRide();
}

void RideWindow::onPauseClicked() {
    if (m_state == State::Running) {
        // Everything stops at once: the chime and the announcement too.
        if (m_waiting) {
            Tape::TapeStop();
        }
        pause(QString());
    }
}

void RideWindow::startRide() {
    const QString route = m_routeEdit->text();
    if (route.isEmpty()) {
        Tell(QStringLiteral("系統を入れてください。"), this);
        return;
    }
    const QString routeName = QString::number(route.toInt());
    const QString folder = m_console.Options().FareDataFolder;

    fare::Timetable timetable;
    QString error;
    if (!fare::LoadTimetable(folder, routeName, timetable, error)) {
        Tell(error, this);
        return;
    }
    // The timetable must fit the route before anything on the panel changes.
    auto rows = std::make_unique<FareData>();
    if (!DataIo::LoadRouteFile(*rows, folder, routeName, 1, error)) {
        Tell(error, this);
        return;
    }
    if (size_t(rows->RowCount) != timetable.Stops.size()) {
        Tell(QStringLiteral("時刻表の停留所の数（%1）が系統 %2 の停留所の数（%3）と合いません。")
                             .arg(timetable.Stops.size())
                             .arg(route)
                             .arg(rows->RowCount), this);
        return;
    }
    // What the console still does (a chime, the operator's presses) comes first.
    if (m_console.Busy()) {
        m_console.WhenIdle([this] { startRide(); });
        return;
    }

    m_timer.stop();
    m_state = State::Idle;
    m_note.clear();
    if (!m_console.RideReset(route)) {
        showState();
        return;
    }
    m_timetable = std::move(timetable);
    m_route = route;
    const fare::TimetableStop& first = m_timetable.Stops.front();
    m_startMs = first.Arrival && *first.Arrival < first.DepartAt
                    ? qint64(*first.Arrival) * 1000
                    : std::max<qint64>(0, qint64(first.DepartAt) * 1000 - LeadMs);
    m_clockMs = m_startMs;
    m_rideRow = 1;
    m_state = State::Running;
    // The reset's pause is waited out like any press.
    m_waiting = true;
    m_waitCounts = std::make_shared<bool>(true);
    m_console.WhenIdle([this, counts = m_waitCounts] {
        if (*counts) {
            pressDone();
        }
    });
    showState();
}

void RideWindow::resume() {
    m_state = State::Running;
    m_note.clear();
    m_last = platform::Now();
    act();
    showState();
    if (m_state == State::Running && !m_waiting) {
        schedule();
    }
}

void RideWindow::pause(const QString& why) {
    advanceClock();
    m_timer.stop();
    if (m_waitCounts) {
        *m_waitCounts = false;
    }
    m_console.CancelRidePresses();
    m_waiting = false;
    m_state = State::Paused;
    m_note = why;
    showState();
}

void RideWindow::finish() {
    m_timer.stop();
    m_state = State::Ended;
    m_note.clear();
}

void RideWindow::Tick() {
    if (m_state != State::Running || m_waiting) {
        return;
    }
    advanceClock();
    act();
    showState();
    if (m_state == State::Running && !m_waiting) {
        schedule();
    }
}

void RideWindow::advanceClock() {
    if (m_state != State::Running || m_waiting) {
        return;
    }
    const QDateTime now = platform::Now();
    const qint64 real = std::max<qint64>(0, m_last.msecsTo(now));
    m_last = now;
    m_clockMs += real * m_speed;
}

qint64 RideWindow::arriveMs(int row) const {
    return qint64(m_timetable.Stops[size_t(row - 1)].ArriveAt) * 1000;
}

qint64 RideWindow::departMs(int row) const {
    return qint64(m_timetable.Stops[size_t(row - 1)].DepartAt) * 1000;
}

qint64 RideWindow::lineMs(int row) const {
    const int n = int(m_timetable.Stops.size());
    if (row <= 1) {
        return m_startMs;
    }
    if (row >= n) {
        return arriveMs(n);
    }
    return (departMs(row - 1) + arriveMs(row)) / 2;
}

void RideWindow::act() {
    const int n = int(m_timetable.Stops.size());
    const int row = m_controller.fare().ShownRow();
    if (row < 1 || row > n || m_controller.fare().Data.RowCount != n) {
        pause(QString());
        return;
    }
    const bool tape = m_console.RideTapeUsable();
    const int32_t next = Tape::TapePosition() + 1;
    const bool tapeLeft = tape && next <= Tape::TapeEntryCount();
    if (tapeLeft && Tape::StepFlag(next) != 1 && m_clockMs >= lineMs(row)) {
        press(&ConsoleWindow::RidePressTapeForward);
        return;
    }
    if (row < n && m_clockMs >= departMs(row)) {
        if (tapeLeft) {
            press(&ConsoleWindow::RidePressTapeForward);
        } else if (m_console.RideStepUsable()) {
            press(&ConsoleWindow::RidePressDataNext);
        }
        // Otherwise the console has stepping locked: the ride tries again later.
        return;
    }
    if (row == n && m_clockMs >= arriveMs(n)) {
        finish();
    }
}

void RideWindow::press(void (ConsoleWindow::*button)()) {
    m_waiting = true;
    m_waitCounts = std::make_shared<bool>(true);
    showState();
    (m_console.*button)();
    m_console.WhenIdle([this, counts = m_waitCounts] {
        if (*counts) {
            pressDone();
        }
    });
}

void RideWindow::pressDone() {
    m_waiting = false;
    m_waitCounts.reset();
    m_rideRow = m_controller.fare().ShownRow();
    // The clock was held; it runs again from now.
    m_last = platform::Now();
    showState();
    if (m_state == State::Running) {
        // What the timetable asks now is looked at from the event loop.
        m_timer.start(0, [this] { Tick(); });
    }
}

bool RideWindow::panelMovedByHand() const {
    return m_controller.fare().ShownRow() != m_rideRow;
}

void RideWindow::goOnFromPanel() {
    // The stop the panel shows is the one the bus is on its way to: the clock
    // is put back or on to its departure from the stop before, and the tape
    // to the line that announced it.
    const int n = int(m_timetable.Stops.size());
    const int row = std::clamp<int>(m_controller.fare().ShownRow(), 1, n);
    m_clockMs = row == 1 ? m_startMs : departMs(row - 1);
    int32_t position = 0;
    int steps = 0;
    for (int32_t e = 1; e <= Tape::TapeEntryCount() && steps < row - 1; ++e) {
        if (Tape::StepFlag(e) == 1) {
            ++steps;
            position = e;
        }
    }
    if (m_console.RideTapeUsable()) {
        Tape::TapeSeek(position);
    }
    m_rideRow = row;
}

void RideWindow::schedule() {
    // Wake at the next whole second of the trip, for the clock shown, or at
    // the next time the timetable asks for something, whichever comes first.
    qint64 target = (m_clockMs / 1000 + 1) * 1000;
    const int n = int(m_timetable.Stops.size());
    const int row = m_controller.fare().ShownRow();
    if (row >= 1 && row <= n) {
        for (qint64 t : {lineMs(row), row < n ? departMs(row) : arriveMs(n)}) {
            if (t > m_clockMs) {
                target = std::min(target, t);
            }
        }
    }
    const qint64 speed = m_speed;
    const qint64 wait = (target - m_clockMs + speed - 1) / speed;
    m_timer.start(int(std::clamp<qint64>(wait, 1, 1000)), [this] { Tick(); });
}

void RideWindow::showState() {
    const bool ride = m_state != State::Idle;
    m_clockLabel->setText(ride ? fare::TimetableTimeText(int(m_clockMs / 1000))
                           : QStringLiteral("-:--:--"));
    const int n = int(m_timetable.Stops.size());
    const int row = m_controller.fare().ShownRow();
    if (ride && row >= 1 && row <= n) {
        // The stop the panel shows, with its next time: arrival while the bus
        // is on its way there, then departure; the first stop only departs.
        m_nextStopLabel->setText(m_timetable.Stops[size_t(row - 1)].StopName);
        const bool arriving = row == n || (row > 1 && m_clockMs < arriveMs(row));
        m_nextTimeLabel->setText(
            fare::TimetableTimeText(int((arriving ? arriveMs(row) : departMs(row)) / 1000)) +
            (arriving ? QStringLiteral(" 着") : QStringLiteral(" 発")));
    } else {
        m_nextStopLabel->clear();
        m_nextTimeLabel->clear();
    }
    switch (m_state) {
    case State::Idle:
        m_stateLabel->setText(QStringLiteral("待機中"));
        break;
    case State::Running:
        // The clock holds while a press is waited out; the window says so.
        m_stateLabel->setText(m_waiting ? QStringLiteral("放送が終わるまで時計を止めています")
                                        : QStringLiteral("運行中"));
        break;
    case State::Paused:
        m_stateLabel->setText(m_note.isEmpty() ? QStringLiteral("一時停止中") : m_note);
        break;
    case State::Ended:
        m_stateLabel->setText(QStringLiteral("終点に着きました"));
        break;
    }
    m_startButton->setEnabled(m_state != State::Running);
    m_pauseButton->setEnabled(m_state == State::Running);
}

void RideWindow::onRecordClicked() {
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
    if (const QString why = video::ExtensionRefusal(file); !why.isEmpty()) {
        Tell(QStringLiteral("動画は .mp4、.mkv、.webm のどれかで保存してください。"), this);
        return;
    }
    m_recordFile = file;
    m_recorderSaid.clear();
    m_recorderLast.clear();
    m_recordNote.clear();
    m_recordLabel->setToolTip(QString());
    // The dialog has asked before a file that is there was chosen.
    QStringList args{QStringLiteral("--ride"), route, QStringLiteral("--speed"),
                     QString::number(m_speed), QStringLiteral("--record"), file};
    if (QFileInfo::exists(file)) {
        args << QStringLiteral("--force");
    }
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

void RideWindow::onRecordCancelClicked() {
    if (Recording()) {
        // The render ends as on Ctrl-C, keeping what it has written.
        m_recordCancelButton->setEnabled(false);
        m_recorder.terminate();
    }
}

void RideWindow::readRecorder() {
    m_recorderSaid += QString::fromLocal8Bit(m_recorder.readAllStandardError());
    m_recorderSaid.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    static const QRegularExpression percent(QStringLiteral("^\\s*(\\d+)%"));
    const QStringList lines = m_recorderSaid.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (const auto m = percent.match(line); m.hasMatch()) {
            m_recordBar->setValue(m.captured(1).toInt());
        } else if (!line.trimmed().isEmpty() && &line != &lines.last()) {
            m_recorderLast = line.trimmed();
        }
    }
    // Only the line still being written is kept.
    m_recorderSaid = lines.last();
}

void RideWindow::recordFinished(int status) {
    readRecorder();
    if (!m_recorderSaid.trimmed().isEmpty() && !m_recorderSaid.contains(QLatin1String("%  trip"))) {
        m_recorderLast = m_recorderSaid.trimmed();
    }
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
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void RideWindow::closeEvent(QCloseEvent* e) {
    onPauseClicked();
    e->accept();
}
