// A ride by the timetable on a virtual clock, through the display controller
// and a tape, a voice and a console that are fakes.

#include "display/RideController.h"

#include "fare/RouteFile.h"
#include "platform/Clock.h"
#include "support/CoreFakes.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <list>

using display::RideController;
using State = display::RideController::State;

namespace {

// Milliseconds since midnight, the unit of the trip clock: Hms(7, 3, 0) is (25,200 + 180) * 1000 =
// 25,380,000. Widening the hour first makes the whole sum 64-bit.
constexpr qint64 Hms(int h, int m, int s) {
    return (qint64(h) * 3600 + m * 60 + s) * 1000;
}

// The tape's lines, whether each steps the display, what the voice has said
// and until when it speaks.
struct Tape {
    struct Line {
        QString text;
        bool steps;
    };
    std::vector<Line> lines;
    bool loaded = false;
    // The line the tape stands at, counted from 1; 0 is before the first line. Lookups in lines
    // therefore subtract 1.
    int position = 0;
    QStringList spoken;
    qint64 speechMs = 0;
    QDateTime silentAt;
    int stops = 0;

    // Needs a position of at least 1. With speechMs at 0 the line counts as ended at once, so
    // tests that are not about speech have nothing to wait for.
    void say() {
        spoken << lines[size_t(position - 1)].text;
        silentAt = platform::Now().addMSecs(speechMs);
    }
};

// The display controller's sounds end at once; its pause runs on the clock.
class DisplayFakes : public display::ControllerServices {
public:
    explicit DisplayFakes(Tape& tape) : m_tape(tape) {}
    void play(const QString&, display::Channel, bool, std::function<void()> then) override {
        if (then) {
            then();
        }
    }
    bool loadTape(const QString&, const QString&, const QString&) override {
        m_tape.position = 0;
        // A tape without lines is reported as unusable, so a test that leaves out withTape rides
        // on display steps alone.
        return m_tape.loaded = !m_tape.lines.empty();
    }
    void tapeForward(const settings::PreBroadcastSound&, std::function<void()> then) override {
        // At the last line the tape stays put and says nothing, but the continuation still runs,
        // so the controller is not left waiting.
        if (m_tape.position < int(m_tape.lines.size())) {
            ++m_tape.position;
            m_tape.say();
        }
        then();
    }
    void tapeBack(const settings::PreBroadcastSound&, std::function<void()> then) override {
        then();
    }
    bool tapeAsksForStep() const override {
        // Answers for the line the tape stands at now, so it has to be asked after the move. The
        // first test keeps position 0 from reading before the start of lines.
        return m_tape.position >= 1 && m_tape.lines[size_t(m_tape.position - 1)].steps;
    }
    void showMessage(const QString& text) override { messages << text; }
    void after(int ms, std::function<void()> then) override { m_timer.start(ms, std::move(then)); }
    QDateTime now() const override { return platform::Now(); }
    void drawTicket(const std::optional<fare::TicketRequest>&) override {}

