/*
 * Checks the digit format dialog: what it shows for given values, what OK writes back and that
 * leaving it otherwise changes nothing. The three values go to AskDigitFormat by reference, and a
 * callback set up beforehand works the controls while the call waits. The call returns 1 after OK
 * and 0 after the other ways out.
 */
#include "Modal.h"
#include "dialogs/Dialogs.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using reslib_test::Child;
using reslib_test::WhenModal;

namespace {

struct Shown {
    int zeroMode, shift, fillZero;
};

// Gives the number of the checked button among zeroMode0 to zeroMode3, or -1 if none is checked.
int CheckedZeroMode(QWidget* dialog) {
    for (int i = 0; i < 4; ++i) {
        auto* choice = dialog->findChild<QRadioButton*>(QStringLiteral("zeroMode%1").arg(i));
        if (choice && choice->isChecked())
            return i;
    }
    return -1;
}

// Holds the values passed in, the values the dialog must show for them and the upper limits of the
// two spin boxes. The limits follow from keta: shift goes up to keta - 1 and fillZero up to keta,
// so a keta of 3 gives 2 and 3, and a keta of 1 gives 0 and 1.
struct InitialCase {
    const char* name;
    int16_t keta;
    int16_t zeroMode, shift, fillZero;
    Shown shown;
    int shiftMax, fillMax;
};

void PrintTo(const InitialCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatDialogInitialTest : public ::testing::TestWithParam<InitialCase> {};

// The dialog shows the values it is given, limited to what it can offer, and
// OK without a change writes back what it showed.
TEST_P(FormatDialogInitialTest, ShowsValuesAndConfirmsThem) {
    const InitialCase& c = GetParam();
    // The dialog cannot show -2, and CheckedZeroMode does not return it, so a callback that never
    // filled these in makes the checks fail.
    Shown seen{-2, -2, -2};
    int shiftMax = -2;
    int fillMax = -2;
    WhenModal([&](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), QStringLiteral("digitFormatDialog"));
        auto* shift = Child<QSpinBox>(dialog, "shift");
        auto* fill = Child<QSpinBox>(dialog, "fillZero");
        auto* ok = Child<QPushButton>(dialog, "okButton");
        ASSERT_TRUE(shift && fill && ok);
        // Read before OK is clicked, while the controls still show what the dialog made of its
        // input.
        seen = {CheckedZeroMode(dialog), shift->value(), fill->value()};
        shiftMax = shift->maximum();
        fillMax = fill->maximum();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    int16_t zeroMode = c.zeroMode, shift = c.shift, fillZero = c.fillZero;
    EXPECT_EQ(dialogs::AskDigitFormat(nullptr, c.keta, zeroMode, shift, fillZero), 1);
    EXPECT_EQ(seen.zeroMode, c.shown.zeroMode);
    EXPECT_EQ(seen.shift, c.shown.shift);
    EXPECT_EQ(seen.fillZero, c.shown.fillZero);
    EXPECT_EQ(shiftMax, c.shiftMax);
    EXPECT_EQ(fillMax, c.fillMax);
    // The results are compared with what was shown, not with what was given: with a keta of 3, a
    // shift of 5 and a fillZero of 7 come back as 2 and 3.
    EXPECT_EQ(zeroMode, c.shown.zeroMode);
    EXPECT_EQ(shift, c.shown.shift);
    EXPECT_EQ(fillZero, c.shown.fillZero);
}

// The rows cover values in range, too high and too low. A mode outside 0 to 3 falls back to 0,
// while shift and fillZero go to the nearest limit.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatDialogInitialTest,
    ::testing::Values(InitialCase{"AsGiven", 3, 2, 1, 3, {2, 1, 3}, 2, 3},
                      InitialCase{"ModeFourOrMoreShownAsFirst", 3, 5, 0, 0, {0, 0, 0}, 2, 3},
                      InitialCase{"NegativeModeShownAsFirst", 3, -1, 0, 0, {0, 0, 0}, 2, 3},
                      InitialCase{"ShiftAndFillAboveRange", 3, 1, 5, 7, {1, 2, 3}, 2, 3},
                      InitialCase{"ShiftAndFillBelowRange", 4, 3, -2, -1, {3, 0, 0}, 3, 4},
                      InitialCase{"OnePosition", 1, 0, 0, 1, {0, 0, 1}, 0, 1}),
    [](const ::testing::TestParamInfo<InitialCase>& p) { return p.param.name; });

TEST(FormatDialogTest, OkWritesTheChosenValues) {
    WhenModal([](QWidget* dialog) {
        auto* mode = Child<QRadioButton>(dialog, "zeroMode3");
        auto* shift = Child<QSpinBox>(dialog, "shift");
        auto* fill = Child<QSpinBox>(dialog, "fillZero");
        auto* ok = Child<QPushButton>(dialog, "okButton");
        ASSERT_TRUE(mode && shift && fill && ok);
        QTest::mouseClick(mode, Qt::LeftButton);
        shift->setValue(2);
        fill->setValue(3);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // All three start at zero and are set to other values in the dialog, so each check needs a
    // real write.
    int16_t zeroMode = 0, shift = 0, fillZero = 0;
    EXPECT_EQ(dialogs::AskDigitFormat(nullptr, 3, zeroMode, shift, fillZero), 1);
    EXPECT_EQ(zeroMode, 3);
    EXPECT_EQ(shift, 2);
    EXPECT_EQ(fillZero, 3);
}

// The ways to leave the dialog without OK; all of them must have the same effect.
enum class Leave { CancelButton, EscapeKey, CloseBox };

class FormatDialogCancelTest : public ::testing::TestWithParam<Leave> {};

TEST_P(FormatDialogCancelTest, LeavesTheValuesAlone) {
    const Leave how = GetParam();
    WhenModal([how](QWidget* dialog) {
        auto* mode = Child<QRadioButton>(dialog, "zeroMode0");
        auto* shift = Child<QSpinBox>(dialog, "shift");
        auto* fill = Child<QSpinBox>(dialog, "fillZero");
        auto* cancel = Child<QPushButton>(dialog, "cancelButton");
        ASSERT_TRUE(mode && shift && fill && cancel);
        // Each control is moved to 0, away from the 2, 1 and 3 passed in below. A dialog that
        // wrote its values back on leaving would therefore be noticed.
        QTest::mouseClick(mode, Qt::LeftButton);
        shift->setValue(0);
        fill->setValue(0);
        switch (how) {
        case Leave::CancelButton:
            QTest::mouseClick(cancel, Qt::LeftButton);
            break;
        case Leave::EscapeKey:
            // The key goes to the dialog itself and not to one of its fields.
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        case Leave::CloseBox:
            dialog->close();
            break;
        }
    });
    int16_t zeroMode = 2, shift = 1, fillZero = 3;
    EXPECT_EQ(dialogs::AskDigitFormat(nullptr, 3, zeroMode, shift, fillZero), 0);
    EXPECT_EQ(zeroMode, 2);
    EXPECT_EQ(shift, 1);
    EXPECT_EQ(fillZero, 3);
}

INSTANTIATE_TEST_SUITE_P(Ways, FormatDialogCancelTest,
                         ::testing::Values(Leave::CancelButton, Leave::EscapeKey, Leave::CloseBox));

} // namespace
