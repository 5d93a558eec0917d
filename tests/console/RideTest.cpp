// A ride by the timetable on a virtual clock: the console's controls that it
// presses, and when.

#include "ConsoleFixture.h"
#include "console/ConsoleRide.h"
#include "console/RideWindow.h"
#include "platform/Cp932.h"
#include "sound/Tape.h"
#include "support/FakeSpeech.h"
#include "support/SoundFiles.h"

#include "GtfsImport.h"
#include "console/ControlNames.h"

#include <sstream>

#include <QLabel>

namespace {

// Milliseconds from midnight of the day the trip begins, the unit of the trip's clock. Hours may
// pass 23: Hms(24, 1, 30) is 86,490,000.
constexpr qint64 Hms(int h, int m, int s) {
    return (qint64(h) * 3600 + m * 60 + s) * 1000;
}

const QString Welcome = QStringLiteral("ご乗車ありがとうございます。このバスは、北町行きです。");
const QString Terminus = QStringLiteral("終点、北町です。");

// What the voice is given for an entry's text.
QString Said(const QString& text) {
    // Expected texts go through the same conversion as the spoken ones, so the tests can be
    // written with the tape's own wording.
    return Tape::SpeechText(text);
}

// Sets up route 4 with four stops and a timetable, but no tape: tests that need announcements call
// writeTape() before start(). Time moves only as far as a test advances the virtual clock.
class RideTest : public ConsoleFixture {
protected:
    RideTest() {
        setOptions([&](settings::Options& o) { o.BroadcastDataFolder = dir.path(); });
        console.SetTapeAvailable(Tape::TapeInit(QString()));
        std::vector<FareRow> rows(4);
        const char* names[] = {"駅前", "中町", "本町", "北町"};
        for (size_t r = 0; r < rows.size(); ++r)
            rows[r].StopName = QString::fromUtf8(names[r]);
        EXPECT_TRUE(WriteRouteFile(dir.filePath(QStringLiteral("4.hy3")), rows));
        // The first stop has no arrival and the last no departure, which leaves three departures
        // to step at (7:00:00, 7:03:00 and 7:06:00) and one arrival, at 7:09:00, to end the ride.
        EXPECT_TRUE(testing_support::WriteFile(dir.filePath(QStringLiteral("4dia.csv")),
                                               "# stop,arrival,departure\n"
                                               "駅前,,7:00:00\n"
                                               "中町,7:02:00,7:03:00\n"
                                               "本町,,7:06:00\n"
                                               "北町,7:09:00,\n"));
        ride.SetRoute(QStringLiteral("4"));
    }
    // Pairs with TapeInit in the constructor. The body runs before the members are destroyed, so
    // the ride and the fake voice still exist here.
    ~RideTest() override { Tape::TapeRelease(); }

