/*
 * Drives a DisplayController through its public calls and checks the DisplayModel it writes, the
 * fare state it keeps and the requests it makes of its services. Services stands in for those: it
 * records requests and, for a pause or a synchronous sound, keeps the continuation until a test
 * calls endPause or endSound, so that the state in between can be looked at. The fixture writes
 * route files into a temporary folder that the controller reaches through its options. Setting a
 * route therefore takes a reset and then endPause, which setRoute joins for tests that only need a
 * route in force.
 */
#include "display/DisplayController.h"

#include "fare/RouteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "display/SignalCount.h"
#include <vector>

using display::Channel;
using display::DisplayController;
using display::Frame;
using Direction = display::DisplayController::Direction;

namespace {

// Records what the controller asks of the sound, the tape and the boxes; a
// pause waits until the test lets it end.
class Services : public display::ControllerServices {
public:
    // One request as it was made. The continuation is kept apart in soundEnd, so a recorded Play
    // does not tell whether its sound has ended.
    struct Play {
        QString file;
        Channel channel;
        bool sync;
    };
    void play(const QString& file, Channel channel, bool sync,
              std::function<void()> then) override {
        plays.push_back({file, channel, sync});
        // A synchronous sound ends when the test says so.
        if (sync) {
            // There is one slot for a held end: a second synchronous sound started before endSound
            // would overwrite it, and the first continuation would be lost.
            soundEnd = std::move(then);
        } else if (then) {
            // Runs before play returns, so whatever the controller does after such a sound happens
            // inside this call.
            then();
        }
    }
    bool loadTape(const QString&, const QString& route, const QString&) override {
        tapeRoute = route;
        return tapeUsable;
    }
    void tapeForward(const settings::PreBroadcastSound&, std::function<void()> then) override {
        // Forward adds and back subtracts, so tapeMoves is the net move and not a count of calls:
        // two forward and one back leave 1.
        ++tapeMoves;
        tapeChimeEnds(std::move(then));
    }
    void tapeBack(const settings::PreBroadcastSound&, std::function<void()> then) override {
        --tapeMoves;
        tapeChimeEnds(std::move(then));
    }
    // A synchronous tape chime ends when the test says so.
    void tapeChimeEnds(std::function<void()> then) {
        // The tape shares soundEnd with the ordinary sounds, so endSound ends whichever of them
        // was held last.
        if (tapeChimeSync) {
            soundEnd = std::move(then);
        } else {
            then();
        }
    }
    bool tapeAsksForStep() const override { return tapeSteps; }
    void showMessage(const QString& text) override { messages.push_back(text); }
    // Keeps the pause instead of timing it. As with soundEnd there is one slot, and a later pause
    // replaces an earlier one.
    void after(int ms, std::function<void()> then) override {
        pauseMs = ms;
        pending = std::move(then);
    }
    // A fixed time, so that what is derived from the date or the hour is the same on each run.
    QDateTime now() const override { return QDateTime(QDate(2027, 1, 3), QTime(9, 30)); }
    bool lateNight() const override { return night; }
    // Empty requests are recorded too, which lets a test tell "draw no ticket" from no request at
    // all.
    void drawTicket(const std::optional<fare::TicketRequest>& t) override {
        tickets.push_back(t);
    }

    void endPause() {
        // The slot is emptied before the continuation runs, because that may start another pause,
        // which clearing afterwards would wipe out. The explicit nullptr is needed: a moved-from
        // std::function is left in an unspecified state, and a test reads pending to see that no
        // pause is waiting.
        auto then = std::move(pending);
        pending = nullptr;
        ASSERT_TRUE(then);
        then();
    }
    void endSound() {
        // Same order as in endPause. The end of one chime can release a waiting step whose own
        // chime fills soundEnd again before then() returns.
        auto then = std::move(soundEnd);
        soundEnd = nullptr;
        ASSERT_TRUE(then);
        then();
    }

