/*
 * Drives the colour dialog through AskColor as a user would, with clicks and keys, and checks what
 * comes back. The fixture owns the colour and the table of custom colours that the call may
 * change, and a copy of the table to compare with. Each test hands run a callback that acts on the
 * open dialog and has to end it, and then looks at the return value, the colour and the table.
 */
#include "Modal.h"
#include "platform/Bgr.h"
#include "dialogs/Dialogs.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using platform::Rgb;
using reslib_test::Child;
using reslib_test::WhenModal;

namespace {

class ColorDialogTest : public ::testing::Test {
protected:
    ColorDialogTest() {
        // Gives each entry its own colour, so that a mix-up of places shows. The channels stay
        // within a byte: entry 2 is (30, 225, 100) and entry 16 is (240, 15, 100).
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = Rgb(int(i) * 15, 255 - int(i) * 15, 100);
        original = table;
    }

    // Runs the dialog with act, which gets the dialog and its picker.
    int run(std::function<void(QWidget*, QColorDialog*)> act) {
        // The callback has to be set up before AskColor, which returns only when the dialog has
        // ended.
        WhenModal([act = std::move(act)](QWidget* dialog) {
            ASSERT_EQ(dialog->objectName(), QStringLiteral("colorDialog"));
            auto* picker = Child<QColorDialog>(dialog, "colorPicker");
            ASSERT_TRUE(picker);
            act(dialog, picker);
        });
        return dialogs::AskColor(nullptr, color, table);
    }
    // A failed ASSERT leaves only this helper; the caller's callback goes on.
    static void click(QWidget* dialog, const char* name) {
        auto* button = Child<QAbstractButton>(dialog, name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The picker's colour text field, the one line edit that is not a spin box's.
    static QLineEdit* htmlField(QColorDialog* picker) {
        for (QLineEdit* edit : picker->findChildren<QLineEdit*>()) {
            if (edit->objectName() != QStringLiteral("qt_spinbox_lineedit"))
                return edit;
        }
        return nullptr;
    }

    uint32_t color = 0x00336699; // red 0x99, green 0x66, blue 0x33
    dialogs::CustomColorTable table{};
    dialogs::CustomColorTable original{};
};

TEST_F(ColorDialogTest, OkReturnsTheColourItWasGiven) {
    QColor shown;
    int swatches = 0;
    EXPECT_NE(
        run([&](QWidget* dialog, QColorDialog* picker) {
            shown = picker->currentColor();
            // Counts the swatches by name from customColor0 up to the first number that is
            // missing.
            while (dialog->findChild<QToolButton*>(QStringLiteral("customColor%1").arg(swatches)))
                ++swatches;
            click(dialog, "okButton");
        }),
        0);
    EXPECT_EQ(shown, QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(swatches, 17);
    EXPECT_EQ(color, 0x00336699u);
    EXPECT_EQ(table, original);
}

TEST_F(ColorDialogTest, CustomColoursCanBePickedAndSet) {
    QColor picked;
    bool wrapped = false;
    EXPECT_NE(run([&](QWidget* dialog, QColorDialog* picker) {
                  // Swatch 16 is the last one. Clicking it loads its colour and makes it the place
                  // for the next add, after which the place wraps round to swatch 0.
                  click(dialog, "customColor16");
                  picked = picker->currentColor();
                  picker->setCurrentColor(QColor(10, 20, 30));
                  click(dialog, "addCustomColor");
                  // The next add goes to the first place again.
                  auto* first = Child<QToolButton>(dialog, "customColor0");
                  wrapped = first && first->isChecked();
                  click(dialog, "customColor5");
                  click(dialog, "okButton");
              }),
              0);
    EXPECT_EQ(picked, platform::FromBgr(original[16]));
    EXPECT_TRUE(wrapped);
    // The click on swatch 5 came after the add, so OK returns that swatch's colour and not the one
    // just added.
    EXPECT_EQ(color, original[5]);
    dialogs::CustomColorTable expected = original;
    expected[16] = Rgb(10, 20, 30);
    EXPECT_EQ(table, expected);
}

// Adding a custom colour takes effect in the caller's table even when the dialog is cancelled;
// only the chosen colour is dropped. The add goes to swatch 2, which was clicked before.
TEST_F(ColorDialogTest, CancelLeavesTheColourButKeepsAddedCustomColours) {
    EXPECT_EQ(run([&](QWidget* dialog, QColorDialog* picker) {
                  click(dialog, "customColor2");
                  picker->setCurrentColor(QColor(1, 2, 3));
                  click(dialog, "addCustomColor");
                  click(dialog, "cancelButton");
              }),
              0);
    EXPECT_EQ(color, 0x00336699u);
    dialogs::CustomColorTable expected = original;
    expected[2] = Rgb(1, 2, 3);
    EXPECT_EQ(table, expected);
}

// Keys typed into the picker's fields act on the whole dialog.
TEST_F(ColorDialogTest, EnterInAFieldConfirmsTheTypedColour) {
    EXPECT_NE(run([](QWidget*, QColorDialog* picker) {
                  QLineEdit* html = htmlField(picker);
                  ASSERT_TRUE(html);
                  // Selecting the old text makes the typed text replace it. The digits 0a, 14 and
                  // 1e are 10, 20 and 30.
                  html->selectAll();
                  QTest::keyClicks(html, QStringLiteral("#0a141e"));
                  QTest::keyClick(html, Qt::Key_Return);
              }),
              0);
    EXPECT_EQ(color, Rgb(10, 20, 30));
}

// The same typing as in the test before, but left with Escape: the typed colour must not reach the
// caller.
TEST_F(ColorDialogTest, EscapeInAFieldCancels) {
    EXPECT_EQ(run([](QWidget*, QColorDialog* picker) {
                  QLineEdit* html = htmlField(picker);
                  ASSERT_TRUE(html);
                  html->selectAll();
                  QTest::keyClicks(html, QStringLiteral("#0a141e"));
                  QTest::keyClick(html, Qt::Key_Escape);
              }),
              0);
    EXPECT_EQ(color, 0x00336699u);
}

} // namespace