    // The lines ending in 1,1 are spoken at a departure and step the panel. The welcome, 0,0, is
    // spoken at the start and the last line, 0,3, on arrival at the terminus; neither steps. The
    // file is encoded as CP932.
    void writeTape() {
        EXPECT_TRUE(testing_support::WriteFile(
            dir.filePath(QStringLiteral("4tp.csv")),
            platform::cp932::encode(Welcome + QStringLiteral(",0,0\r\n"
                                                             "次は、中町です。,1,1\r\n"
                                                             "次は、本町です。,1,1\r\n"
                                                             "次は、終点、北町です。,1,1\r\n") +
                                    Terminus + QStringLiteral(",0,3\r\n"))));
    }
    void click(const QString& name) {
        QTest::mouseClick(testing_support::Ctl<QPushButton>(ride, name), Qt::LeftButton);
    }
    QString text(const QString& name) const {
        return testing_support::Ctl<QLabel>(ride, name)->text();
    }
    // Lets real time pass on the virtual clock until the trip's clock reaches
    // `trip`, then lets the ride look at it; what it pressed then is waited
    // out. While the ride waits, the trip's clock holds and real time goes on
    // passing.
    void runTo(qint64 trip) {
        // One real millisecond moves the trip's clock by this many milliseconds, so it sets how
        // finely a test can approach a given time.
        const qint64 speed = ride.Speed();
        // The loop also ends when the ride pauses or reaches the terminus, since its clock would
        // not move on. The limit of 10,000 rounds ends a wait that nothing releases, such as a
        // display clear left pressed in.
        for (int k = 0; k < 10'000 && (ride.Controller().tripClockMs() < trip || ride.Controller().waiting()) &&
                        ride.Controller().state() == display::RideController::State::Running;
             ++k) {
            // Rounds the remaining real time up: at ×60, 15,000 ms of trip time take 250 real ms,
            // and 15,001 take 251. The minimum of 1 keeps time passing when the target is reached
            // but the ride is still waiting.
            clock.advance(std::max<qint64>(1, (trip - ride.Controller().tripClockMs() + speed - 1) / speed));
            // Makes the ride look at the clock now instead of at its own next timer event.
            ride.Controller().tick();
        }
    }
    // "開始", and the reset's pause that it waits out.
    void start() {
        click(ride_names::startButton);
        // Until this pause is over the trip has not begun. Afterwards its clock stands at 6:59:45,
        // 15 seconds before the first departure.
        clock.advance(ResetPauseMs);
    }
    // The texts whose speech was stopped or replaced before it was heard whole.
    QStringList cut() const {
        // Replays the voice's call log. A "speak" or "stop" that comes while a text is still under
        // way counts that text as cut, and "silent" marks it as finished. So speak A, silent,
        // speak B, stop gives only B. A text still being spoken at the end of the log is not
        // counted.
        QStringList cutOff;
        QString speaking;
        for (const QString& call : speech.calls) {
            if (call.startsWith(QLatin1String("speak ")) || call == QLatin1String("stop")) {
                if (!speaking.isEmpty()) {
                    cutOff << speaking;
                }
                // 6 is the length of "speak ", so what remains is the text.
                speaking = call == QLatin1String("stop") ? QString() : call.mid(6);
            } else if (call == QLatin1String("silent")) {
                speaking.clear();
            }
        }
        return cutOff;
    }

    // Members are built in this order and destroyed in reverse: the window takes consoleRide, so
    // it has to be declared after it.
    testing_support::FakeSpeech speech;
    ConsoleRide consoleRide{console};
    RideWindow ride{consoleRide};
};

// The parameter is the speed given to ride.SetSpeed().
class RideAtSpeed : public RideTest, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(RideAtSpeed, StepsAtEveryDepartureAndEndsAtTheTerminus) {
    writeTape();
    ride.SetSpeed(GetParam());
    start();
    ASSERT_TRUE(messages.shown.empty());
    EXPECT_EQ(console.Fare().CurrentRoute, QStringLiteral("4"));
    // The reset keys in section 1, so the panel starts at the first stop, whose departure is the
    // next event.
    EXPECT_EQ(console.Fare().CurrentSection, 1);
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(speech.spoken(), QStringList{Said(Welcome)});
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Running);
    EXPECT_EQ(text(ride_names::clockLabel), QStringLiteral("6:59:45"));
    EXPECT_EQ(text(ride_names::nextStopLabel), QStringLiteral("駅前"));
    EXPECT_EQ(text(ride_names::nextTimeLabel), QStringLiteral("7:00:00 発"));

    const struct {
        qint64 departure;
        QString said;
    } legs[] = {
        {Hms(7, 0, 0), QStringLiteral("次は、中町です。")},
        {Hms(7, 3, 0), QStringLiteral("次は、本町です。")},
        // A stop without times lies half-way between its neighbours.
        {Hms(7, 6, 0), QStringLiteral("次は、終点、北町です。")},
    };
    // The row before the first departure; each leg raises it by exactly one.
    int shown = 1;
    for (const auto& leg : legs) {
        // One real millisecond is GetParam() milliseconds of trip time, so this is the last step
        // before the departure. At ×60 it is 6:59:59.940 for the first leg, and the panel must not
        // have moved yet.
        runTo(leg.departure - GetParam());
        EXPECT_EQ(row(), shown) << "a step before the departure at " << leg.departure;
        runTo(leg.departure);
        EXPECT_EQ(row(), ++shown);
        EXPECT_EQ(speech.spoken().last(), Said(leg.said));
    }
    EXPECT_EQ(text(ride_names::nextStopLabel), QStringLiteral("北町"));
    EXPECT_EQ(text(ride_names::nextTimeLabel), QStringLiteral("7:09:00 着"));