    std::vector<Play> plays;
    std::vector<QString> messages;
    std::vector<std::optional<fare::TicketRequest>> tickets;
    QString tapeRoute;
    bool tapeUsable = false;
    bool tapeSteps = false;
    bool tapeChimeSync = false;
    bool night = false;
    int tapeMoves = 0;
    int pauseMs = 0;
    std::function<void()> pending;
    std::function<void()> soundEnd;
};

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings::Options o;
        o.FareDataFolder = dir.path();
        o.RouteSetSound = QStringLiteral("route.wav");
        o.Step.File = QStringLiteral("step.wav");
        o.StopName.PrefixMode = 1;
        // Taking options stores them and applying shows them. Both are needed here; the colour
        // test below relies on the difference.
        controller.takeOptions(o);
        controller.applyOptions();
    }
    // A route of `rows` stops: stop r charges 100 * r + column.
    void writeRoute(const QString& name, int rows) {
        std::vector<FareRow> table;
        table.resize(size_t(rows));
        for (int r = 1; r <= rows; ++r) {
            FareRow& row = table[size_t(r - 1)];
            row.StopName = QStringLiteral("停留所%1").arg(r);
            row.TicketNumber = int16_t(r);
            // Columns count from 1. Column 7 of stop 2 charges 207, so a frame's value tells both
            // the stop and the column it came from. Keep the routes short: from stop 328 on the
            // fare no longer fits int16_t.
            for (int c = 1; c <= FareColumnCount; ++c) {
                row.Fares[size_t(c)] = int16_t(100 * r + c);
            }
        }
        QByteArray bytes;
        ASSERT_TRUE(RouteFile::Serialize(table, bytes));
        QFile f(dir.filePath(name + QStringLiteral(".hy3")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes are sure to be on disk only once f is closed at the end of this function, so a
        // reset must come after it has returned.
        f.write(bytes);
    }
    // Works only for a route that can be read: a failed reset starts no pause, and endPause then
    // fails the test.
    void setRoute(const QString& route, const QString& section) {
        controller.reset(route, section);
        services.endPause();
    }

    QTemporaryDir dir;
    display::DisplayModel model;
    Services services;
    // Built from model and services, so it has to stay declared after them: members are
    // constructed in this order and destroyed in reverse.
    DisplayController controller{model, services};
};

} // namespace

TEST_F(ControllerTest, ResetShowsTheNoticeAndLampTestThenTheFirstStopAfterThePause) {
    writeRoute(QStringLiteral("12"), 5);
    SignalCount finished(&controller, &DisplayController::resetFinished);
    // The leading zeros are dropped before the lookup: 00012 finds the file 12.hy3 and the tape is
    // asked for route 12. Section 3 makes row 3 the current one at once, before the pause has
    // ended.
    controller.reset(QStringLiteral("00012"), QStringLiteral("3"));

    ASSERT_EQ(services.plays.size(), 1u);
    EXPECT_EQ(services.plays[0].file, QStringLiteral("route.wav"));
    EXPECT_EQ(services.plays[0].channel, Channel::S1);
    EXPECT_EQ(services.tapeRoute, QStringLiteral("12"));
    // During the pause: the notice without "次は", every segment lit.
    EXPECT_TRUE(controller.resetting());
    EXPECT_EQ(services.pauseMs, 3000);
    EXPECT_EQ(model.strip(), (display::Strip{QStringLiteral("系統選別中"), 0, 1}));
    EXPECT_TRUE(model.lampTest());
    EXPECT_EQ(finished.count, 0);
    EXPECT_TRUE(controller.busy());
    // A step pressed meanwhile waits for the pause.
    controller.step(Direction::Forward);
    EXPECT_EQ(services.plays.size(), 1u);
    EXPECT_EQ(controller.fare().ShownRow(), 3);

    // The step that waited runs inside this call, which is why the row is already 4 below.
    services.endPause();
    EXPECT_FALSE(controller.resetting());
    EXPECT_FALSE(controller.busy());
    EXPECT_TRUE(controller.routeSet());
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(controller.fare().ShownRow(), 4);
    // Back to stop 3, the section the route was set at, to look at its frames.
    controller.step(Direction::Back);
    // Frames before the section show 0, from it the fares of stop 3; the
    // first stop of a route carries no prefix.
    EXPECT_EQ(model.frame(2), Frame::Of(0));
    // Frame 3 is 100 * 3 + 3 and frame 24 is 100 * 3 + 24. Frame 2 lies before section 3 and so
    // shows 0 instead of 302.
    EXPECT_EQ(model.frame(3), Frame::Of(303));
    EXPECT_EQ(model.frame(24), Frame::Of(324));
    EXPECT_EQ(model.strip(), (display::Strip{QStringLiteral("停留所3"), 1, 1}));
    EXPECT_EQ(controller.fare().CurrentSection, 3);
}

