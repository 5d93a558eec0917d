/*
 * Presses the console's options button and checks what happens around the modal settings dialog.
 * The click does not return until the dialog closes, so each test step first registers a callback
 * that runs while the dialog is open, looks at the windows and presses OK. The checks after the
 * click then see the console and panel as the dialog left them.
 */
#include "ConsoleFixture.h"
#include "console/ControlNames.h"
#include "platform/ControlName.h"
#include "records/OptionNames.h"
#include "reslib/Modal.h"

namespace {

class OptionsButtonTest : public ConsoleFixture {
protected:
    // Leaves the panel on row 2, so a redraw of the strip must give 停留所2 and not the first stop.
    OptionsButtonTest() {
        std::vector<FareRow> rows(3);
        for (int r = 0; r < 3; ++r)
            rows[size_t(r)].StopName = QStringLiteral("停留所%1").arg(r + 1);
        EXPECT_TRUE(WriteRouteFile(dir.filePath(QStringLiteral("5.hy3")), rows));
        resetFromKeypad(QStringLiteral("5"), QStringLiteral("1"));
        forward();
    }
    QPushButton* dialogButton(const QString& name) const {
        return testing_support::Ctl<QPushButton>(options, name);
    }
};

} // namespace

TEST_F(OptionsButtonTest, SettingsOpenModallyOverBothWindowsThenTheStripIsRedrawn) {
    ASSERT_EQ(row(), 2);
    // A name that is not in the route: it can only disappear if closing the dialog redraws the
    // strip.
    panel.ShowStopName(QStringLiteral("仮"));
    QWidget* modal = nullptr;
    bool panelLocked = false;
    bool consoleLocked = false;
    // The locks are copied into flags here because both windows are enabled again once the click
    // returns.
    reslib_test::WhenModal([&](QWidget* m) {
        modal = m;
        panelLocked = !panel.isEnabled();
        consoleLocked = !console.isEnabled();
        QTest::mouseClick(dialogButton(platform::ControlName(option_names::pageButton, 3)),
                          Qt::LeftButton);
        QTest::mouseClick(dialogButton(option_names::okButton), Qt::LeftButton);
    });
    QTest::mouseClick(ctl<QPushButton>(console_names::optionsButton), Qt::LeftButton);

    EXPECT_EQ(modal, &options);
    EXPECT_TRUE(panelLocked);
    EXPECT_TRUE(consoleLocked);
    EXPECT_FALSE(options.isVisible());
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_TRUE(console.isEnabled());
    EXPECT_EQ(panel.StopName(), QStringLiteral("停留所2"));

    // The dialog keeps its page for the next showing.
    bool samePage = false;
    reslib_test::WhenModal([&](QWidget*) {
        samePage = dialogButton(platform::ControlName(option_names::pageButton, 3))->isChecked();
        QTest::mouseClick(dialogButton(option_names::okButton), Qt::LeftButton);
    });
    QTest::mouseClick(ctl<QPushButton>(console_names::optionsButton), Qt::LeftButton);
    EXPECT_TRUE(samePage);
}