    // The terminus has no departure, so the ride stays Running until the arrival time itself.
    runTo(Hms(7, 9, 0) - GetParam());
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Running);
    runTo(Hms(7, 9, 0));
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Ended);
    EXPECT_EQ(speech.spoken().last(), Said(Terminus));
    // The welcome, one announcement for each of the three departures, and the terminus.
    EXPECT_EQ(speech.spoken().size(), 5);
    EXPECT_EQ(text(ride_names::stateLabel), QStringLiteral("終点に着きました"));
    EXPECT_TRUE(testing_support::Ctl(ride, ride_names::startButton)->isEnabled());
    runTo(Hms(8, 0, 0));
    EXPECT_EQ(speech.spoken().size(), 5);
}

// Real time, and the fastest speed, where one real millisecond covers 60 of the trip.
INSTANTIATE_TEST_SUITE_P(Speeds, RideAtSpeed, ::testing::Values(1, 60));

TEST_F(RideTest, ANoticeBetweenStopsIsPlayedHalfWayToTheNextStop) {
    const QString notice = QStringLiteral("この先、揺れます。");
    // This tape has no welcome: it opens with a line that steps, and the notice between the two
    // stops ends in 0,2.
    ASSERT_TRUE(testing_support::WriteFile(
        dir.filePath(QStringLiteral("4tp.csv")),
        platform::cp932::encode(QStringLiteral("次は、中町です。,1,1\r\n") + notice +
                                QStringLiteral(",0,2\r\n次は、本町です。,1,1\r\n"))));
    start();
    EXPECT_TRUE(speech.spoken().isEmpty()) << "a first line that steps waits for the departure";
    runTo(Hms(7, 0, 0));
    EXPECT_EQ(row(), 2);
    // Departure 7:00:00, arrival 7:02:00.
    runTo(Hms(7, 0, 59));
    // Half of the two minutes from departure to arrival is 7:01:00, so one second earlier the last
    // text spoken is still the stop's.
    EXPECT_EQ(speech.spoken().last(), Said(QStringLiteral("次は、中町です。")));
    runTo(Hms(7, 1, 0));
    EXPECT_EQ(speech.spoken().last(), Said(notice));
    // The notice is spoken without moving the panel; the next step belongs to the 7:03:00
    // departure.
    EXPECT_EQ(row(), 2);
    runTo(Hms(7, 3, 0));
    EXPECT_EQ(speech.spoken().last(), Said(QStringLiteral("次は、本町です。")));
    EXPECT_EQ(row(), 3);
    // The tape has ended: the last departure is made with データ送り.
    runTo(Hms(7, 6, 0));
    EXPECT_EQ(row(), 4);
}

TEST_F(RideTest, APauseStopsTheTripClock) {
    writeTape();
    start();
    runTo(Hms(6, 59, 50));
    click(ride_names::pauseButton);
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Paused);
    // Ten real minutes, far more than the 10 seconds left before the departure: a clock that ran
    // on during the pause would have stepped.
    clock.advance(600'000);
    ride.Controller().tick();
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(ride.Controller().tripClockMs(), Hms(6, 59, 50));

    // Clicked directly rather than through start(), whose extra advance would use up part of the
    // 10 seconds counted below.
    click(ride_names::startButton);
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Running);
    // At real time, 6:59:50 leaves 10,000 ms. After 9,999 the panel must hold, and the last
    // millisecond brings the step.
    clock.advance(9999);
    ride.Controller().tick();
    EXPECT_EQ(row(), 1);
    clock.advance(1);
    // No tick() is called here: the ride's own timer has to make the step on time.
    EXPECT_EQ(row(), 2);
}

