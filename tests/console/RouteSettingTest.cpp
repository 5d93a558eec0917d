/*
 * Checks how the console turns an entry from the keypad or from the digit lists into a route and
 * section, and what the console and panel show while and after a reset. A test usually writes a
 * route file first, enters digits, presses a reset button and moves the clock past the reset
 * pause, then reads the fare state, the panel and the recorded messages. The file has to be there
 * before the press, as a reset without it ends in a message and no pause. Console, panel, clock
 * and messages last for a whole test, so a second reset meets what the first one left.
 */
#include "ConsoleFixture.h"
#include "console/ControlNames.h"
#include "console/DisplayOptions.h"
#include "platform/ControlName.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QWheelEvent>

namespace {

class RouteSettingTest : public ConsoleFixture {
protected:
    // Row r gets the stop name 停留所r and ticket r, so a route of more than 24 rows has tickets
    // above 24. The switch is declined before any reset so that no question joins the messages a
    // test counts. A failed ASSERT here leaves only this helper; the calling test goes on.
    void writeRoute(const QString& route, int rows) {
        std::vector<FareRow> data;
        for (int r = 1; r <= rows; ++r) {
            FareRow row;
            row.StopName = QStringLiteral("停留所%1").arg(r);
            row.TicketNumber = int16_t(r);
            data.push_back(row);
        }
        ASSERT_TRUE(WriteRouteFile(dir.filePath(route + QStringLiteral(".hy3")), data));
        // Its tickets above 24 are shown as the operator chose before.
        display_options::DeclineSwitch(route);
    }
    using ConsoleFixture::resetFromKeypad;
    // Advances by exactly the pause, so on return a successful reset has finished and its row can
    // be read.
    void resetFromLists() {
        QTest::mouseClick(ctl<QPushButton>(console_names::listResetButton), Qt::LeftButton);
        clock.advance(ResetPauseMs);
    }
    platform::DigitList* list(QLatin1StringView name, int i) const {
        return ctl<platform::DigitList>(name, i);
    }
    // Sets the lists from the left, at most five, using each character as an index: '2' picks item
    // 2. A shorter string leaves the remaining lists as they were, and the characters must be
    // digits.
    void pickRoute(const char* digits) {
        for (int i = 0; i < 5 && digits[i]; ++i)
            list(console_names::routeDigitList, i)->setListIndex(digits[i] - '0');
    }
    QString field(int i) const { return ctl<QLabel>(console_names::keypadField, i)->text(); }
    // True only when all three buttons are enabled, so a false result says that at least one is
    // locked, not that all are.
    bool drivingEnabled() const {
        return ctl(console_names::stepBackButton)->isEnabled() &&
               ctl(console_names::stepForwardButton)->isEnabled() &&
               ctl(console_names::clearButton)->isEnabled();
    }
    QVariant value(int k) const { return panel.FareValue(k); }
};

} // namespace

// Neither 10 nor 11 is pressed first, so the digits show which field takes input on a new console:
// field 2, the section, while field 0, the route, stays empty.
TEST_F(RouteSettingTest, KeypadFillsTheSectionFieldFirst) {
    keys({1, 2});
    EXPECT_EQ(field(2), QStringLiteral("12"));
    EXPECT_EQ(field(0), QString());
}

namespace {
// One keypad entry and its outcome. The file name and the expected route are kept apart because
// they can differ: route "00012" is read from 12.hy3, and an empty route from 0.hy3.
struct Entry {
    const char* name;
    std::vector<int> keys;
    const char* file;
    int rows;
    QString route;
    int section;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.name;
}
class ResetEntry : public RouteSettingTest, public ::testing::WithParamInterface<Entry> {};
} // namespace