    QStringList messages;

private:
    Tape& m_tape;
    platform::Timer m_timer;
};

class RideFakes : public display::RideServices {
public:
    explicit RideFakes(Tape& tape) : m_tape(tape) {}
    QDateTime now() const override { return platform::Now(); }
    void after(int ms, std::function<void()> then) override { m_timer.start(ms, std::move(then)); }
    void cancelTimer() override { m_timer.stop(); }
    bool loadTimetable(const QString& routeName, fare::Timetable& timetable,
                       QString& error) override {
        // A set error returns before the route name is recorded, so loadedRoute comes from a call
        // that got as far as parsing.
        if (!timetableError.isEmpty()) {
            error = timetableError;
            return false;
        }
        loadedRoute = routeName;
        // The text goes through the real parser, so the times of the rides come from timetableFile
        // and the expected times have to change with it.
        return fare::ParseTimetable(timetableFile, timetable, error);
    }
    // Reports the count a test has set, not that of the route file, so the two can be made to
    // disagree.
    bool loadRouteRows(const QString&, int& count, QString&) override {
        count = rows;
        return true;
    }
    bool enterRoute(const QString& route) override {
        entered << route;
        return true;
    }
    bool tapeUsable() const override { return m_tape.loaded; }
    bool stepUsable() const override { return stepping; }
    int tapePosition() const override { return m_tape.position; }
    int tapeEntries() const override { return int(m_tape.lines.size()); }
    bool tapeEntrySteps(int entry) const override { return m_tape.lines[size_t(entry - 1)].steps; }
    // Moves without calling say, so a seek adds nothing to spoken.
    void seekTape(int position) override { m_tape.position = position; }
    void stopTape() override {
        ++m_tape.stops;
        // Silence begins now, but timers already started by whenSilent keep running and still call
        // back later. The ride itself has to ignore such a late call.
        m_tape.silentAt = platform::Now();
    }
    void whenSilent(std::function<void()> then) override {
        // Before anything has been said silentAt is invalid, msecsTo gives 0 and the continuation
        // runs at once.
        const qint64 left = platform::Now().msecsTo(m_tape.silentAt);
        if (left <= 0) {
            then();
            return;
        }
        // Each wait has a timer of its own. A std::list leaves its elements in place as it grows,
        // so running timers are not moved; they stay until the fake is destroyed.
        m_waits.emplace_back().start(int(left), std::move(then));
    }
    void showMessage(const QString& text) override { messages << text; }

    // Name, arrival, departure. The first stop has no arrival and the terminus no departure. 中町
    // has both, and the ride steps at its departure, 7:03:00, not at 7:02:00.
    QByteArray timetableFile = "駅前,,7:00:00\n"
                               "中町,7:02:00,7:03:00\n"
                               "本町,,7:06:00\n"
                               "北町,7:09:00,\n";
    QString timetableError;
    // Has to match the four lines of the timetable, or a start is refused.
    int rows = 4;
    bool stepping = true;
    QString loadedRoute;
    QStringList entered;
    QStringList messages;

private:
    Tape& m_tape;
    platform::Timer m_timer;
    std::list<platform::Timer> m_waits;
};

class RideControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The same four names in the same order as in the timetable, so a row number means the
        // same stop in both.
        std::vector<FareRow> table(4);
        const char* names[] = {"駅前", "中町", "本町", "北町"};
        for (size_t r = 0; r < table.size(); ++r) {
            table[r].StopName = QString::fromUtf8(names[r]);
        }
        QByteArray bytes;
        ASSERT_TRUE(RouteFile::Serialize(table, bytes));
        QFile f(dir.filePath(QStringLiteral("4.hy3")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        settings::Options o;
        o.FareDataFolder = dir.path();
        display.takeOptions(o);
    }
    void withTape() {
        // Five lines for four stops: the welcome before the first departure, one stepping line for
        // each of the three departures, and the arrival at the terminus, which must not step
        // because the display already shows it.
        tape.lines = {{QStringLiteral("ご乗車ありがとうございます。"), false},
                      {QStringLiteral("次は、中町です。"), true},
                      {QStringLiteral("次は、本町です。"), true},
                      {QStringLiteral("次は、終点、北町です。"), true},
                      {QStringLiteral("終点、北町です。"), false}};
    }
    int row() const { return display.fare().ShownRow(); }
    // "開始", and the reset's pause.
    void start() {
        ride.start(QStringLiteral("4"));
        // The welcome begins when this pause ends, so a test counts its speech time from the
        // return of start().
        clock.advance(display::DisplayController::ResetPauseMs);
    }
    // Lets real time pass until the trip's clock reaches `trip`, the ride
    // looking at it each time, and what was pressed by then has been waited
    // out.
    void runTo(qint64 trip) {
        // Ends early once the ride is no longer running. The limit on rounds makes a ride that
        // never gets there fail the checks that follow instead of hanging.
        for (int k = 0; k < 10'000 && (ride.tripClockMs() < trip || ride.waiting()) &&
                        ride.state() == State::Running;
             ++k) {
            // Turns the trip time left into real time: at ×60, 15,000 ms take 250. The division
            // can come to 0, or below while the ride still waits past the target, so at least 1 ms
            // passes in each round.
            clock.advance(std::max<qint64>(1, (trip - ride.tripClockMs()) / ride.speed()));
            ride.tick();
        }
    }

    // Declared first and so destroyed last, after the fakes and controllers whose timers run on
    // it.
    testing_support::VirtualClock clock{QDateTime(QDate(2027, 1, 4), QTime(9, 0))};
    QTemporaryDir dir;
    // Both fakes refer to this one tape, so it is declared before them: the display controller
    // moves it, and the ride reads, seeks and stops it.
    Tape tape;
    DisplayFakes displayFakes{tape};
    RideFakes fakes{tape};
    display::DisplayModel model;
    display::DisplayController display{model, displayFakes};
    RideController ride{display, fakes};
};

// The parameter is the speed, the trip milliseconds that pass in one real millisecond.
class RideAtSpeed : public RideControllerTest, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(RideAtSpeed, StepsAtEachDepartureAndEndsOnArrivalAtTheTerminus) {
    withTape();
    ride.setSpeed(GetParam());
    start();
    EXPECT_EQ(fakes.entered, QStringList{QStringLiteral("4")});
    EXPECT_EQ(display.fare().CurrentRoute, QStringLiteral("4"));
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(tape.spoken, QStringList{tape.lines[0].text}) << "the welcome at once";
    EXPECT_EQ(ride.tripClockMs(), Hms(6, 59, 45)) << "the lead before the first departure";
    ASSERT_TRUE(ride.shownStop());
    EXPECT_EQ(ride.shownStop()->name, QStringLiteral("駅前"));
    EXPECT_EQ(ride.shownStop()->timeMs, Hms(7, 0, 0));
    EXPECT_FALSE(ride.shownStop()->arriving);

