/*
 * Drives a whole fare panel through simulated mouse input, clock ticks and saved states, and
 * checks what its child widgets then hold. The fixture joins the panel to a console window and to
 * scripted dialogs, so a double click on a digit travels as a signal from the panel to the format
 * editor, and the result returns to the digits. The last two tests build their own panels without
 * that wiring, to show that views share one model and that the panel by itself only asks for the
 * format.
 */
#include "panel/ControlNames.h"
#include "panel/DigitFormatEdit.h"
#include "panel/FareDisplayWindow.h"
#include "platform/ControlName.h"
#include "support/Controls.h"
#include "support/Fakes.h"
#include "support/ScriptedDialogs.h"

#include <QSignalSpy>
#include <QTest>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using testing_support::ScriptedDialogs;
using testing_support::VirtualClock;

namespace {

class PanelWindowTest : public ::testing::Test {
protected:
    // The panel only emits the request; this connection is what opens the format dialog in these
    // tests. Each digit gets its own value, from 10 for digit 1 to 240 for digit 24, so a value
    // that landed on the wrong digit would show.
    PanelWindowTest() {
        panel.setConsoleWindow(&console);
        QObject::connect(&panel, &FareDisplayWindow::fareDigitFormatRequested, &panel,
                         [this](int n) { EditFareDigitFormat(panel, n); });
        for (int k = 1; k <= 24; ++k)
            panel.SetFareValue(k, k * 10);
    }
    DigitDisplay* digit(int k) const {
        return testing_support::Ctl<DigitDisplay>(panel,
                                                  platform::ControlName(panel_names::fareDigit, k));
    }
    DigitDisplay* clock(int i) const {
        return testing_support::Ctl<DigitDisplay>(
            panel, platform::ControlName(panel_names::clockDigit, i));
    }
    QWidget* label(int k) const {
        return testing_support::Ctl(panel, platform::ControlName(panel_names::ticketLabel, k));
    }