TEST_F(ControllerTest, SynchronousChimeChangesTheStopAfterItAndPressesWaitInOrder) {
    writeRoute(QStringLiteral("1"), 5);
    settings::Options o = controller.options();
    // The step chime now holds the controller until endSound, where the fixture's options let it
    // end at once.
    o.Step.Play = settings::Playing::Sync;
    controller.takeOptions(o);
    controller.applyOptions();
    setRoute(QStringLiteral("1"), QStringLiteral("1"));
    controller.step(Direction::Forward);
    // The chime plays; the panel still shows the first stop.
    EXPECT_TRUE(controller.busy());
    EXPECT_EQ(model.strip().name, QStringLiteral("停留所1"));
    controller.step(Direction::Forward);
    // A clear waits in the same queue as the steps, so it must not overtake the step pressed
    // before it.
    controller.setCleared(true);
    EXPECT_FALSE(model.cleared());
    services.endSound();
    // The stop came, then the second step's chime holds again.
    EXPECT_EQ(model.strip().name, QStringLiteral("停留所2"));
    EXPECT_TRUE(controller.busy());
    EXPECT_FALSE(model.cleared());
    // The second end shows stop 3 and then lets the clear through. The row stays 3, since clearing
    // does not move the route.
    services.endSound();
    EXPECT_FALSE(controller.busy());
    EXPECT_EQ(controller.fare().ShownRow(), 3);
    EXPECT_TRUE(model.cleared());
}

TEST_F(ControllerTest, FailedResetShowsTheBoxAndKeepsTheRouteInForce) {
    writeRoute(QStringLiteral("1"), 3);
    setRoute(QStringLiteral("1"), QStringLiteral("1"));
    // The folder holds no file for route 99. The failure is reported before a pause begins, so
    // there is nothing to end afterwards.
    controller.reset(QStringLiteral("99"), QStringLiteral("1"));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_FALSE(services.pending);
    EXPECT_FALSE(controller.resetting());
    // The failed reset leaves routeSet false, while the strip and the frames go on showing stop 1
    // of the earlier route.
    EXPECT_FALSE(controller.routeSet());
    EXPECT_EQ(model.strip().name, QStringLiteral("停留所1"));
    EXPECT_EQ(model.frame(1), Frame::Of(101));
}

TEST_F(ControllerTest, StepsMoveOneStopWithTheirChimeAndStopAtEitherEnd) {
    writeRoute(QStringLiteral("1"), 3);
    setRoute(QStringLiteral("1"), QStringLiteral("1"));
    services.plays.clear();
    // The presses build on one another, starting from stop 1. Back at stop 1 and forward at stop 3
    // change nothing and must stay silent, so a chime always means that the stop has changed.
    const struct {
        Direction d;
        int row;
        bool chime;
    } steps[] = {{Direction::Back, 1, false},   {Direction::Forward, 2, true},
                 {Direction::Forward, 3, true}, {Direction::Forward, 3, false},
                 {Direction::Back, 2, true}};
    for (const auto& s : steps) {
        const size_t before = services.plays.size();
        controller.step(s.d);
        EXPECT_EQ(controller.fare().ShownRow(), s.row);
        // Compared with the count taken just before the press, so the chimes of earlier presses do
        // not matter.
        EXPECT_EQ(services.plays.size(), before + (s.chime ? 1 : 0));
        EXPECT_EQ(model.frame(1), Frame::Of(100 * s.row + 1));
    }
    EXPECT_EQ(services.plays.back().channel, Channel::S2);
    EXPECT_FALSE(services.plays.back().sync);
    EXPECT_EQ(model.strip(), (display::Strip{QStringLiteral("停留所2"), 1, 1}));
}

TEST_F(ControllerTest, LateNightDoublesTheFaresAtTheNextStop) {
    writeRoute(QStringLiteral("1"), 3);
    setRoute(QStringLiteral("1"), QStringLiteral("1"));
    // Set only after the route is shown, so the doubling has to be worked out at the step: column
    // 1 of stop 2 goes from 201 to 402.
    services.night = true;
    controller.step(Direction::Forward);
    EXPECT_EQ(model.frame(1), Frame::Of(2 * 201));
}