TEST_F(RideTest, AStepOrAResetByHandPausesTheRide) {
    writeTape();
    for (QLatin1StringView button :
         {console_names::stepForwardButton, console_names::tapeForwardButton,
          console_names::stepBackButton, console_names::keypadResetButton}) {
        start();
        ASSERT_EQ(ride.Controller().state(), display::RideController::State::Running) << button.data();
        // Read anew for each button, because the ride goes on from the stop the previous button
        // left on the panel and does not return to the first.
        const int before = row();
        QTest::mouseClick(ctl<QPushButton>(button), Qt::LeftButton);
        EXPECT_EQ(ride.Controller().state(), display::RideController::State::Paused) << button.data();
        EXPECT_EQ(text(ride_names::stateLabel), QStringLiteral("手動の操作で一時停止しました"));
        EXPECT_NE(row(), before) << "the operator's step itself works";
        const int after = row();
        runTo(ride.Controller().tripClockMs() + Hms(1, 0, 0));
        EXPECT_EQ(row(), after) << button.data();
    }
}

// At the fastest speed every announcement is heard whole: the long welcome
// before the first stop's, and each stop's before the next. Meanwhile the
// trip's clock holds, and the window says so.
TEST_F(RideTest, AtSixtyEveryAnnouncementIsHeardWhole) {
    writeTape();
    // At ×60 the 15 seconds before the first departure last only 250 real ms, so a welcome of
    // 4,300 ms would be cut off if the trip's clock did not hold.
    speech.lastsMs = [](const QString& text) { return text == Said(Welcome) ? 4300 : 2000; };
    ride.SetSpeed(60);
    start();
    ASSERT_EQ(speech.spoken(), QStringList{Said(Welcome)});
    // Still 300 ms short of the end of the welcome.
    clock.advance(4000);
    ride.Controller().tick();
    EXPECT_EQ(ride.Controller().tripClockMs(), Hms(6, 59, 45)) << "the clock holds while the welcome is said";
    EXPECT_TRUE(ride.Controller().waiting());
    EXPECT_EQ(text(ride_names::stateLabel), QStringLiteral("放送が終わるまで時計を止めています"));
    EXPECT_EQ(row(), 1);

    // Between the stops the ride, its window and the panel agree.
    runTo(Hms(7, 0, 0));
    // runTo returns only when the ride has stopped waiting, so the announcement for 中町 is already
    // over, yet the clock below still reads 7:00:00: it held for the whole text.
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(text(ride_names::nextStopLabel), QStringLiteral("中町"));
    EXPECT_EQ(text(ride_names::clockLabel), QStringLiteral("7:00:00"));
    runTo(Hms(7, 9, 0));
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Ended);
    EXPECT_EQ(speech.spoken(),
              (QStringList{Said(Welcome), Said(QStringLiteral("次は、中町です。")),
                           Said(QStringLiteral("次は、本町です。")),
                           Said(QStringLiteral("次は、終点、北町です。")), Said(Terminus)}));
    // The list of spoken texts shows only that each was begun. This shows that none was stopped or
    // replaced too early.
    EXPECT_EQ(cut(), QStringList());
}

