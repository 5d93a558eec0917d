/*
 * Renders a timetable ride into a video file, with progress and outcome on stderr. A request is
 * checked first, then the frame clock, the program's windows and the video writer are set up in
 * that order, because each relies on the one before. One loop then steps the clock and watches for
 * an interrupt, a write failure, the ride's state and the end of the sound. The video grows under
 * a temporary name and takes its real one after the writer has finished. The exit status is 0 for
 * a whole ride, 1 for a failure, 2 for a refused request and 130 for an interrupt.
 */
#include "app/RideRecording.h"

#include "app/Kobrela.h"
#include "audio/AudioEngine.h"
#include "audio/CaptureOutput.h"
#include "console/ConsoleWindow.h"
#include "console/DisplayOptions.h"
#include "display/RideController.h"
#include "fare/Timetable.h"
#include "lcd/LcdWindow.h"
#include "panel/FareDisplayWindow.h"
#include "platform/MessageBox.h"
#include "sound/Tape.h"
#include "speech/Announcer.h"
#include "video/FrameClock.h"
#include "video/VideoWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// After the terminus the video runs on while anything sounds, at least this
// long and at most the bound.
constexpr qint64 TailMinMs = 1'000;
constexpr qint64 TailMaxMs = 60'000;

// Boxes the program would show go to the terminal; the questions take their
// first answer, as a press of Enter would.
class TerminalMessages final : public platform::MessageService {
public:
    // The service is in place for exactly this object's lifetime, so it has to be made before the
    // first code that may show a box and outlive the last.
    TerminalMessages() { platform::InstallMessageService(this); }
    ~TerminalMessages() override { platform::InstallMessageService(nullptr); }
    platform::MsgResult show(QWidget*, const platform::MsgRequest& request) override {
        std::fprintf(stderr, "\n%s\n", request.text.toLocal8Bit().constData());
        switch (request.buttons) {
        case platform::MsgButtons::YesNo:
        case platform::MsgButtons::YesNoCancel:
            return platform::MsgResult::Yes;
        case platform::MsgButtons::RetryCancel:
            // Cancel rather than Retry: with nobody at the screen, a retried step that keeps
            // failing would ask again without end.
            return platform::MsgResult::Cancel;
        default:
            return platform::MsgResult::Ok;
        }
    }
};

QString Clock(qint64 ms) {
    return fare::TimetableTimeText(int(ms / 1000));
}

QString Duration(double seconds) {
    const int s = int(std::max(0.0, seconds) + 0.5);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Without an announcer there is nothing to wait for, so the callback runs before this returns; a
// caller must be prepared for both orders.
void WhenSpeechReady(std::function<void()> ready) {
    if (speech::Announcer* a = Tape::TapeAnnouncer()) {
        a->whenAudible(std::move(ready));
    } else {
        ready();
    }
}

// Either source alone counts as sound, so speech under way holds the video open even while the
// capture is not active.
bool Sounding(const audio::CaptureAudioOutput& capture) {
    speech::Announcer* a = Tape::TapeAnnouncer();
    return capture.active() || (a && a->state() == speech::Announcer::Speaking);
}

} // namespace

// The suffix goes after the whole name, so "a.mp4" becomes "a.mp4.part" in the same folder and the
// final rename does not cross file systems.
QString RecordPartName(const QString& file) {
    return file + QStringLiteral(".part");
}

// An empty result means the request may go ahead. The extension is judged first, so force does not
// help a file name of an unusable kind.
QString RecordRefusal(const RecordRequest& request) {
    if (const QString why = video::ExtensionRefusal(request.file); !why.isEmpty()) {
        return why;
    }
    if (!request.force && QFileInfo::exists(request.file)) {
        return QStringLiteral("%1 is there already: give --force to replace it").arg(request.file);
    }
    return QString();
}