TEST_P(ResetEntry, NormalisesRouteAndSection) {
    const Entry& e = GetParam();
    writeRoute(QString::fromLatin1(e.file), e.rows);
    keys(e.keys);
    resetFromKeypad();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(console.Fare().CurrentRoute, e.route);
    EXPECT_EQ(console.Fare().CurrentSection, e.section);
    EXPECT_EQ(console.Fare().Data.RowCount, e.rows);
    // The cursor counts from 0 and sections from 1: section 4 puts the cursor on 3.
    EXPECT_EQ(console.Fare().Data.RowCursor, e.section - 1);
}

// Key 10 moves to the route field and 11 to the section field; 0 to 9 are digits. The first case
// has 301 rows, so section 301 exists in the file and the result 300 comes from the limit on
// sections, not from the length of the route. Sections 000 and empty both become 1.
INSTANTIATE_TEST_SUITE_P(
    Keypad, ResetEntry,
    ::testing::Values(
        Entry{"sectionAbove300", {11, 3, 0, 1}, "0", 301, QString(), 300},
        Entry{"leadingZerosKept", {10, 0, 0, 0, 1, 2, 11, 4}, "12", 10, QStringLiteral("00012"), 4},
        Entry{"sectionZero", {10, 7, 11, 0, 0, 0}, "7", 3, QStringLiteral("7"), 1},
        Entry{"emptySection", {10, 2, 5}, "25", 3, QStringLiteral("25"), 1}),
    [](const auto& p) { return std::string(p.param.name); });

// Unselected lists add no digits, so the route text stays empty, yet the rows come from 0.hy3. The
// row count of 3 proves that this file was read.
TEST_F(RouteSettingTest, ListsWithNothingSelectedMeanRouteZeroSectionOne) {
    writeRoute(QStringLiteral("0"), 3);
    resetFromLists();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(console.Fare().CurrentRoute, QString());
    EXPECT_EQ(console.Fare().CurrentSection, 1);
    EXPECT_EQ(console.Fare().Data.RowCount, 3);
}

TEST_F(RouteSettingTest, ListsJoinTheSelectedDigits) {
    writeRoute(QStringLiteral("120"), 30);
    pickRoute("00120");
    // Section list 0 is left unselected and adds nothing: the digits 1 and 5 after it give 15,
    // which lies within the 30 rows.
    list(console_names::sectionDigitList, 1)->setListIndex(1);
    list(console_names::sectionDigitList, 2)->setListIndex(5);
    resetFromLists();
    EXPECT_EQ(console.Fare().CurrentRoute, QStringLiteral("00120"));
    EXPECT_EQ(console.Fare().CurrentSection, 15);
}

TEST_F(RouteSettingTest, ListClickSelectsTheDigitShownAndTheWheelTurnsIt) {
    // The local variable hides the helper of the same name even in its own initializer, hence
    // this->.
    platform::DigitList* list = this->list(console_names::routeDigitList, 4);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(list->selectedText(), QStringLiteral("0"));
    // An angle of -120 is one wheel notch towards the user, so two events turn 0 to 2. The Up key
    // then goes back by one.
    QWheelEvent down(QPointF(4, 4), list->mapToGlobal(QPointF(4, 4)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list, &down);
    QCoreApplication::sendEvent(list, &down);
    EXPECT_EQ(list->selectedText(), QStringLiteral("2"));
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->selectedText(), QStringLiteral("1"));
}

TEST_F(RouteSettingTest, ResetLightsEverythingDuringThePauseThenClears) {
    writeRoute(QStringLiteral("1"), 12);
    panel.SetStopNamePrefixMode(1);
    setOptions([](settings::Options& o) { o.StopName.PrefixMode = 1; });
    keys({10, 1, 11, 3});
    QTest::mouseClick(ctl<QPushButton>(console_names::keypadResetButton), Qt::LeftButton);
    // The first pass looks right after the click, the second at the last millisecond of the pause.
    // Together they advance ResetPauseMs - 1, so the single millisecond after the loop is what
    // ends the pause.
    for (int ms : {0, ResetPauseMs - 1}) {
        clock.advance(ms);
        for (int k = 1; k <= 24; ++k) {
            EXPECT_EQ(value(k), QVariant(QStringLiteral("888"))) << ms;
        }
        EXPECT_EQ(panel.StopName(), QStringLiteral("系統選別中"));
        EXPECT_FALSE(drivingEnabled());
    }
    clock.advance(1);
    for (int k = 1; k <= 24; ++k) {
        EXPECT_EQ(value(k), QVariant(0));
    }
    EXPECT_TRUE(drivingEnabled());
    // The prefix mode set before the reset must still hold once the pause text has left the stop
    // name.
    EXPECT_EQ(panel.StopNamePrefixMode(), 1);
    EXPECT_EQ(console.Fare().RouteSetDate, QStringLiteral("12-20-2026"));
    EXPECT_EQ(console.Fare().Data.RowCursor, 2);
}