// "一時停止" stops everything at once: the chime before the welcome, the
// announcement, the trip's clock and the panel.
TEST_F(RideTest, APauseStopsTheChimeTheVoiceAndThePanelAtOnce) {
    writeTape();
    testing_support::CapturedAudio audio;
    const QString chime = dir.filePath(QStringLiteral("chime.wav"));
    ASSERT_TRUE(testing_support::WriteFile(chime, testing_support::LevelWav(0.5, 2400)));
    setOptions([&](settings::Options& o) {
        o.PreBroadcast.File = chime;
        // Sync makes the voice wait for the chime to end, which gives the test a moment when the
        // chime sounds and nothing has been spoken.
        o.PreBroadcast.Play = settings::Playing::Sync;
    });
    speech.lastsMs = [](const QString&) { return 2000; };
    ride.SetSpeed(60);
    start();
    clock.advance(1000);
    ASSERT_TRUE(audio.engine.isPlaying(2)) << "the chime before the welcome";
    click(ride_names::pauseButton);
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Paused);
    EXPECT_FALSE(audio.engine.isPlaying(2));
    // Long enough for the chime to have ended and the welcome to have followed, had the pause only
    // silenced the sound.
    clock.advance(10'000);
    EXPECT_TRUE(speech.spoken().isEmpty());
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(ride.Controller().tripClockMs(), Hms(6, 59, 45));

    // And during a stop's announcement.
    click(ride_names::startButton);
    // The first text heard after going on is the one for 中町: the welcome that was stopped during
    // its chime is not made up for.
    ASSERT_TRUE(clock.advanceUntil([&] { return !speech.spoken().isEmpty(); }));
    EXPECT_EQ(speech.spoken().last(), Said(QStringLiteral("次は、中町です。")));
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(ride.Controller().tripClockMs(), Hms(7, 0, 0));
    click(ride_names::pauseButton);
    EXPECT_EQ(speech.calls.last(), QStringLiteral("stop"));
    clock.advance(10'000);
    EXPECT_EQ(row(), 2);
    // The pause neither repeats the announcement nor lets the next one begin.
    EXPECT_EQ(speech.spoken().size(), 1);
    EXPECT_EQ(ride.Controller().tripClockMs(), Hms(7, 0, 0));
}

// After a step or a reset by hand the window names the stop the panel shows,
// and "開始" goes on from that stop at its own time.
TEST_F(RideTest, AfterAHandStepOrAResetItGoesOnFromThePanelsStop) {
    writeTape();
    ride.SetSpeed(60);
    start();
    runTo(Hms(7, 0, 0));
    ASSERT_EQ(row(), 2);

    // A step by hand from 中町 to 本町, three minutes before the timetable would make it.
    forward();
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Paused);
    EXPECT_EQ(text(ride_names::nextStopLabel), QStringLiteral("本町"));
    click(ride_names::startButton);
    // The panel now names 本町 as next, so the trip's clock jumps from 7:00:00 to the time at which
    // the bus leaves the stop before it.
    EXPECT_EQ(ride.Controller().tripClockMs(), Hms(7, 3, 0)) << "the departure from 中町";
    // 60 ms of trip time is one real millisecond at this speed, the last step before the
    // departure.
    runTo(Hms(7, 6, 0) - 60);
    EXPECT_EQ(row(), 3);
    runTo(Hms(7, 6, 0));
    EXPECT_EQ(row(), 4);
    EXPECT_EQ(speech.spoken().last(), Said(QStringLiteral("次は、終点、北町です。")));

    resetFromKeypad();
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Paused);
    EXPECT_EQ(text(ride_names::nextStopLabel), QStringLiteral("駅前"));
    // The voice's log keeps growing through the test, so the count marks where the texts spoken
    // after the reset begin.
    const qsizetype said = speech.spoken().size();
    click(ride_names::startButton);
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Running);
    // Back at the first stop the trip starts over, 15 seconds before its departure, and the
    // welcome is spoken again.
    EXPECT_EQ(ride.Controller().tripClockMs(), Hms(6, 59, 45));
    EXPECT_EQ(speech.spoken().mid(said), QStringList{Said(Welcome)});
    runTo(Hms(7, 0, 0));
    EXPECT_EQ(row(), 2);
    runTo(Hms(7, 3, 0) - 60);
    EXPECT_EQ(row(), 2) << "one stop at a time";
}

TEST_F(RideTest, TheConsoleKeysWorkInTheWindowButEscapeClosesIt) {
    writeTape();
    ride.show();
    start();
    // The key goes to the ride's window but moves the console, and it counts as a step by hand, so
    // the ride pauses.
    QTest::keyClick(&ride, Qt::Key_Right);
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Paused);
    QTest::keyClick(&ride, Qt::Key_Escape);
    EXPECT_FALSE(ride.isVisible());
}

