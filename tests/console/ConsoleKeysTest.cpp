/*
 * Key events sent to the console and the panel are followed to the button click, list choice or
 * menu they lead to. A table pairs keys with button names and signal spies count the clicks, while
 * other tests go on to the fare row shown or to what is painted. Time is virtual, so a reset
 * completes only after the clock has been advanced. Which widget has the focus decides several
 * cases, because a focused button or list keeps some keys for itself.
 */
#include "console/ConsoleKeys.h"
#include "ConsoleFixture.h"
#include "console/ControlNames.h"
#include "platform/ControlName.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>

namespace {

class ConsoleKeysTest : public ConsoleFixture {
protected:
    // The visibility and focus checks of the tests need windows that are shown, and keys are sent
    // to both of them.
    ConsoleKeysTest() {
        console.show();
        panel.show();
    }
    QAbstractButton* button(const QString& name) const { return ctl<QAbstractButton>(name); }
    // Enables the button and every frame around it.
    void enable(QAbstractButton* b) {
        // In Qt a child of a disabled widget stays disabled whatever is set on the child itself,
        // so the frames are enabled along with the button. The walk ends below the console.
        for (QWidget* w = b; w && w != &console; w = w->parentWidget())
            w->setEnabled(true);
    }
    void writeRoute(int rows) {
        std::vector<FareRow> data;
        for (int r = 1; r <= rows; ++r) {
            FareRow row;
            row.StopName = QStringLiteral("停留所%1").arg(r);
            row.TicketNumber = int16_t(r);
            // Columns count from 1, so slot 0 is left alone. Row 2, column 3 holds 23, but so does
            // row 1, column 13: these fares do not identify a row, and the tests here read the row
            // number instead.
            for (int c = 1; c <= FareColumnCount; ++c)
                row.Fares[size_t(c)] = int16_t(r * 10 + c);
            data.push_back(row);
        }
        // The folder is the fixture's fare data folder and the file's name is the route number, so
        // typing route 3 finds it. A failed ASSERT leaves only this helper; the calling test runs
        // on.
        ASSERT_TRUE(WriteRouteFile(dir.filePath(QStringLiteral("3.hy3")), data));
    }
};

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString control;
};

// Every key and the button whose click it stands for.
const KeyCase Cases[] = {
    {Qt::Key_0, {}, platform::ControlName(console_names::keypadKey, 0)},
    {Qt::Key_7, {}, platform::ControlName(console_names::keypadKey, 7)},
    {Qt::Key_9, Qt::KeypadModifier, platform::ControlName(console_names::keypadKey, 9)},
    {Qt::Key_R, {}, platform::ControlName(console_names::keypadKey, 10)},
    {Qt::Key_S, Qt::ShiftModifier, platform::ControlName(console_names::keypadKey, 11)},
    {Qt::Key_Return, {}, console_names::keypadResetButton},
    {Qt::Key_Enter, Qt::KeypadModifier, console_names::keypadResetButton},
    {Qt::Key_Right, {}, console_names::stepForwardButton},
    {Qt::Key_Plus, Qt::KeypadModifier, console_names::stepForwardButton},
    {Qt::Key_Left, {}, console_names::stepBackButton},
    {Qt::Key_Minus, {}, console_names::stepBackButton},
    {Qt::Key_PageDown, {}, console_names::tapeForwardButton},
    {Qt::Key_PageUp, {}, console_names::tapeBackButton},
    {Qt::Key_Escape, {}, console_names::tapeStopButton},
    {Qt::Key_Period, {}, console_names::tapeStopButton},
    {Qt::Key_N, {}, console_names::lateNightCheck},
    {Qt::Key_Delete, {}, console_names::clearButton},
    {Qt::Key_F1, {}, console_names::backlightOffButton},
    {Qt::Key_F2, {}, console_names::backlightOn1Button},
    {Qt::Key_F3, {}, console_names::backlightOn2Button},
};

