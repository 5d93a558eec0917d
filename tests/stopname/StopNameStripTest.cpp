/*
 * Checks the strip's layout, scrolling and painting against pictures and positions worked out
 * independently here. A fixture drives the strip with a virtual clock, so a position can be asked
 * for at an exact millisecond; the parameterised suites build on it for layouts, step sizes and
 * frame timing. The scroll is modelled as one step a millisecond, and the frames and paints must
 * show the position those steps lead to. One test leaves the virtual clock out and runs on real
 * timers and a real window, and the last one feeds latencies straight to FramePacing.
 */
#include "StripTesting.h"
#include "stopname/StopNameStrip.h"
#include "stopname/GlyphText.h"
#include "stopname/ScrollTimer.h"
#include "support/Fakes.h"

#include "platform/Bgr.h"

#include <QEventLoop>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace strip_testing;

namespace {

class StopNameStripTest : public ::testing::Test {
protected:
    // The dots the strip should carry: the prefix, if on, then each unit.
    QImage expected(int width, const std::vector<std::pair<int, QString>>& units) const {
        // Unit positions are given in pixels from the strip's left edge and already allow for the
        // prefix, whose two cells fill pixels 0 to 107. The prefix mode and the colours are read
        // from the strip, so they must be set before this is called.
        std::vector<Cell> cells;
        if (strip.PrefixMode() != 0) {
            const PrefixDots p = PrefixGlyphs(strip.PrefixMode());
            cells.push_back({0, p.tsugi, strip.PrefixColor()});
            cells.push_back({54, p.ha, strip.PrefixColor()});
        }
        for (const auto& [x, unit] : units) {
            cells.push_back({x, GlyphDots(unit), strip.ForeColor()});
        }
        return ExpectedStrip(width, 56, strip.BackColor(), cells);
    }
    // Lets ms pass on the scroll clock and reads the left edge it leads to.
    double leftAfter(long long ms) {
        // Advancing the clock may end between two frames, with the strip still at the last frame's
        // position. UpdateScroll brings it up to the present, so the result does not depend on
        // when a frame fell.
        timers.advance(ms);
        strip.UpdateScroll();
        return strip.StripLeft();
    }
    bool blank() const {
        // Compares at the width the strip has now, because blanking a scrolling name leaves its
        // long strip in place.
        return strip.Band->Image() ==
               ExpectedStrip(strip.Band->width(), 56, strip.BackColor(), {});
    }

    // Declared ahead of the strip so that it is constructed before it and outlives it.
    VirtualScrollTimers timers;
    StopNameStrip strip;
};

} // namespace

TEST_F(StopNameStripTest, NewInstanceHasTheDesignValues) {
    EXPECT_EQ(strip.BackColor(), 0x404040u);
    EXPECT_EQ(strip.Viewport->BackColor(), 0x404040u);
    EXPECT_EQ(strip.ForeColor(), 0x80C0FFu);
    EXPECT_EQ(strip.Speed(), 5);
    EXPECT_EQ(strip.ScrollStartWait(), 1500);
    EXPECT_EQ(strip.Mode(), 0);
    EXPECT_EQ(strip.Appearance(), 1);
    EXPECT_EQ(strip.FontMode(), 0);
    EXPECT_FALSE(strip.FontBold());
    EXPECT_EQ(strip.PrefixMode(), 0);
    EXPECT_EQ(strip.PrefixColor(), 0x79B9FFu);
    EXPECT_EQ(strip.PrefixFontMode(), 0);
    EXPECT_FALSE(strip.PrefixBold());
    EXPECT_TRUE(strip.StopScroll());

    EXPECT_EQ(strip.size(), QSize(432, 56));
    // The viewport is two pixels taller than the strip, and the band starts one pixel above it, so
    // the band's top row is cut off. That -1 comes back in the position checks below. The scratch
    // area begins at 443, to the right of the strip's 432 pixels.
    EXPECT_EQ(strip.Viewport->geometry(), QRect(0, 0, 432, 58));
    EXPECT_EQ(strip.Band->geometry(), QRect(0, -1, 432, 56));
    EXPECT_EQ(strip.GlyphScratch->geometry(), QRect(443, 12, 18, 18));
}