TEST_F(RideTest, WithoutATapeItPressesDataForward) {
    // The keypad does the reset also while the digit lists are in front.
    console.onEntryFrameDoubleClicked(1);
    start();
    ASSERT_TRUE(messages.shown.empty());
    // No 4tp.csv was written, so each departure is made with データ送り and the whole ride stays
    // silent.
    EXPECT_FALSE(console.RideTapeUsable());
    runTo(Hms(7, 0, 0));
    EXPECT_EQ(row(), 2);
    runTo(Hms(7, 3, 0));
    EXPECT_EQ(row(), 3);
    runTo(Hms(7, 6, 0));
    EXPECT_EQ(row(), 4);
    runTo(Hms(7, 9, 0));
    // The arrival at the terminus comes from the timetable, so the ride ends even without a
    // closing line on a tape.
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Ended);
    EXPECT_TRUE(speech.spoken().isEmpty());
}

// The ride's reset is the operator's on the keypad: a display clear let go,
// the route and section 1 keyed in. A clear pressed in during the ride locks
// stepping, and the ride waits until it is let go.
TEST_F(RideTest, ItResetsOnTheKeypadAndWaitsWhileTheConsoleLocksStepping) {
    // Leaves other values on the keypad, 04 and section 3, which the ride's reset has to replace
    // with 4 and 1.
    resetFromKeypad(QStringLiteral("04"), QStringLiteral("3"));
    auto* clear = ctl<QPushButton>(console_names::clearButton);
    // The button stays down after a click, so a second click is needed to let it go.
    QTest::mouseClick(clear, Qt::LeftButton);
    ASSERT_TRUE(clear->isChecked());
    start();
    EXPECT_FALSE(clear->isChecked());
    EXPECT_EQ(ctl<QLabel>(console_names::keypadField, 0)->text(), QStringLiteral("4"));
    EXPECT_EQ(ctl<QLabel>(console_names::keypadField, 2)->text(), QStringLiteral("1"));
    EXPECT_EQ(row(), 1);

    QTest::mouseClick(clear, Qt::LeftButton);
    runTo(Hms(7, 1, 0));
    // The 7:00:00 departure is due but cannot be made. The ride waits for it and stays Running,
    // unlike the pause that a step by hand causes.
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Running);
    EXPECT_EQ(row(), 1);
    QTest::mouseClick(clear, Qt::LeftButton);
    runTo(Hms(7, 1, 1));
    // Only the overdue departure is made up for, since the next is not due until 7:03:00.
    EXPECT_EQ(row(), 2);
}

TEST_F(RideTest, ATimetableThatDoesNotFitLeavesTheConsoleAlone) {
    const QString dia = dir.filePath(QStringLiteral("4dia.csv"));
    // Each case must end in one message and no ride. The second file also has too few stops, so
    // its message shows that the order of the times is checked before the number of stops.
    const struct {
        QString route;
        QByteArray file;
        QString message;
    } cases[] = {
        {QStringLiteral("4"), "駅前,,7:00:00\n北町,7:09:00,\n",
         QStringLiteral("時刻表の停留所の数（2）が系統 4 の停留所の数（4）と合いません。")},
        {QStringLiteral("4"), "駅前,,7:00:00\n北町,6:09:00,\n",
         QStringLiteral("時刻表ファイルの 2 行目: 時刻が前の停留所より早くなっています。\r\n") +
             QDir::toNativeSeparators(dia)},
        {QStringLiteral("5"), QByteArray(),
         QStringLiteral("時刻表ファイルがありません。\r\n") +
             QDir::toNativeSeparators(dir.filePath(QStringLiteral("5dia.csv")))},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        // An empty file stands for none: route 5 has no timetable in the folder, and the message
        // must name the path that was tried.
        if (!c.file.isEmpty()) {
            ASSERT_TRUE(testing_support::WriteFile(dia, c.file));
        }
        ride.SetRoute(c.route);
        click(ride_names::startButton);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(ride.Controller().state(), display::RideController::State::Idle);
        // The timetable is checked before anything is pressed on the console, so the route's data
        // has not been loaded.
        EXPECT_EQ(console.Fare().Data.RowCount, 0) << "no reset was made";
    }
}