TEST_F(ControllerTest, ClearBlanksTheDisplayAndReleasingItShowsTheStopAgain) {
    writeRoute(QStringLiteral("1"), 3);
    setRoute(QStringLiteral("1"), QStringLiteral("1"));
    controller.step(Direction::Forward);
    // Blanks the strip, the frames and the clock, but the controller keeps its place on the route,
    // from which the release below brings back stop 2 and its 207 in frame 7.
    controller.setCleared(true);
    EXPECT_TRUE(model.cleared());
    EXPECT_TRUE(model.strip().name.isEmpty());
    EXPECT_EQ(model.frame(7).kind, Frame::Kind::Blank);
    EXPECT_FALSE(model.clock().hours.has_value());
    controller.setCleared(false);
    EXPECT_FALSE(model.cleared());
    EXPECT_EQ(model.frame(7), Frame::Of(207));
    EXPECT_EQ(model.strip().name, QStringLiteral("停留所2"));
}

TEST_F(ControllerTest, TapeStepsTheDisplayOnlyWhenItsEntryAsks) {
    writeRoute(QStringLiteral("1"), 3);
    setRoute(QStringLiteral("1"), QStringLiteral("1"));
    // With tapeSteps false the tape moves alone and the row stays where it was.
    controller.tapeForward();
    EXPECT_EQ(services.tapeMoves, 1);
    EXPECT_EQ(controller.fare().ShownRow(), 1);
    services.tapeSteps = true;
    controller.tapeForward();
    EXPECT_EQ(controller.fare().ShownRow(), 2);
    controller.tapeBack();
    // Two moves forward and one back: 1 + 1 - 1.
    EXPECT_EQ(services.tapeMoves, 1);
    EXPECT_EQ(controller.fare().ShownRow(), 1);
}

TEST_F(ControllerTest, SynchronousTapeChimeHoldsPressesUntilTheStepItsEntryAsksForHasShown) {
    writeRoute(QStringLiteral("1"), 4);
    settings::Options o = controller.options();
    o.Step.Play = settings::Playing::Sync;
    controller.takeOptions(o);
    controller.applyOptions();
    setRoute(QStringLiteral("1"), QStringLiteral("1"));
    // Two kinds of chime hold in this test, the tape's and the step's. One tape move and one
    // pressed step therefore need three calls of endSound: tape chime, chime of the step to stop
    // 2, chime of the step to stop 3.
    services.tapeChimeSync = true;
    services.tapeSteps = true;
    controller.tapeForward();
    controller.step(Direction::Forward);
    EXPECT_TRUE(controller.busy());
    // Counts the presses held back and not the tape move under way.
    EXPECT_EQ(controller.waiting(), 1);
    EXPECT_EQ(controller.fare().ShownRow(), 1);
    // The tape's chime ends: its step plays its own chime, still holding.
    services.endSound();
    EXPECT_EQ(controller.fare().ShownRow(), 2);
    // The fare state moves to row 2 when the step begins, while the strip follows only after the
    // chime. In between the two differ.
    EXPECT_EQ(model.strip().name, QStringLiteral("停留所1"));
    EXPECT_TRUE(controller.busy());
    services.endSound();
    EXPECT_EQ(model.strip().name, QStringLiteral("停留所2"));
    // Then the step pressed meanwhile, with its chime.
    EXPECT_EQ(controller.fare().ShownRow(), 3);
    services.endSound();
    EXPECT_FALSE(controller.busy());
    EXPECT_EQ(controller.waiting(), 0);
    EXPECT_EQ(model.strip().name, QStringLiteral("停留所3"));
}