TEST_F(StopNameStripTest, SettersReportThePropertyAndLimitThePrefixMode) {
    QSignalSpy changed(&strip, &StopNameStrip::PropertyChanged);
    strip.setPrefixMode(2);
    EXPECT_EQ(strip.PrefixMode(), 2);
    // A mode outside 0 to 2 becomes 0 and is not clamped to the nearest: 3 does not turn into 2.
    // Speed has no such limit and keeps -3.
    strip.setPrefixMode(3);
    EXPECT_EQ(strip.PrefixMode(), 0);
    strip.setPrefixMode(1);
    strip.setPrefixMode(-1);
    EXPECT_EQ(strip.PrefixMode(), 0);
    strip.setSpeed(-3);
    EXPECT_EQ(strip.Speed(), -3);
    // Four prefix changes and one speed change: a value that was replaced by 0 is reported too.
    ASSERT_EQ(changed.count(), 5);
    EXPECT_EQ(changed.last().at(0).toString(), QStringLiteral("Speed"));
}

namespace {
// One name with the cells it should fill: units holds the left pixel of each cell and its text,
// width that of the whole strip, which is more than the window's 432 when the name scrolls. The
// label becomes part of the test's name, so it must be unique and made of letters and digits.
struct LayoutCase {
    const char* label;
    QString name;
    int16_t tsugiwa;
    std::vector<std::pair<int, QString>> units;
    int width;
    bool scrolls;
};
// GoogleTest finds this by the argument's type; without it a failure would print the bytes of the
// struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.label;
}
class Layout : public StopNameStripTest, public ::testing::WithParamInterface<LayoutCase> {};

// One unit per character, each `pitch` pixels after the last: start 135 and pitch 108 put two
// characters at 135 and 243. It takes one UTF-16 unit at a time, so it suits only full-width
// characters of the basic plane, which have a cell to themselves.
std::vector<std::pair<int, QString>> row(const QString& chars, int start, int pitch) {
    std::vector<std::pair<int, QString>> units;
    for (qsizetype k = 0; k < chars.size(); ++k) {
        units.emplace_back(start + pitch * int(k), chars.mid(k, 1));
    }
    return units;
}

// Eight cells of 54 pixels fill the 432 of the window exactly, so Eight still stands; Nine makes a
// strip of 486 and scrolls, which is why the scroll tests use it.
const QString Eight = QStringLiteral("あいうえおかきく");
const QString Nine = QStringLiteral("あいうえおかきくけ");
} // namespace

// The prefix mode is set first, since it decides how much room the name has. The scrolling cases
// are found at exactly 432 because the default speed of 5 gives a first step of 5 / 200 = 0 whole
// pixels.
TEST_P(Layout, DrawsEachUnitInItsCell) {
    const LayoutCase& c = GetParam();
    strip.setPrefixMode(c.tsugiwa);
    strip.SetStopName(c.name);

    EXPECT_EQ(strip.Band->width(), c.width);
    EXPECT_TRUE(strip.Band->Image() == expected(c.width, c.units));
    EXPECT_EQ(strip.isScrolling(), c.scrolls);
    EXPECT_EQ(strip.StopScroll(), !c.scrolls);
    // A long name enters from the right edge; a short one stands.
    EXPECT_EQ(strip.Band->pos(), QPoint(c.scrolls ? 432 : 0, -1));
}