TEST_F(ConsoleKeysTest, EveryKeyClicksItsButtonOnlyWhileItIsEnabled) {
    for (const KeyCase& c : Cases) {
        SCOPED_TRACE(c.control.toStdString());
        QAbstractButton* b = button(c.control);
        ASSERT_NE(b, nullptr);
        // The cases share one console and the clicks have their real effects, such as clearing the
        // display, which locks other frames. Enabling is therefore repeated for each case.
        enable(b);
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        // From either window.
        QTest::keyClick(&console, c.key, c.modifiers);
        EXPECT_EQ(clicked.count(), 1);
        QTest::keyClick(&panel, c.key, c.modifiers);
        EXPECT_EQ(clicked.count(), 2);
        // The windows still receive the key, only its button is off. An unchanged count shows that
        // the key respects the button's state.
        b->setEnabled(false);
        QTest::keyClick(&console, c.key, c.modifiers);
        EXPECT_EQ(clicked.count(), 2);
        // The tool tip names the key.
        EXPECT_TRUE(b->toolTip().startsWith(QStringLiteral("キー: "))) << b->toolTip().toStdString();
    }
}

TEST_F(ConsoleKeysTest, TheKeysDriveARouteAsTheButtonsDo) {
    writeRoute(6);
    for (Qt::Key k : {Qt::Key_R, Qt::Key_3, Qt::Key_S, Qt::Key_2, Qt::Key_Return})
        QTest::keyClick(&console, k);
    // The reset waits for its pause on the virtual clock, so the route and the row can be checked
    // only after this.
    clock.advance(ResetPauseMs);
    ASSERT_TRUE(messages.shown.empty());
    EXPECT_EQ(console.Fare().CurrentRoute, QStringLiteral("3"));
    EXPECT_EQ(row(), 2);
    QTest::keyClick(&panel, Qt::Key_Right);
    QTest::keyClick(&console, Qt::Key_Plus);
    EXPECT_EQ(row(), 4);
    QTest::keyClick(&console, Qt::Key_Minus);
    EXPECT_EQ(row(), 3);
    // Ctrl with a key is not ours.
    QTest::keyClick(&console, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(row(), 3);
    // Cleared, the step buttons are disabled and their keys do nothing.
    QTest::keyClick(&console, Qt::Key_Delete);
    QTest::keyClick(&console, Qt::Key_Right);
    EXPECT_EQ(row(), 3);
    // The second Delete releases the display. It comes back at row 3, where it was cleared, so the
    // next step leads to row 4.
    QTest::keyClick(&console, Qt::Key_Delete);
    QTest::keyClick(&console, Qt::Key_Right);
    EXPECT_EQ(row(), 4);
}

TEST_F(ConsoleKeysTest, SpaceOnAFocusedButtonKeepsItsMeaningAndReturnIsReset) {
    QAbstractButton* eight = button(platform::ControlName(console_names::keypadKey, 8));
    QAbstractButton* reset = button(console_names::keypadResetButton);
    QSignalSpy eights(eight, &QAbstractButton::clicked);
    QSignalSpy resets(reset, &QAbstractButton::clicked);
    eight->setFocus();
    QTest::keyClick(eight, Qt::Key_Space);
    EXPECT_EQ(eights.count(), 1);
    // Return must not act as a click on the focused key: the count for 8 stays at the 1 that Space
    // gave it, and the reset button gets the click.
    QTest::keyClick(eight, Qt::Key_Return);
    EXPECT_EQ(eights.count(), 1);
    EXPECT_EQ(resets.count(), 1);
}

TEST_F(ConsoleKeysTest, AFocusedDigitListKeepsItsDigitsAndArrows) {
    // Mode 1 brings the lists to the front, and EnsureLists has to run before the lookup below,
    // which needs the list to exist.
    console.onEntryFrameDoubleClicked(1);
    console.EnsureLists();
    auto* list = ctl<QListWidget>(console_names::routeDigitList, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisibleTo(&console));
    QSignalSpy keypad(button(platform::ControlName(console_names::keypadKey, 4)),
                      &QAbstractButton::clicked);
    QSignalSpy forward(button(console_names::stepForwardButton), &QAbstractButton::clicked);
    // A disabled button would ignore the key in any case. With it enabled, a count of 0 means that
    // the list kept the arrow for itself.
    enable(button(console_names::stepForwardButton));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_4);
    EXPECT_EQ(keypad.count(), 0);
    // Rows count from 0, so the digit 4 selects the row with its own number.
    EXPECT_EQ(list->currentRow(), 4);
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(forward.count(), 0);
    // Return is no key a list needs: it resets from the frame in front.
    QSignalSpy listReset(button(console_names::listResetButton), &QAbstractButton::clicked);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(listReset.count(), 1);
}