// Presses during the pause wait for its end and then act in order; the
// console looks as it did, and the panel keeps its lamps lit meanwhile.
TEST_F(RouteSettingTest, PressesDuringThePauseActWhenItEnds) {
    writeRoute(QStringLiteral("1"), 12);
    // A first, finished reset puts the display on row 2 and leaves "2" in the section field. The
    // presses below are measured against that state.
    resetFromKeypad(QStringLiteral("1"), QStringLiteral("2"));
    QTest::mouseClick(ctl<QPushButton>(console_names::keypadResetButton), Qt::LeftButton);
    clock.advance(1000);
    forward();
    forward();
    back();
    keys({4});
    // With the 1000 ms already gone this stops one millisecond before the end, so nothing queued
    // may have acted yet.
    clock.advance(ResetPauseMs - 1000 - 1);
    EXPECT_EQ(value(5), QVariant(QStringLiteral("888")));
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(field(2), QStringLiteral("2"));
    // Unlike during a first reset, the step buttons stay enabled here, because a route is already
    // set.
    EXPECT_TRUE(ctl(console_names::stepForwardButton)->isEnabled());
    clock.advance(1);
    // The queue runs in order from row 2: 3, 4, then back to 3. The digit 4 is then added to the
    // "2" already in the field.
    EXPECT_EQ(row(), 3) << "two forward, one back";
    EXPECT_EQ(field(2), QStringLiteral("24"));
    EXPECT_EQ(panel.StopName(), QStringLiteral("停留所3"));
}

TEST_F(RouteSettingTest, FailedFirstResetShowsOnlyTheFileMessage) {
    // No 99.hy3 is written, and no section is entered, which is why the section reads 1
    // afterwards.
    keys({10, 9, 9});
    resetFromKeypad();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("指定した系統のデータがありません..."));
    EXPECT_EQ(messages.shown[0].buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(messages.shown[0].icon, platform::MsgIcon::None);
    EXPECT_EQ(messages.shown[0].title, platform::AppTitle());
    EXPECT_EQ(clock.pendingTimers(), 0) << "no pause";
    EXPECT_FALSE(drivingEnabled());
    // The entry is taken whether or not the file could be read.
    EXPECT_EQ(console.Fare().CurrentRoute, QStringLiteral("99"));
    EXPECT_EQ(console.Fare().CurrentSection, 1);
}