// Short names are spread out and roughly centred: two characters at 135 and 243 leave 135 pixels
// free on both sides. The more characters, the tighter the pitch, down to 54, where cells touch.
// The prefix takes two of the eight cells, so six characters still stand behind it, while seven
// need 108 + 7 * 54 = 486 pixels and scroll.
INSTANTIATE_TEST_SUITE_P(Names, Layout,
                         ::
                             testing::Values(LayoutCase{"routeSelection",
                                                        QStringLiteral("系統選別中"), 0,
                                                        row(QStringLiteral("系統選別中"), 27, 81),
                                                        432, false},
                                             LayoutCase{"routeSelectionBehindPrefix",
                                                        QStringLiteral("系統選別中"), 1,
                                                        row(QStringLiteral("系統選別中"), 135, 54),
                                                        432, false},
                                             LayoutCase{"one",
                                                        QStringLiteral("駅"),
                                                        0,
                                                        {{188, QStringLiteral("駅")}},
                                                        432,
                                                        false},
                                             LayoutCase{"oneBehindPrefix",
                                                        QStringLiteral("駅"),
                                                        2,
                                                        {{242, QStringLiteral("駅")}},
                                                        432,
                                                        false},
                                             LayoutCase{"twoHalfWidthShareACell",
                                                        QStringLiteral("AB"),
                                                        0,
                                                        {{188, QStringLiteral("AB")}},
                                                        432,
                                                        false},
                                             LayoutCase{"two", QStringLiteral("上野"), 0,
                                                        row(QStringLiteral("上野"), 135, 108), 432,
                                                        false},
                                             LayoutCase{"twoBehindPrefix", QStringLiteral("上野"),
                                                        1, row(QStringLiteral("上野"), 188, 108),
                                                        432, false},
                                             LayoutCase{"three", QStringLiteral("上野駅"), 0,
                                                        row(QStringLiteral("上野駅"), 81, 108), 432,
                                                        false},
                                             LayoutCase{"threeBehindPrefix",
                                                        QStringLiteral("上野駅"), 1,
                                                        row(QStringLiteral("上野駅"), 162, 81), 432,
                                                        false},
                                             LayoutCase{"four", QStringLiteral("東京駅前"), 0,
                                                        row(QStringLiteral("東京駅前"), 67, 81),
                                                        432, false},
                                             LayoutCase{"fourBehindPrefix",
                                                        QStringLiteral("東京駅前"), 1,
                                                        row(QStringLiteral("東京駅前"), 135, 72),
                                                        432, false},
                                             LayoutCase{"six", QStringLiteral("あいうえおか"), 0,
                                                        row(QStringLiteral("あいうえおか"), 21, 66),
                                                        432, false},
                                             LayoutCase{
                                                 "sixFillBehindPrefix",
                                                 QStringLiteral("あいうえおか"), 1,
                                                 row(QStringLiteral("あいうえおか"), 108, 54), 432,
                                                 false},
                                             LayoutCase{
                                                 "seven", QStringLiteral("あいうえおかき"), 0,
                                                 row(QStringLiteral("あいうえおかき"), 18, 57), 432,
                                                 false},
                                             LayoutCase{
                                                 "sevenScrollBehindPrefix",
                                                 QStringLiteral("あいうえおかき"), 1,
                                                 row(QStringLiteral("あいうえおかき"), 108, 54),
                                                 486, true},
                                             LayoutCase{"eightStand", Eight, 0,
                                                        row(Eight, 0, 54), 432, false},
                                             LayoutCase{"eightScrollBehindPrefix", Eight,
                                                        2, row(Eight, 108, 54), 540, true},
                                             LayoutCase{"nineScroll", Nine,
                                                        0, row(Nine, 0, 54), 486, true},
                                             // A trailing half-width character takes a cell of its
                                             // own.
                                             LayoutCase{
                                                 "oddBytes", QStringLiteral("ABC"), 0, {{135, QStringLiteral("AB")}, {243, QStringLiteral("C")}}, 432, false},
                                             LayoutCase{
                                                 "eightAndAHalfScroll", Eight + QStringLiteral("A"), 0,
                                                 [] {
                                                     // Eight full cells end at 432, and the half-width A
                                                     // opens a ninth there. Half a cell of text thus
                                                     // costs a whole one, and the strip is 486 wide and
                                                     // scrolls.
                                                     auto u = row(Eight, 0, 54);
                                                     u.emplace_back(432, QStringLiteral("A"));
                                                     return u;
                                                 }(),
                                                 486, true},
                                             // A full-width character after an odd number of
                                             // half-width ones is not split between cells.
                                             LayoutCase{"halfWidthBeforeFullWidth",
                                                        QStringLiteral("1丁目"),
                                                        0,
                                                        {{81, QStringLiteral("1")},
                                                         {189, QStringLiteral("丁")},
                                                         {297, QStringLiteral("目")}},
                                                        432,
                                                        false}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(StopNameStripTest, UnitsNeverSplitACharacter) {
    // Two neighbouring half-width characters share a unit, half-width kana included, and a
    // full-width one is a unit alone. The pairing starts afresh after each full-width character,
    // so C pairs with D and not with the B before 駅.
    EXPECT_EQ(stopname::GlyphUnits(QStringLiteral("AB駅CDEｱ")),
              QStringList({"AB", "駅", "CD", "Eｱ"}));
    EXPECT_EQ(stopname::GlyphUnits(QStringLiteral("A駅")), QStringList({"A", "駅"}));
    EXPECT_EQ(stopname::GlyphUnits(QString()), QStringList());
}

namespace {
// firstLeft is where the strip stands as soon as the name is set, perStep what each later
// millisecond takes off. Speed 199 gives 199 / 200 = 0 whole and 0.995 exact, so 432 and 0.995;
// speed 200 gives 1 and 1.0, so 431 and 2.
struct StepCase {
    int16_t speed;
    double firstLeft;
    double perStep;
};
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "Speed " << c.speed;
}
class Steps : public StopNameStripTest, public ::testing::WithParamInterface<StepCase> {};
} // namespace

TEST_P(Steps, MoveByTheWholeAndTheExactQuotient) {
    const StepCase& c = GetParam();
    strip.setSpeed(c.speed);
    strip.SetStopName(Nine);
    EXPECT_DOUBLE_EQ(strip.StripLeft(), c.firstLeft);
    // The expected value is worked out from the start each time, so an error that builds up from
    // step to step shows. StripLeft keeps the fraction, while the band stands on a whole pixel no
    // more than half a pixel away.
    for (int k = 1; k <= 40; ++k) {
        const double left = c.firstLeft - c.perStep * k;
        ASSERT_NEAR(leftAfter(1), left, 1e-9) << "step " << k;
        ASSERT_NEAR(strip.Band->x(), left, 0.5 + 1e-9) << "step " << k;
    }
    // Setting the name already ran the first step, so 40 ms later there have been 41.
    EXPECT_EQ(strip.ScrollSteps(), 41);
}

INSTANTIATE_TEST_SUITE_P(Speeds, Steps,
                         ::testing::Values(StepCase{5, 432, 0.025}, StepCase{199, 432, 0.995},
                                           StepCase{200, 431, 2.0}, StepCase{1000, 427, 10}));

TEST_F(StopNameStripTest, SpeedZeroBecomesOneWhenAScrollStarts) {
    strip.setSpeed(0);
    strip.SetStopName(QStringLiteral("あ"));
    // A short name does not scroll and leaves the 0 as it is; the correction waits for a name that
    // has to move. At speed 1 a step takes 0 whole and 0.005 exact, so 100 ms move the strip by
    // half a pixel.
    EXPECT_EQ(strip.Speed(), 0);
    strip.SetStopName(Nine);
    EXPECT_EQ(strip.Speed(), 1);
    EXPECT_NEAR(leftAfter(100), 431.5, 1e-9);
}

TEST_F(StopNameStripTest, PassesRepeatWithThePauseBeyondTheRightEdge) {
    // 20 pixels a step: 10 whole and 10 exact.
    strip.setSpeed(2000);
    // The pause is set before the name so that it is in force when the first pass ends.
    strip.setScrollStartWait(300);
    strip.SetStopName(Nine);
    ASSERT_EQ(strip.StripLeft(), 422);
    // 422 - 900 = -478, still 8 pixels short of having left. One more step of 20 gives -498, past
    // -486, and the strip goes back to 432.
    EXPECT_EQ(leftAfter(45), 422 - 20 * 45);
    // Past -486: the strip waits hidden for the next pass.
    EXPECT_EQ(leftAfter(1), 432);
    EXPECT_EQ(leftAfter(299), 432);
    EXPECT_EQ(strip.Band->x(), 432);
    strip.setScrollStartWait(50);
    // The second pass begins at 412 and not at 422 like the first: the exact part of the step that
    // ended the pass is still taken from 432, and the whole part follows when the pause is over.
    // From there 45 steps lead to -488, so this pass is one step shorter.
    EXPECT_EQ(leftAfter(1), 412);
    EXPECT_EQ(leftAfter(45), 432);
    // The new pause applies from the next pass on.
    EXPECT_EQ(leftAfter(49), 432);
    EXPECT_EQ(leftAfter(1), 412);
    EXPECT_TRUE(strip.isScrolling());
    EXPECT_TRUE(strip.Band->Image() == expected(486, row(Nine, 0, 54)));
}

namespace {
// Where the scroll's loop puts the strip's left edge: a step every
// millisecond that takes Speed ÷ 200 and then Speed / 200, and once the
// strip has left on the left, the pause beyond the right edge. One entry per
// step, with its time from the start of the scroll.
struct DueStep {
    // Milliseconds from the start of the scroll, with the first step at 0.
    long long at;
    double left;
};
std::vector<DueStep> DueSteps(int16_t speed, int wait, int stripWidth, long long until) {
    std::vector<DueStep> steps;
    double p = 432;
    for (long long t = 0; t <= until;) {
        // Integer division on purpose, unlike the 200.0 at the end of the loop: at speed 40 this
        // takes nothing, and the other 0.2.
        p -= speed / 200;
        double left = p;
        long long next = t + 1;
        // Reaching -stripWidth exactly counts as having left. The next step then comes after the
        // pause instead of after 1 ms.
        if (left <= -stripWidth) {
            left = p = 432;
            next = t + wait;
        }
        steps.push_back({t, left});
        t = next;
        // Taken after the position is recorded, so it shows only in the next step, and taken after
        // a return to 432 as well. Moving it up would shift the first position of each pass.
        p -= speed / 200.0;
    }
    return steps;
}

struct FrameCase {
    int16_t speed;
    bool vsync;
};
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << "Speed " << c.speed << (c.vsync ? ", vsync" : ", no vsync");
}
class Frames : public StopNameStripTest, public ::testing::WithParamInterface<FrameCase> {};
} // namespace