TEST_F(ConsoleKeysTest, AKeypadKeyWithTheFocusShowsIt) {
    console.activateWindow();
    // Qt gives the keyboard focus only within the active window, so the hasFocus checks below
    // would fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&console));
    for (const int k : {5, 10}) {
        const QString name = platform::ControlName(console_names::keypadKey, k);
        SCOPED_TRACE(name.toStdString());
        QAbstractButton* key = button(name);
        console.setFocus();
        ASSERT_FALSE(key->hasFocus());
        // Taken while the console itself has the focus, so that the focus is what sets this
        // picture apart from the later one.
        const QImage plain = key->grab().toImage();
        // Tab by Tab, as the operator reaches it.
        for (int tabs = 0; tabs < 60 && !key->hasFocus(); ++tabs) {
            // The focus widget is looked up again for each Tab, since the previous one moved it.
            // The limit of 60 ends the walk if the key is never reached, and the assertion after
            // the loop then reports it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_TRUE(key->hasFocus());
        EXPECT_NE(key->grab().toImage(), plain);
    }
}

TEST_F(ConsoleKeysTest, AMarkStandsUnderTheFieldTheDigitsGoInto) {
    QWidget* mark = ctl<QWidget>(console_names::entryFieldMark);
    ASSERT_NE(mark, nullptr);
    const auto under = [&](int field) {
        const QRect f =
            ctl<QWidget>(platform::ControlName(console_names::keypadField, field))->geometry();
        // The mark has to lie within the field's width and may not start above its top; it has no
        // lower limit, as it may stand below the field. Both rectangles are relative to their
        // parents, so the comparison needs the two widgets to share one.
        return mark->isVisibleTo(&console) && mark->geometry().left() >= f.left() &&
               mark->geometry().right() <= f.right() && mark->geometry().top() >= f.top();
    };
    // The section field at start; 系統 and 区間 choose.
    const struct {
        Qt::Key key;
        int field;
    } steps[] = {{Qt::Key_unknown, 2}, {Qt::Key_R, 0}, {Qt::Key_4, 0}, {Qt::Key_S, 2}};
    for (const auto& step : steps) {
        // Key_unknown marks the step that presses nothing and checks the state at start.
        if (step.key != Qt::Key_unknown) {
            QTest::keyClick(&console, step.key);
        }
        EXPECT_TRUE(under(step.field)) << step.field;
    }
}

TEST_F(ConsoleKeysTest, ShiftF10OpensTheConsolesMenu) {
    auto* menu = ctl<QMenu>(console_names::consoleMenu);
    ASSERT_NE(menu, nullptr);
    // From the console itself and from a focused key.
    for (QWidget* at : {static_cast<QWidget*>(&console),
                        static_cast<QWidget*>(button(platform::ControlName(console_names::keypadKey, 3)))}) {
        at->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(menu->isVisible());
        QTest::keyClick(at, Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(menu->isVisible());
        // An open menu would make the assertion at the top of the next turn fail, and would also
        // spoil the check of F10 alone.
        menu->hide();
    }
    // F10 alone is not it.
    QTest::keyClick(&console, Qt::Key_F10);
    EXPECT_FALSE(menu->isVisible());
}

} // namespace