    FareDisplayWindow panel;
    QWidget console;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(PanelWindowTest, OnlyALeftPressOnTheBackgroundDrags) {
    QSignalSpy drags(&panel, &FareDisplayWindow::dragStarted);
    const QPoint background(300, 275);
    // The point must lie on no child widget, or the presses below would not stand for presses on
    // the bare panel.
    ASSERT_EQ(panel.childAt(background), nullptr);
    QTest::mousePress(&panel, Qt::RightButton, {}, background);
    EXPECT_EQ(drags.count(), 0);
    QTest::mousePress(digit(5), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(drags.count(), 0);
    label(5)->show();
    QTest::mousePress(label(5), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(drags.count(), 0);
    QTest::mousePress(&panel, Qt::LeftButton, Qt::ShiftModifier, background);
    // The spy counts over the whole test, so 1 here means that none of the earlier presses started
    // a drag. It also shows that holding Shift does not prevent one.
    EXPECT_EQ(drags.count(), 1);
}

TEST_F(PanelWindowTest, WithoutAWindowManagerThePanelFollowsTheMouseItself) {
    panel.show();
    panel.move(50, 40);
    const QPoint background(300, 275);
    QTest::mousePress(&panel, Qt::LeftButton, {}, background);
    // Mouse positions are relative to the panel. The pointer moves by (30, 20) from the press, so
    // the panel goes from (50, 40) to (80, 60).
    QTest::mouseMove(&panel, background + QPoint(30, 20));
    EXPECT_EQ(panel.pos(), QPoint(80, 60));
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, background);
    // Read after the release, so the checks below ask only whether later moves shift the panel,
    // whatever the release itself did.
    const QPoint released = panel.pos();
    QTest::mouseMove(&panel, background + QPoint(60, 60));
    EXPECT_EQ(panel.pos(), released);
    // A right press moves nothing.
    QTest::mousePress(&panel, Qt::RightButton, {}, background);
    QTest::mouseMove(&panel, background + QPoint(60, 60));
    EXPECT_EQ(panel.pos(), released);
}

TEST_F(PanelWindowTest, ConfirmedFormatGoesToAllDigitsWhichKeepTheirValues) {
    // The order is zero mode, shift, fill zero, as the checks on each digit below show.
    dialogs.format = std::array<int16_t, 3>{3, 1, 2};
    bool consoleLocked = false;
    // Runs while the dialog is open and notes whether the console is disabled at that moment. The
    // flag starts false, so the test also fails if this is never called.
    dialogs.whileFormatOpen = [&] { consoleLocked = !console.isEnabled(); };
    QTest::mouseDClick(digit(5), Qt::LeftButton);
    EXPECT_EQ(dialogs.formatCalls, 1);
    EXPECT_TRUE(consoleLocked);
    EXPECT_TRUE(console.isEnabled());
    for (int k = 1; k <= 24; ++k) {
        const DigitDisplay& d = *digit(k);
        EXPECT_EQ(d.ZeroMode(), 3);
        EXPECT_EQ(d.Shift(), 1);
        EXPECT_EQ(d.FillZero(), 2);
        EXPECT_EQ(d.Value(), QVariant(k * 10));
        // Redrawn in the new format: 10 with two digits, moved one left.
        EXPECT_EQ(d.ShownText(d.Value()), QString::number(k * 10).right(2) + ' ');
    }
    // The clock keeps its own format.
    EXPECT_EQ(clock(0)->Shift(), 0);
}

TEST_F(PanelWindowTest, CancelledFormatChangesNoOtherDigit) {
    // Digit 9 gets a mode of its own while digit 6 keeps the initial 0. If a cancelled dialog
    // still copied one format to all digits, at least one of the two would change. No format is
    // scripted here, which is what makes the dialog end as cancelled.
    digit(9)->setZeroMode(2);
    QTest::mouseDClick(digit(5), Qt::LeftButton);
    EXPECT_EQ(dialogs.formatCalls, 1);
    EXPECT_TRUE(console.isEnabled());
    EXPECT_EQ(digit(9)->ZeroMode(), 2);
    EXPECT_EQ(digit(6)->ZeroMode(), 0);
}

TEST_F(PanelWindowTest, DigitWithoutUserSetOpensNoDialog) {
    digit(5)->setUserSet(false);
    QTest::mouseDClick(digit(5), Qt::LeftButton);
    EXPECT_EQ(dialogs.formatCalls, 0);
}

TEST_F(PanelWindowTest, ClockShowsHoursAndMinutes) {
    // The 59 seconds are there to show that the minute is cut and not rounded: 9:05:59 gives 9 and
    // 5. The tick is called directly, so the test waits for no timer. The second time checks that
    // midnight gives 0 and 0.
    VirtualClock now{QDateTime(QDate(2026, 12, 20), QTime(9, 5, 59))};
    panel.onClockTick();
    EXPECT_EQ(clock(0)->Value(), QVariant(9));
    EXPECT_EQ(clock(1)->Value(), QVariant(5));
    now.at = QDateTime(QDate(2026, 12, 21), QTime(0, 0, 0));
    panel.onClockTick();
    EXPECT_EQ(clock(0)->Value(), QVariant(0));
    EXPECT_EQ(clock(1)->Value(), QVariant(0));
}

TEST_F(PanelWindowTest, PositionRoundTripsAlsoPartlyOffScreen) {
    for (QPoint at : {QPoint(120, 45), QPoint(-100, -50)}) {
        panel.move(at);
        const settings::PanelState state = panel.State();
        // The state holds 15 units to a pixel: (120, 45) is stored as (1800, 675), and (-100, -50)
        // as (-1500, -750).
        EXPECT_EQ(state.PanelLeft, at.x() * 15);
        EXPECT_EQ(state.PanelTop, at.y() * 15);
        // Moving away first makes sure that the position checked below comes from the applied
        // state.
        panel.move(0, 0);
        panel.ApplyPanelState(state);
        EXPECT_EQ(panel.pos(), at);
    }
}

TEST_F(PanelWindowTest, APlaceMostlyOffEveryScreenIsBroughtBackOntoOne) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The first place is wholly off the screen. The second leaves only about 100 pixels of the
    // panel's width visible. It must come last, because the checks after the loop look at where it
    // ended.
    for (QPoint at : {QPoint(-3000, 9000), QPoint(screen.right() - 100, 20)}) {
        panel.ApplyPanelState(settings::PanelState{at.x() * 15, at.y() * 15});
        EXPECT_TRUE(screen.contains(panel.frameGeometry())) << at.x() << "," << at.y();
    }
    // Brought back only as far as the screen's edge.
    EXPECT_EQ(panel.frameGeometry().right(), screen.right());
    // Only the horizontal position was out of range, so the top stays at the 20 that was asked
    // for.
    EXPECT_EQ(panel.y(), 20);
}

TEST_F(PanelWindowTest, FareDigitsAndLabelsStandInTheirGrid) {
    EXPECT_EQ(panel.size(), QSize(543, 282));
    EXPECT_EQ(digit(1)->geometry(), QRect(35, 121, 57, 29));
    EXPECT_EQ(digit(24)->geometry(), QRect(472, 224, 57, 29));
    // Label 9 starts within two pixels of digit 1's left edge, so the ninth column begins a new
    // row.
    EXPECT_EQ(label(9)->geometry(), QRect(37, 154, 52, 16));
    // A digit with index 0 exists beside the 24 fares but stays hidden, which is why loops over
    // the fares start at 1.
    EXPECT_TRUE(digit(0)->isHidden());
    for (int k = 1; k <= 24; ++k) {
        const DigitDisplay& d = *digit(k);
        EXPECT_EQ(d.Positions(), 3);
        EXPECT_EQ(d.DigitSize(), 2);
        EXPECT_EQ(d.DigitStyle(), 1);
    }
    EXPECT_TRUE(clock(0)->isHidden());
    EXPECT_FALSE(panel.ClockRunning());
    EXPECT_FALSE(panel.windowIcon().isNull());
}

// Every view of one model shows what the model holds, whoever wrote it.
TEST(PanelWindowModel, TwoViewsOfOneModelShowTheSame) {
    // Declared before the windows so that it is destroyed after them, since both hold a pointer to
    // it.
    display::DisplayModel model;
    FareDisplayWindow first(&model);
    FareDisplayWindow second(&model);
    model.setFrameValue(3, 460);
    model.setLabelsVisible(true);
    model.setLabelStyle(2, false);
    model.setLabelColor(settings::Color::Rgb(0x00, 0x00, 0xFF));
    model.showStopName(QStringLiteral("市役所前"), 1, 1);
    // This change goes in through one window and not through the model, and the second window must
    // show it as well. Digit 7 then reads "888" in both.
    first.ResetDigits(7, true);
    for (const FareDisplayWindow* w : {&first, &second}) {
        const auto* digit3 = testing_support::Ctl<DigitDisplay>(*w, platform::ControlName(panel_names::fareDigit, 3));
        const auto* digit7 = testing_support::Ctl<DigitDisplay>(*w, platform::ControlName(panel_names::fareDigit, 7));
        EXPECT_EQ(digit3->Value(), QVariant(460));
        EXPECT_EQ(digit7->Value(), QVariant(QStringLiteral("888")));
        EXPECT_EQ(w->FareValue(7), QVariant(QStringLiteral("888")));
        EXPECT_EQ(w->TicketLabelText(1), QStringLiteral("な し"));
        EXPECT_EQ(w->TicketLabelText(2), QStringLiteral("１"));
        // The model was given red 0, green 0, blue 0xFF. The number read back has blue in its high
        // byte, hence 0xFF0000.
        EXPECT_EQ(w->TicketLabelColor(), 0xFF0000u);
        EXPECT_EQ(w->StopName(), QStringLiteral("市役所前"));
        EXPECT_FALSE(testing_support::Ctl(*w, platform::ControlName(panel_names::ticketLabel, 5))->isHidden());
    }
}

TEST(PanelWindowModel, DoubleClickAsksForTheFormatAndOpensNoDialogItself) {
    ScriptedDialogs dialogs;
    FareDisplayWindow panel;
    std::vector<int> asked;
    // This panel is not connected to the format editor, only to a recorder of the requested digit
    // numbers. A dialog call counted below could therefore come only from the panel itself.
    QObject::connect(&panel, &FareDisplayWindow::fareDigitFormatRequested, &panel,
                     [&](int n) { asked.push_back(n); });
    QTest::mouseDClick(testing_support::Ctl<DigitDisplay>(panel, platform::ControlName(panel_names::fareDigit, 12)),
                       Qt::LeftButton);
    EXPECT_EQ(asked, std::vector<int>{12});
    EXPECT_EQ(dialogs.formatCalls, 0);
}