TEST_P(Frames, EachFrameShowsThePositionDueAtItsTime) {
    const FrameCase& c = GetParam();
    // The two refresh times bound the frames allowed below: a run of 1500 ms may have 1500 / 16 +
    // 1 = 94 of them with vsync, and 1500 / 17 + 1 = 89 without.
    timers.refreshMs = c.vsync ? 16 : 17;
    timers.vsync = c.vsync;
    strip.setSpeed(c.speed);
    strip.setScrollStartWait(100);
    // Read before the name is set, because the first step runs inside SetStopName and is time 0 of
    // the model.
    const long long t0 = timers.now;
    strip.SetStopName(Nine);

    struct Shown {
        long long at;
        int x;
        long long steps;
    };
    std::vector<Shown> shown;
    timers.onFrame = [&] {
        shown.push_back({timers.now - t0, strip.Band->x(), strip.ScrollSteps()});
    };
    constexpr long long run = 1500;
    timers.advance(run);

    const std::vector<DueStep> due = DueSteps(c.speed, 100, 486, run);
    // Counts the steps due up to and including t. The step at 0 is due at any frame, so the count
    // is at least 1 and the index n - 1 used below is valid.
    auto stepsBy = [&](long long t) {
        return std::upper_bound(due.begin(), due.end(), t,
                                [](long long at, const DueStep& s) { return at < s.at; }) -
               due.begin();
    };
    // With fewer than two frames the loops below would have next to nothing to check and could
    // pass.
    ASSERT_GE(shown.size(), 2u);
    for (const Shown& f : shown) {
        const auto n = stepsBy(f.at);
        // Every step due ran, once, and the strip stands where the last left it.
        ASSERT_EQ(f.steps, n) << "frame at " << f.at << " ms";
        ASSERT_EQ(f.x, std::lround(due[std::size_t(n - 1)].left)) << "frame at " << f.at << " ms";
    }

    // No more frames than the screen shows.
    EXPECT_LE(timers.frames, run / timers.refreshMs + 1);
    // Every move of the picture is on screen by the next refresh.
    for (std::size_t k = 1; k < due.size(); ++k) {
        const long long at = due[k].at;
        // Two kinds of step are passed over: those that leave the rounded pixel unchanged, as most
        // do at speed 5, where a pixel takes 40 steps, and those too near the end of the run for
        // their frame to fall inside it. With a refresh of 16 ms the last move checked is at 1482.
        if (std::lround(due[k].left) == std::lround(due[k - 1].left) ||
            at > run - timers.refreshMs - 2) {
            continue;
        }
        const auto next =
            std::find_if(shown.begin(), shown.end(), [&](const Shown& f) { return f.at >= at; });
        // Checked before `next` is read: with no later frame it would be the end of the list.
        ASSERT_NE(next, shown.end());
        ASSERT_LE(next->at - at, timers.refreshMs + 1) << "move at " << at << " ms";
    }
    // None is spent on a picture that did not move.
    for (std::size_t k = 1; k < shown.size(); ++k) {
        EXPECT_NE(shown[k].x, shown[k - 1].x) << "frame at " << shown[k].at << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, Frames,
                         ::testing::Values(FrameCase{5, true}, FrameCase{40, true},
                                           FrameCase{200, true}, FrameCase{2000, true},
                                           FrameCase{5, false}, FrameCase{40, false},
                                           FrameCase{200, false}, FrameCase{2000, false}));

// What the frame shows: the strip's image where the strip stands, on the
// background.
QImage FrameOf(const StopNameStrip& strip) {
    // Same pixel format as the grabbed picture is converted to, so the two can be compared
    // directly. The painter cuts off what lies outside the viewport, which is the case for most
    // positions of a scrolling strip.
    QImage frame(strip.Viewport->size(), QImage::Format_RGB32);
    frame.fill(platform::FromBgr(strip.BackColor()));
    QPainter p(&frame);
    p.drawImage(strip.Band->pos(), strip.Band->Image());
    return frame;
}

TEST_F(StopNameStripTest, APaintShowsTheStripWhereItIsDueAtThatMoment) {
    strip.setSpeed(200);
    strip.SetStopName(Nine);
    std::vector<int> painted;
    QObject::connect(&strip, &StopNameStrip::StripPainted,
                     [&painted](int left) { painted.push_back(left); });
    const long long t0 = timers.now;
    // No frame comes while the clock moves on; the paint alone catches up.
    // The pass ends after 459 ms, and the strip then waits beyond the right edge.
    for (const long long at : {50, 150, 250, 350, 450, 550}) {
        // Blocks for what is missing to t0 + at, so the clock lands on that very millisecond. The
        // gaps are at most 100 ms, short enough to be made up in full; the next test shows what
        // happens to longer ones.
        timers.block(t0 + at - timers.now);
        // The grab makes the viewport paint itself, and it is this paint that has to move the
        // strip. StripLeft is read afterwards and without UpdateScroll, which would hide a paint
        // that did not.
        const QImage shown = strip.Viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // At speed 200 the strip starts at 431 and loses 2 pixels a step: -485 after 458 ms and
        // -487 after 459, which is past -486. At 550 ms it is therefore waiting at 432.
        const int due = at < 459 ? int(431 - 2 * at) : 432;
        ASSERT_FALSE(painted.empty());
        EXPECT_EQ(painted.back(), due) << at << " ms";
        EXPECT_EQ(strip.StripLeft(), due) << at << " ms";
        EXPECT_TRUE(shown == FrameOf(strip)) << at << " ms";
    }
}

TEST_F(StopNameStripTest, TimeTheThreadSpentBlockedIsNotMadeUpAtOnce) {
    strip.setSpeed(200);
    strip.SetStopName(Nine);
    timers.block(5000);
    // Out of 5001 ms, 101 steps are run: the blocked time counts for a hundred of them and the
    // last millisecond for one. The strip goes on from 229 and does not leap ahead by whole
    // passes.
    EXPECT_EQ(leftAfter(1), 431 - 2 * 101);
}

TEST_F(StopNameStripTest, ANewerNameEndsTheScrollAtOnce) {
    strip.setSpeed(200);
    strip.SetStopName(Nine);
    ASSERT_EQ(leftAfter(50), 331);

    // A long name starts its own pass from the right edge.
    const QString other = QStringLiteral("かきくけこさしすせ");
    strip.SetStopName(other);
    // The new pass has its own first step and takes nothing over from the old position of 331.
    EXPECT_EQ(strip.StripLeft(), 431);
    EXPECT_EQ(leftAfter(1), 429);

    // A short one stops all scrolling and stands; nothing wakes any more.
    strip.SetStopName(QStringLiteral("駅"));
    EXPECT_FALSE(strip.isScrolling());
    EXPECT_TRUE(strip.StopScroll());
    // Nothing may be left pending here, or a standing strip would keep waking the program; the
    // unchanged frame count after five seconds confirms it.
    EXPECT_TRUE(timers.idle());
    const long long frames = timers.frames;
    timers.advance(5000);
    EXPECT_EQ(timers.frames, frames);
    EXPECT_EQ(strip.Band->pos(), QPoint(0, -1));
    EXPECT_TRUE(strip.Band->Image() == expected(432, {{188, QStringLiteral("駅")}}));
}

TEST_F(StopNameStripTest, ANameAskedForWhileAnotherIsBeingDrawnWins) {
    // The newer call waits in the event loop until the drawing is done.
    QMetaObject::invokeMethod(
        &strip, [this] { strip.SetStopName(QStringLiteral("駅")); }, Qt::QueuedConnection);
    strip.SetStopName(Nine);
    // The queued call has not run yet, which holds only as long as SetStopName does not process
    // events itself. If it did, the shorter name would be set in the middle of drawing the longer
    // one.
    EXPECT_EQ(strip.text(), Nine);
    QCoreApplication::processEvents();
    EXPECT_EQ(strip.text(), QStringLiteral("駅"));
    EXPECT_FALSE(strip.isScrolling());
    EXPECT_EQ(strip.Band->pos(), QPoint(0, -1));
    EXPECT_TRUE(strip.Band->Image() == expected(432, {{188, QStringLiteral("駅")}}));
}

TEST_F(StopNameStripTest, AnEmptyNameBlanksTheStripAndLeavesTheScroll) {
    strip.SetStopName(QStringLiteral("上野"));
    strip.SetStopName(QString());
    // On a standing strip an empty name just clears the picture.
    EXPECT_TRUE(blank());
    EXPECT_TRUE(strip.StopScroll());

    strip.setSpeed(200);
    strip.SetStopName(Nine);
    timers.advance(10);
    strip.SetStopName(QString());
    // During a scroll an empty name clears the pixels and nothing else: the strip keeps its 486
    // pixels, StopScroll stays false and the steps go on. After 10 ms before and 10 ms after the
    // call it is at 431 - 2 * 20 = 391.
    EXPECT_TRUE(blank());
    EXPECT_EQ(strip.Band->width(), 486);
    EXPECT_FALSE(strip.StopScroll());
    EXPECT_EQ(leftAfter(10), 431 - 2 * 20);
}

TEST_F(StopNameStripTest, BackColorErasesTheStripUntilTheNextName) {
    strip.SetStopName(QStringLiteral("上野"));
    strip.setBackColor(0x102030);
    EXPECT_EQ(strip.BackColor(), 0x102030u);
    // Changing the background wipes the drawn name and does not draw it again, so a caller has to
    // set the name once more, even if it is the same.
    EXPECT_TRUE(blank());
    EXPECT_TRUE(strip.Viewport->Image() == ExpectedStrip(432, 58, 0x102030, {}));
    strip.SetStopName(QStringLiteral("上野"));
    EXPECT_TRUE(strip.Band->Image() == expected(432, row(QStringLiteral("上野"), 135, 108)));
}

namespace {
// Counts events of one type and returns false for each, so that watching does not change what the
// window receives.
class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type t) : type(t) {}
    QEvent::Type type;
    int seen = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        seen += e->type() == type ? 1 : 0;
        return false;
    }
};
} // namespace