TEST_F(RouteSettingTest, FailedResetKeepsThePreviousRoute) {
    writeRoute(QStringLiteral("1"), 12);
    keys({10, 1, 11, 2});
    resetFromKeypad();
    // This name is in no row of the route, so finding it after the failed reset proves that the
    // panel was not redrawn. Rows and cursor likewise stay those of route 1, section 2.
    panel.ShowStopName(QStringLiteral("本町二丁目"));
    keys({10, 4, 4});
    resetFromKeypad();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(drivingEnabled());
    EXPECT_EQ(console.Fare().Data.RowCount, 12);
    EXPECT_EQ(console.Fare().Data.RowCursor, 1);
    EXPECT_EQ(panel.StopName(), QStringLiteral("本町二丁目"));
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(RouteSettingTest, DoubleClickOnTheFrameInFrontSwitchesEntryMode) {
    // A child of a hidden window never counts as visible, so the visibility checks need the
    // console shown.
    console.show();
    keys({1, 2});
    list(console_names::routeDigitList, 0)->setListIndex(3);
    QWidget* lists = ctl(console_names::listEntryFrame);
    QWidget* keypad = ctl(console_names::keypadEntryFrame);
    ASSERT_TRUE(keypad->isVisible());

    // The point lies on the bare background of the frame. Mode 0 is the keypad and mode 1 the
    // lists.
    QTest::mouseDClick(keypad, Qt::LeftButton, {}, QPoint(5, 150));
    EXPECT_EQ(console.EntryMode(), 1);
    EXPECT_TRUE(lists->isVisible());
    EXPECT_FALSE(keypad->isVisible());

    // A label on the frame keeps its double-click to itself.
    QTest::mouseDClick(ctl(console_names::listTitle), Qt::LeftButton);
    EXPECT_EQ(console.EntryMode(), 1);

    QTest::mouseDClick(lists, Qt::LeftButton, {}, QPoint(5, 150));
    EXPECT_EQ(console.EntryMode(), 0);
    EXPECT_TRUE(keypad->isVisible());
    // Both entries outlive the switch there and back: the keypad still has "12" and the first
    // route list still has 3.
    EXPECT_EQ(field(2), QStringLiteral("12"));
    EXPECT_EQ(list(console_names::routeDigitList, 0)->selectedText(), QStringLiteral("3"));

    // A mode other than 0 and 1 is ignored.
    console.onEntryFrameDoubleClicked(2);
    EXPECT_EQ(console.EntryMode(), 0);
}

TEST_F(RouteSettingTest, EveryChangeOfADigitListsSelectionIsAClick) {
    console.show();
    platform::DigitList* list = this->list(console_names::sectionDigitList, 0);
    list->setFocus();
    QSignalSpy clicks(list, &platform::DigitList::Click);
    struct Case {
        Qt::Key key;
        const char* selected;
        int clicks;
    };
    // Each case starts from the digit the one before it left. The second End finds 9 already
    // selected, changes nothing and so gives no click. A page is one digit here: PageDown goes
    // from 0 to 1.
    for (const Case& c :
         {Case{Qt::Key_5, "5", 1}, Case{Qt::Key_3, "3", 1}, Case{Qt::Key_End, "9", 1},
          Case{Qt::Key_End, "9", 0}, Case{Qt::Key_Home, "0", 1}, Case{Qt::Key_PageDown, "1", 1},
          Case{Qt::Key_PageUp, "0", 1}, Case{Qt::Key_Down, "1", 1}}) {
        SCOPED_TRACE(c.key);
        clicks.clear();
        QTest::keyClick(list, c.key);
        if (c.selected) {
            EXPECT_EQ(list->selectedText(), QString::fromLatin1(c.selected));
        }
        EXPECT_EQ(clicks.count(), c.clicks);
        // The item chosen is the one on show.
        EXPECT_EQ(list->row(list->itemAt(QPoint(3, 3))), list->ListIndex());
    }
    // A click on the digit already chosen is one click, not two.
    clicks.clear();
    // The last key left 1 selected and scrolled to the top, so this point hits the selected digit.
    // Unlike a key that changes nothing, the mouse press does count.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(RouteSettingTest, OnlyTheListFramesOwnBackgroundSwitchesEntryMode) {
    console.show();
    for (const QString& name :
         {QString(console_names::listDivider),
          platform::ControlName(console_names::routeDigitList, 0),
          platform::ControlName(console_names::sectionDigitList, 2),
          QString(console_names::routeCaption), QString(console_names::sectionCaption)}) {
        // Goes back to the lists on each pass, so that one control that wrongly switches the mode
        // does not spoil the checks of the next.
        console.onEntryFrameDoubleClicked(1);
        QWidget* w = ctl(name);
        auto* list = qobject_cast<platform::DigitList*>(w);
        // An item view takes its mouse events on the viewport, so a list is clicked there; labels
        // and the divider are clicked directly.
        QTest::mouseDClick(list ? list->viewport() : w, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(console.EntryMode(), 1) << name.toStdString();
        if (list) {
            // The list's border is the list's too.
            QTest::mouseDClick(list, Qt::LeftButton, {}, QPoint(0, 0));
            EXPECT_EQ(console.EntryMode(), 1) << name.toStdString() << " border";
        }
    }
    // The same gesture on the background does switch, so the passes above did not hold merely
    // because double-clicks go unnoticed.
    QTest::mouseDClick(ctl(console_names::listEntryFrame), Qt::LeftButton, {}, QPoint(5, 150));
    EXPECT_EQ(console.EntryMode(), 0);
}

namespace {
// Names of a widget's children, bottom to top.
std::string Stacking(const QWidget* w) {
    // Qt keeps sibling widgets in children() in stacking order. A child without a name still adds
    // a separator, so an unexpected one also breaks the comparison.
    QStringList names;
    for (const QObject* o : w->children()) {
        names << o->objectName();
    }
    return names.join(QLatin1Char(' ')).toStdString();
}
} // namespace

// A console made while the program starts leaves its digit lists unbuilt;
// they come, named and stacked as on any console, when the list frame is
// first shown, and a reset from the lists builds them too.
TEST_F(RouteSettingTest, DeferredListsComeWhenFirstNeeded) {
    // The form's order: the route lists under the picture box, the section
    // lists over it.
    const std::string eager = "listTitle routeCaption sectionCaption routeDigitList(0) routeDigitList(1) "
                              "routeDigitList(2) routeDigitList(3) routeDigitList(4) listDivider "
                              "sectionDigitList(0) sectionDigitList(1) sectionDigitList(2) "
                              "listResetButton";
    EXPECT_EQ(Stacking(ctl(console_names::listEntryFrame)), eager);
    // The setting belongs to the class and is read for consoles made while it is on. It is turned
    // off right after the two, or consoles of later tests would lack their lists too.
    ConsoleWindow::SetDeferredLists(true);
    ConsoleWindow later(panel, options);
    ConsoleWindow unshown(panel, options);
    ConsoleWindow::SetDeferredLists(false);
    // The application gives every console the options in force.
    later.TakeOptions(console.Options());
    unshown.TakeOptions(console.Options());
    for (const ConsoleWindow* c : {&later, &unshown}) {
        EXPECT_EQ(c->findChild<platform::DigitList*>(), nullptr);
    }
    later.onEntryFrameDoubleClicked(1);
    QWidget* frame = testing_support::Ctl<QWidget>(later, console_names::listEntryFrame);
    EXPECT_EQ(Stacking(frame), eager);
    // This window itself is never shown, so isVisible() would be false; isVisibleTo() asks only
    // about the path up to the frame.
    EXPECT_TRUE(testing_support::Ctl<QWidget>(
                    later, platform::ControlName(console_names::sectionDigitList, 2))
                    ->isVisibleTo(frame));

    // A reset from the lists reads them as the eager console's own.
    writeRoute(QStringLiteral("0"), 3);
    resetFromLists();
    const size_t eagerMessages = messages.shown.size();
    // The clock is not advanced after this press, so route and row count must be in place before
    // the pause ends. The message total doubles because both consoles report to the same list and
    // must say equally much.
    QTest::mouseClick(testing_support::Ctl<QPushButton>(unshown, console_names::listResetButton),
                      Qt::LeftButton);
    ASSERT_NE(unshown.findChild<platform::DigitList*>(), nullptr);
    EXPECT_EQ(messages.shown.size(), 2 * eagerMessages);
    EXPECT_EQ(unshown.Fare().CurrentRoute, console.Fare().CurrentRoute);
    EXPECT_EQ(unshown.Fare().Data.RowCount, console.Fare().Data.RowCount);
}