int RecordRide(const RecordRequest& request, audio::CaptureAudioOutput& capture,
               const std::atomic<bool>& stop) {
    if (const QString why = RecordRefusal(request); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        return 2;
    }
    TerminalMessages messages;
    // Dereferenced without a test: the refusal above has already turned away names whose extension
    // is not accepted.
    const auto container = *video::ContainerFor(request.file);

    // The timetable gives the clock its start and the progress its end; the
    // ride reads it again itself.
    fare::Timetable timetable;
    QString error;
    // The strips take their scroll clock when they are made, so the frame
    // clock comes first; the time of day it shows is the ride's start.
    const auto clockStart = QDateTime(QDate::currentDate(), QTime(0, 0));
    auto clock = std::make_unique<video::FrameClock>(clockStart, request.fps, capture.sampleRate(),
                                                     capture);
    // Declared after the clock, so the windows are destroyed before it.
    auto made = std::make_unique<Kobrela>();
    Kobrela* app = made.get();
    app->LoadPanel();
    const QString folder = app->Options().FareDataFolder;
    // Going through a number drops leading zeros, "012" becoming "12"; text that is no number
    // becomes "0".
    const QString routeName = QString::number(request.route.toInt());
    if (!fare::LoadTimetable(folder, routeName, timetable, error) || timetable.Stops.empty()) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    const qint64 startMs = display::RideController::StartMs(timetable);
    const qint64 endMs = qint64(timetable.Stops.back().ArriveAt) * 1000;
    // The clock was made before the timetable could be read; no frame has
    // been made, so it starts over at the ride's start.
    clock->setStart(clockStart.addMSecs(startMs));

    FareDisplayWindow& panel = app->panel();
    // The style's display: the LCD view alone, else the LED panel.
    QWidget& shown = display_options::ShowsLed(display_options::DisplayStyle())
                         ? static_cast<QWidget&>(panel)
                         : static_cast<QWidget&>(app->lcd());
    // No event loop runs here, so what the windows have posted to themselves is delivered by hand
    // before the first grab, whose pixel size becomes that of the stream.
    QCoreApplication::sendPostedEvents();
    const QImage still = shown.grab().toImage();
    video::StreamShape shape;
    shape.width = still.width();
    shape.height = still.height();
    shape.fps = request.fps;
    shape.sampleRate = capture.sampleRate();

    const QString part = RecordPartName(request.file);
    QFile::remove(part);
    video::VideoWriter writer;
    if (!writer.open(part, container, shape)) {
        std::fprintf(stderr, "%s\n", writer.error().toLocal8Bit().constData());
        QFile::remove(part);
        return 1;
    }
    // The writer is handed over once it is open, and both hooks are set before the ride starts and
    // the first step is taken.
    clock->setWriter(writer);
    clock->picture = [&shown] { return shown.grab().toImage(); };
    clock->whenSoundReady = WhenSpeechReady;

    display::RideController& ride = app->rideController();
    ride.setSpeed(request.speed);
    ride.start(request.route);

    const bool terminal = isatty(fileno(stderr));
    QElapsedTimer real;
    real.start();
    // Far enough back that the first call passes the 250 ms limit even at 0 ms.
    qint64 shownAt = -1000;
    // At least 1, so a timetable that ends where it starts does not divide by zero.
    const double total = double(std::max<qint64>(1, endMs - startMs));
    auto progress = [&](bool last) {
        const qint64 ms = real.elapsed();
        if (!last && ms - shownAt < 250) {
            return;
        }
        shownAt = ms;
        const qint64 trip = ride.tripClockMs();
        const double done = std::clamp(double(trip - startMs) / total, 0.0, 1.0);
        const double fps = ms > 0 ? double(clock->frames()) * 1000.0 / double(ms) : 0.0;
        // Assumes the rest goes at the pace so far: 30 s spent at a quarter done gives 30 * 0.75 /
        // 0.25 = 90 s, shown as "1:30". With nothing done yet it shows 0:00.
        const double left = done > 0 ? double(ms) / 1000.0 * (1 - done) / done : 0.0;
        const QString line = QStringLiteral("%1%  trip %2  %3 frames/s  %4 left")
                                 .arg(int(done * 100), 3)
                                 .arg(Clock(trip))
                                 .arg(int(fps))
                                 .arg(Duration(left));
        // On a terminal the line rewrites itself; in a log or pipe each report gets its own line.
        std::fprintf(stderr, terminal ? "\r%s" : "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    };

    int status = 0;
    QString outcome;
    qint64 endedAt = -1;
    long long lastSecond = -1;
    while (true) {
        // Looked at once per frame, so an interrupt falls between frames and the file is still
        // finished and renamed below.
        if (stop) {
            status = 130;
            outcome = QStringLiteral("interrupted at %1").arg(Clock(ride.tripClockMs()));
            break;
        }
        if (clock->failed()) {
            status = 1;
            outcome = writer.error() + QStringLiteral(" at ") + Clock(ride.tripClockMs());
            break;
        }
        const auto state = ride.state();
        // A paused ride counts as stopped too, since nothing in this loop would resume it.
        if (state != display::RideController::State::Running && state != display::RideController::State::Ended) {
            status = 1;
            outcome = QStringLiteral("the ride stopped at %1").arg(Clock(ride.tripClockMs()));
            break;
        }
        if (state == display::RideController::State::Ended) {
            if (endedAt < 0) {
                // Kept from the first pass that sees the end. The tail is measured on the frame
                // clock, not the real timer: silence ends it from 1,000 ms on, sound carries it
                // further, and 60,000 ms ends it regardless.
                endedAt = clock->elapsedMs();
            }
            const qint64 tail = clock->elapsedMs() - endedAt;
            if (tail >= TailMaxMs || (tail >= TailMinMs && !Sounding(capture))) {
                break;
            }
        }
        // The panel's clock shows the time of day each second, as its timer would.
        if (const long long second = clock->elapsedMs() / 1000;
            second != lastSecond && panel.ClockRunning()) {
            // Many frames share a second, 30 of them at 30 fps, and only the first ticks the
            // panel. The start value -1 lets second 0 tick as well.
            lastSecond = second;
            panel.onClockTick();
        }
        clock->step();
        progress(false);
    }
    progress(true);
    if (terminal) {
        std::fputc('\n', stderr);
    }
    const long long frames = clock->frames();
    // Finished on every way out of the loop, but a failure here is reported only if no earlier one
    // has set the outcome.
    const bool written = writer.finish();
    if (!written && status == 0) {
        status = 1;
        outcome = writer.error();
    }
    // Whatever was written plays: a file cut short is kept under its name.
    if (request.force) {
        QFile::remove(request.file);
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(request.file).constData()) !=
        0) {
        std::fprintf(stderr, "cannot name the video %s; it is left as %s\n",
                     request.file.toLocal8Bit().constData(), part.toLocal8Bit().constData());
        // The finished video stays under its temporary name, and the status is 1 even after a
        // whole ride.
        return 1;
    }
    // Length comes from the frames made, not from time spent: 900 frames at 30 fps are "0:30".
    const QString length = Duration(double(frames) / request.fps);
    if (status == 0) {
        std::fprintf(stderr, "%s: %s of video, the whole ride\n",
                     request.file.toLocal8Bit().constData(), length.toLocal8Bit().constData());
    } else {
        std::fprintf(stderr, "%s: %s; the file plays what was written up to there (at most %s)\n",
                     request.file.toLocal8Bit().constData(), outcome.toLocal8Bit().constData(),
                     length.toLocal8Bit().constData());
    }
    return status;
}