// The timetable and tape that the GTFS import writes, ridden at ×60: the
// welcome at the start, each stop at its departure, the end at the terminus.
TEST_F(RideTest, AnImportedRouteRidesToItsTerminusAtSixty) {
    QTemporaryDir feed;
    // One trip with four stops that runs past midnight, its times counted on from 24:00:00. The
    // two zones give a fare of 170 within a zone and 210 from Z1 to Z2.
    const std::pair<const char*, QByteArray> files[] = {
        {"agency.txt", "agency_id,agency_name,agency_url,agency_timezone\n"
                       "A,市営バス,https://example.jp,Asia/Tokyo\n"},
        {"routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\n"
                       "R1,A,1,本線,3\n"},
        {"trips.txt", "service_id,trip_id,route_id,trip_headsign\nW,T1,R1,北町\n"},
        {"stops.txt", "stop_id,stop_name,stop_lat,stop_lon,zone_id\n"
                      "S1,駅前,35.0,139.0,Z1\nS2,中町,35.0,139.0,Z1\n"
                      "S3,本町,35.0,139.0,Z2\nS4,北町,35.0,139.0,Z2\n"},
        {"stop_times.txt", "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
                           "T1,23:58:00,23:58:00,S1,1\nT1,24:01:00,24:01:30,S2,2\n"
                           "T1,24:04:00,24:04:00,S3,3\nT1,24:07:00,24:07:00,S4,4\n"},
        {"fare_attributes.txt", "fare_id,price,currency_type,payment_method,transfers\n"
                                "F1,170,JPY,0,0\nF2,210,JPY,0,0\n"},
        {"fare_rules.txt", "fare_id,route_id,origin_id,destination_id\n"
                           "F1,R1,Z1,Z1\nF1,R1,Z2,Z2\nF2,R1,Z1,Z2\n"},
    };
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE(testing_support::WriteFile(feed.filePath(name), bytes));
    std::ostringstream out;
    std::ostringstream err;
    // The fixture's folder holds route 4 already.
    ASSERT_EQ(routecsv::gtfs::RunGtfs({QStringLiteral("import"), feed.path(), QStringLiteral("R1"),
                                       QStringLiteral("4"), dir.path(), QStringLiteral("--force")},
                                      out, err),
              0)
        << err.str();

    ride.SetSpeed(60);
    start();
    ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
    ASSERT_FALSE(speech.spoken().isEmpty());
    // Only the opening words are compared, because the importer composes the rest of the welcome
    // itself.
    EXPECT_TRUE(speech.spoken().last().startsWith(QStringLiteral("ご乗車ありがとうございます。")));
    EXPECT_EQ(row(), 1);
    // 24:01:30 is 90 seconds after midnight but has to stay later than 23:58:00, so the hours are
    // not wrapped.
    const qint64 departures[] = {Hms(23, 58, 0), Hms(24, 1, 30), Hms(24, 4, 0)};
    for (int k = 0; k < 3; ++k) {
        runTo(departures[k] - 60);
        EXPECT_EQ(row(), k + 1);
        runTo(departures[k]);
        EXPECT_EQ(row(), k + 2);
        // After the first departure, k = 0, there are two texts: the welcome and one stop. Each
        // later departure adds one.
        EXPECT_EQ(speech.spoken().size(), k + 2) << "each departure says the stop it steps to";
    }
    runTo(Hms(24, 7, 0));
    EXPECT_EQ(ride.Controller().state(), display::RideController::State::Ended);
    // The label goes on counting past midnight too and does not show 0:07:00.
    EXPECT_EQ(text(ride_names::clockLabel), QStringLiteral("24:07:00"));
}

// Here no ride has been started; the key has to close an idle window as well.
TEST_F(RideTest, EscapeClosesTheWindow) {
    ride.show();
    ASSERT_TRUE(ride.isVisible());
    QTest::keyClick(&ride, Qt::Key_Escape);
    EXPECT_FALSE(ride.isVisible());
}
