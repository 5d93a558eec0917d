/*
 * Opens the text box and the date picker for real and works them through their own widgets,
 * checking what is shown and what is written back. Both calls return only once their dialog is
 * closed, so each test queues its clicks with WhenModal first and makes the call after it. The
 * queued lambda finds the widgets by object name and clicks a button. Where a test needs what the
 * dialog showed, the lambda notes it in locals captured by reference, and the checks after the
 * call read them.
 */
#include "Modal.h"
#include "dialogs/Dialogs.h"
#include "support/Fakes.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using reslib_test::Child;
using reslib_test::WhenModal;

namespace {

TEST(TextBoxTest, ShowsCrLfAsLineBreaks) {
    QString title;
    QString shown;
    WhenModal([&](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), QStringLiteral("textDialog"));
        auto* text = Child<QLabel>(dialog, "text");
        auto* ok = Child<QPushButton>(dialog, "okButton");
        ASSERT_TRUE(text && ok);
        title = dialog->windowTitle();
        shown = text->text();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    dialogs::ShowTextDialog(nullptr, 1,
                         QStringLiteral("機種：kobrela\r\nバージョン：4.0.0  ServiceRelease 1\r\n"
                                        "\r\n販売\r\n開発 2026\r\n"));
    EXPECT_EQ(title, QStringLiteral("バージョン情報"));
    // Each CR LF pair becomes one LF and the empty line in the middle stays, but the break at the
    // very end is dropped.
    EXPECT_EQ(shown, QStringLiteral(
                         "機種：kobrela\nバージョン：4.0.0  ServiceRelease 1\n\n販売\n開発 2026"));
}

struct DateCase {
    QDate date;
    int16_t dayOfWeek;
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.date.toString(Qt::ISODate).toStdString();
}

class DatePickerTest : public ::testing::TestWithParam<DateCase> {
protected:
    // The picker opens on this clock's day, which keeps the check of the starting date independent
    // of the real one.
    testing_support::VirtualClock clock{QDateTime(QDate(2026, 12, 20), QTime(9, 5, 0))};
};

TEST_P(DatePickerTest, OkFillsTheDateOfTheRecord) {
    const DateCase& c = GetParam();
    QDate startedAt;
    WhenModal([&](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), QStringLiteral("dateDialog"));
        auto* calendar = Child<QCalendarWidget>(dialog, "calendar");
        auto* ok = Child<QPushButton>(dialog, "okButton");
        ASSERT_TRUE(calendar && ok);
        startedAt = calendar->selectedDate();
        calendar->setSelectedDate(c.date);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    dialogs::SystemTimeRecord record;
    record.Hour = 7; // the time fields are not the picker's
    EXPECT_NE(dialogs::AskDate(nullptr, record), 0);
    EXPECT_EQ(startedAt, QDate(2026, 12, 20));
    EXPECT_EQ(record.Year, c.date.year());
    EXPECT_EQ(record.Month, c.date.month());
    EXPECT_EQ(record.Day, c.date.day());
    EXPECT_EQ(record.DayOfWeek, c.dayOfWeek);
    EXPECT_EQ(record.Hour, 7);
    EXPECT_EQ(record.Minute, 0);
}

// Sunday is day 0 of the time record, Saturday day 6.
INSTANTIATE_TEST_SUITE_P(Days, DatePickerTest,
                         ::testing::Values(DateCase{QDate(2024, 3, 5), 2},
                                           DateCase{QDate(2024, 3, 3), 0},
                                           DateCase{QDate(2024, 3, 9), 6}));

TEST(DatePickerCancelTest, LeavesTheRecordAlone) {
    WhenModal([](QWidget* dialog) {
        auto* calendar = Child<QCalendarWidget>(dialog, "calendar");
        auto* cancel = Child<QPushButton>(dialog, "cancelButton");
        ASSERT_TRUE(calendar && cancel);
        calendar->setSelectedDate(QDate(2024, 3, 5));
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    dialogs::SystemTimeRecord record;
    EXPECT_EQ(dialogs::AskDate(nullptr, record), 0);
    // The picked 5 March does not reach the record: after cancel the date fields hold the zeros
    // they began with.
    EXPECT_EQ(record.Year, 0);
    EXPECT_EQ(record.Month, 0);
    EXPECT_EQ(record.Day, 0);
    EXPECT_EQ(record.DayOfWeek, 0);
}

} // namespace