// With the toolkit's clock the strip moves on the frames of its own window,
// which paint it where it moved, or without a window on a timer. The
// window's update requests are not passed on: they would repaint the whole
// window.
TEST(StopNameStripOnScreen, ScrollsOnTheFramesOfItsWindow) {
    // There are no virtual timers in this test, so real time passes.
    for (const bool onScreen : {true, false}) {
        StopNameStrip strip;
        EventCounter passedOn(QEvent::UpdateRequest);
        int leftmostPainted = 432;
        QObject::connect(&strip, &StopNameStrip::StripPainted, [&leftmostPainted](int left) {
            leftmostPainted = std::min(leftmostPainted, left);
        });
        if (onScreen) {
            strip.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
            // Put in place before the scroll starts. Qt calls the filter installed last first, so
            // the counter sees just those requests that any filter installed after it has let
            // through.
            strip.windowHandle()->installEventFilter(&passedOn);
        }
        strip.setSpeed(200);
        strip.SetStopName(QStringLiteral("あいうえおかきくけ"));
        // An event loop that never sleeps between events, as the program's.
        QEventLoop loop;
        // Looks at the band every millisecond and leaves the loop once it has crossed the left
        // edge. At 2 pixels a step that takes 431 / 2, or about 216 ms.
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (strip.Band->x() < 0) {
                loop.quit();
            }
        });
        check.start(1);
        // Upper limit, so that a strip that never moves fails the check below instead of hanging
        // the test.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_LT(strip.Band->x(), 0) << (onScreen ? "on screen" : "without a window");
        if (onScreen) {
            // Moving the band is not enough on screen: a paint must also have reported a position
            // past the left edge. Without a window nothing has to be painted, so this is left out.
            EXPECT_LT(leftmostPainted, 0);
        }
        EXPECT_EQ(passedOn.seen, 0);
        strip.SetStopName(QStringLiteral("駅"));
        EXPECT_FALSE(strip.isScrolling());
    }
}