    const qint64 departures[] = {Hms(7, 0, 0), Hms(7, 3, 0), Hms(7, 6, 0)};
    for (int k = 0; k < 3; ++k) {
        // One real millisecond before the departure, which at ×60 is 60 ms on the trip clock. A
        // smaller margin could not be hit at that speed.
        runTo(departures[k] - GetParam());
        EXPECT_EQ(row(), k + 1) << "no step before the departure at " << departures[k];
        runTo(departures[k]);
        EXPECT_EQ(row(), k + 2);
        // Departure k says the line at index k + 1: at 7:00:00 that is "次は、中町です。", and the display
        // goes to row 2.
        EXPECT_EQ(tape.spoken.last(), tape.lines[size_t(k + 1)].text);
    }
    EXPECT_TRUE(ride.shownStop()->arriving);
    EXPECT_EQ(ride.shownStop()->timeMs, Hms(7, 9, 0));
    runTo(Hms(7, 9, 0) - GetParam());
    EXPECT_EQ(ride.state(), State::Running);
    runTo(Hms(7, 9, 0));
    EXPECT_EQ(ride.state(), State::Ended);
    EXPECT_EQ(tape.spoken.size(), 5);
    // Ten more minutes show that no timer is left over to move the tape after the end.
    clock.advance(600'000);
    EXPECT_EQ(tape.spoken.size(), 5);
}

INSTANTIATE_TEST_SUITE_P(Speeds, RideAtSpeed, ::testing::Values(1, 60));

TEST_F(RideControllerTest, TheTripClockHoldsWhileAnAnnouncementIsSaid) {
    withTape();
    tape.speechMs = 4000;
    ride.setSpeed(60);
    start();
    clock.advance(3000);
    EXPECT_TRUE(ride.waiting());
    EXPECT_EQ(ride.tripClockMs(), Hms(6, 59, 45));
    clock.advance(1000);
    EXPECT_FALSE(ride.waiting());
    // The trip clock starts at the end of the welcome, not at its beginning: 200 * 60 is 12,000
    // ms, from 6:59:45 to 6:59:57.
    clock.advance(200);
    ride.tick();
    EXPECT_EQ(ride.tripClockMs(), Hms(6, 59, 57)) << "200 ms at ×60 from the end of the welcome";
}

TEST_F(RideControllerTest, WhileTheConsoleHasSteppingLockedTheRideWaits) {
    fakes.stepping = false;
    start();
    runTo(Hms(7, 1, 0));
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(ride.state(), State::Running);
    fakes.stepping = true;
    // No tick is called here, so the ride has to notice by its own timer, within this second, that
    // stepping is possible again.
    clock.advance(1000);
    EXPECT_EQ(row(), 2) << "データ送り, there being no tape";
}

TEST_F(RideControllerTest, APauseStopsTheVoiceAndTheClockAndDropsWhatItWaitedFor) {
    withTape();
    tape.speechMs = 4000;
    start();
    ASSERT_TRUE(ride.waiting());
    ride.pause();
    EXPECT_EQ(ride.state(), State::Paused);
    EXPECT_EQ(ride.pauseReason(), RideController::PauseReason::Asked);
    EXPECT_EQ(tape.stops, 1);
    // Long enough for the wait on the welcome to call back; that late call must neither start the
    // clock nor step.
    clock.advance(600'000);
    EXPECT_EQ(ride.tripClockMs(), Hms(6, 59, 45));
    EXPECT_EQ(row(), 1);

    ride.start(QStringLiteral("4"));
    EXPECT_EQ(ride.state(), State::Running);
    EXPECT_EQ(fakes.entered.size(), 1) << "it goes on without a new reset";
    runTo(Hms(7, 0, 0));
    EXPECT_EQ(row(), 2);
}

// After a step by hand "開始" goes on from the stop the panel shows: the clock
// at the departure before it, the tape at the line that announced it.
TEST_F(RideControllerTest, AfterAHandStepItGoesOnFromThePanelsStop) {
    withTape();
    ride.setSpeed(60);
    start();
    runTo(Hms(7, 0, 0));
    ASSERT_EQ(row(), 2);
    // The ride stood at row 2; this takes the panel to row 3 without moving the tape. pauseByHand
    // comes after the step, so the ride sees the new stop.
    display.step(display::DisplayController::Direction::Forward);
    ride.pauseByHand();
    EXPECT_EQ(ride.state(), State::Paused);
    EXPECT_EQ(ride.pauseReason(), RideController::PauseReason::ByHand);
    EXPECT_EQ(tape.stops, 0) << "the operator's own press goes on";
    EXPECT_EQ(ride.shownStop()->name, QStringLiteral("本町"));

    ride.start(QStringLiteral("4"));
    EXPECT_EQ(ride.tripClockMs(), Hms(7, 3, 0));
    EXPECT_EQ(tape.position, 3);
    runTo(Hms(7, 6, 0));
    EXPECT_EQ(row(), 4);
    EXPECT_EQ(tape.spoken.last(), QStringLiteral("次は、終点、北町です。"));
}

TEST_F(RideControllerTest, ARefusedStartLeavesTheConsoleAlone) {
    // Each case breaks one condition: no route, no timetable, and 2 stops against the timetable's
    // 4. The last message names the route as it was entered, 04, while its timetable is looked up
    // as 4.
    const struct {
        QString route;
        QString timetableError;
        int rows;
        QString message;
    } cases[] = {
        {QString(), QString(), 4, QStringLiteral("系統を入れてください。")},
        {QStringLiteral("4"), QStringLiteral("時刻表ファイルがありません。"), 4,
         QStringLiteral("時刻表ファイルがありません。")},
        {QStringLiteral("04"), QString(), 2,
         QStringLiteral("時刻表の停留所の数（4）が系統 04 の停留所の数（2）と合いません。")},
    };
    for (const auto& c : cases) {
        fakes.messages.clear();
        fakes.timetableError = c.timetableError;
        fakes.rows = c.rows;
        ride.start(c.route);
        EXPECT_EQ(fakes.messages, QStringList{c.message});
        EXPECT_EQ(ride.state(), State::Idle);
        // All the checks come before the route is entered or reset, so a refusal leaves nothing to
        // undo.
        EXPECT_TRUE(fakes.entered.isEmpty());
        EXPECT_EQ(display.fare().Data.RowCount, 0);
    }
    EXPECT_EQ(fakes.loadedRoute, QStringLiteral("4")) << "the file is named without leading zeros";
}