TEST_F(ControllerTest, UnsetRouteShowsUntilTheNextStepAndLeavesTheRouteSet) {
    writeRoute(QStringLiteral("1"), 3);
    setRoute(QStringLiteral("1"), QStringLiteral("1"));
    std::vector<FareRow> rows(2);
    rows[0].StopName = QStringLiteral("甲");
    rows[1].StopName = QStringLiteral("乙");
    rows[1].Fares[1] = 450;
    // n counts from 1 within rows, so 0 and 3 fall outside the two rows and are refused. The valid
    // 2 stands last, because the checks after the loop look at the stop it leaves on the display.
    const struct {
        int n;
        bool shown;
    } cases[] = {{0, false}, {3, false}, {2, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(controller.showUnsetRoute(QStringLiteral("8"), rows, c.n), c.shown) << c.n;
    }
    EXPECT_EQ(model.strip().name, QStringLiteral("乙"));
    EXPECT_EQ(model.frame(1), Frame::Of(450));
    EXPECT_EQ(controller.fare().CurrentRoute, QStringLiteral("1"));
    // The shown row was never part of the set route, so this step counts from stop 1 of route 1
    // and lands on stop 2.
    controller.step(Direction::Forward);
    EXPECT_EQ(model.strip().name, QStringLiteral("停留所2"));
    controller.setCleared(true);
    // Row 1 is valid, yet it is refused while the display is cleared, and the strip stays blank.
    EXPECT_FALSE(controller.showUnsetRoute(QStringLiteral("8"), rows, 1));
    EXPECT_TRUE(model.strip().name.isEmpty());
}

TEST_F(ControllerTest, BacklightAndOptionsGiveTheLabelsTheirColour) {
    settings::Options o = controller.options();
    // One colour for each backlight state, by index: On2 takes the third, index 2, which is the
    // one changed further down.
    o.TicketNumberColor = {settings::White, settings::Color::Rgb(0, 0, 255),
                           settings::Color::Rgb(0, 255, 0)};
    o.AutoTicketNumbers = false;
    o.TicketNumberStyle = 3;
    controller.takeOptions(o);
    controller.applyOptions();
    EXPECT_FALSE(model.labels().visible);
    EXPECT_EQ(model.labelText(1), QStringLiteral("な し"));
    controller.setBacklight(settings::Backlight::On2);
    EXPECT_EQ(model.backlight(), settings::Backlight::On2);
    EXPECT_EQ(model.labels().color, settings::Color::Rgb(0, 255, 0));
    o.TicketNumberColor[2] = settings::Black;
    controller.takeOptions(o);
    controller.applyOptions();
    EXPECT_EQ(model.labels().color, settings::Black);
    EXPECT_EQ(model.digitColors().lit, o.DigitForeColor);
    // Options only taken wait for whoever shows them.
    o.TicketNumberColor[2] = settings::White;
    o.AutoTicketNumbers = true;
    controller.takeOptions(o);
    EXPECT_FALSE(model.labels().visible);
    // The backlight is already On2, but the call still has to colour the labels from the options
    // taken since. Treating the same state as no change would leave them black.
    controller.setBacklight(settings::Backlight::On2);
    EXPECT_EQ(model.labels().color, settings::White);
    // A state outside the switch blackens the labels only.
    controller.setBacklight(settings::Backlight(3));
    EXPECT_EQ(model.labels().color, settings::Black);
    EXPECT_EQ(model.backlight(), settings::Backlight::On2);
}

TEST_F(ControllerTest, TicketIsDrawnAtEachStopWhileThePreviewIsInUse) {
    writeRoute(QStringLiteral("7"), 3);
    settings::Options o = controller.options();
    o.UseTicketPreview = true;
    o.TicketPluginPath = QStringLiteral("/plug/a.4SP");
    controller.takeOptions(o);
    controller.applyOptions();
    setRoute(QStringLiteral("7"), QStringLiteral("1"));
    controller.step(Direction::Forward);
    // One request from setting the route at stop 1 and one from the step to stop 2.
    ASSERT_EQ(services.tickets.size(), 2u);
    ASSERT_TRUE(services.tickets[1].has_value());
    EXPECT_EQ(services.tickets[1]->StopName, QStringLiteral("停留所2"));
    EXPECT_EQ(services.tickets[1]->Route, 7);
    o.UseTicketPreview = false;
    controller.takeOptions(o);
    controller.applyOptions();
    controller.step(Direction::Forward);
    // Switching the preview off has to send an empty request. Without one, the last ticket
    // recorded would still be that of stop 2.
    EXPECT_FALSE(services.tickets.back().has_value());
}