TEST(FramePacingTest, ThreeAnswersInARowTellHowThePlatformPacesFrames) {
    using Kind = stopname::FramePacing::Kind;
    // Latencies in the order they arrive, in milliseconds, and the kind they should lead to. Two
    // alike are not enough for a decision, so {5, 5} stays Unknown.
    struct Case {
        std::vector<double> latencies;
        Kind kind;
    };
    // At 60 Hz: a refresh later, or after a fixed 5 ms.
    const Case cases[] = {
        {{16, 16.5, 15}, Kind::Display},
        {{5, 5, 5.2}, Kind::Timer},
        {{5, 5}, Kind::Unknown},
        // A late answer breaks a run.
        {{5, 5, 14, 5, 5}, Kind::Unknown},
        {{5, 5, 14, 5, 5, 6}, Kind::Timer},
        // Once decided, it stays.
        {{16, 16, 16, 5, 5, 5}, Kind::Display},
    };
    for (const Case& c : cases) {
        // A new object for each case, because a decision once made is kept and would carry over to
        // the next.
        stopname::FramePacing pacing;
        for (const double ms : c.latencies) {
            // The second argument is the refresh interval, 16.67 ms here, against which the
            // latency is judged: 15 to 16.5 count as one refresh, 5 to 6 as a fixed delay.
            pacing.sample(ms, 1000.0 / 60);
        }
        EXPECT_EQ(pacing.kind(), c.kind) << ::testing::PrintToString(c.latencies);
    }
}
