/*
 * Checks the state of a freshly started program and the ways an operator reaches its windows. The
 * fixture loads the program under a path with no settings to find, so each test begins from the
 * defaults with the panel shown. The tests then go through the console, panel, LCD and ride
 * windows by closing them, sending keys or changing the display style. Answers for the exit
 * question are queued before a close, and display style values are dropped again at the end of the
 * tests that set them.
 */
#include "app/Kobrela.h"
#include "console/ConsoleWindow.h"
#include "console/ControlNames.h"
#include "console/DisplayOptions.h"
#include "console/RideWindow.h"
#include "lcd/LcdWindow.h"
#include "panel/FareDisplayWindow.h"
#include "platform/AppInfo.h"
#include "platform/ControlName.h"
#include "platform/SideSettings.h"
#include "settings/OptionsDialog.h"
#include "support/Controls.h"
#include "support/Fakes.h"

#include <QGuiApplication>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

class StartupTest : public ::testing::Test {
protected:
    StartupTest() {
        // The program object already exists at this point, as a member, but the path must be set
        // before LoadPanel(). Its base name "xyz" is what the caption test finds.
        platform::SetExecutablePath(QStringLiteral("/opt/bus/xyz.exe"));
        app.Terminate = [this] { ++terminated; };
        app.LoadPanel();
        app.panel().show();
    }
    // This body runs before the members are destroyed, so the program goes with the path already
    // cleared.
    ~StartupTest() override { platform::SetExecutablePath(QString()); }

    // Declared before the program, so it is in place when the program is built and outlives it.
    testing_support::RecordingMessages messages;
    Kobrela app;
    int terminated = 0;
};

} // namespace

TEST_F(StartupTest, FirstRunPlacesTheWindowsAndSetsTheDefaults) {
    ConsoleWindow& console = *app.console();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The frame, with any decoration, is compared, not just the client area: the console sits in
    // the bottom right corner and the panel in the top left.
    EXPECT_EQ(console.frameGeometry().bottomRight(), screen.bottomRight());
    EXPECT_EQ(app.panel().pos(), QPoint(0, 0));
    EXPECT_TRUE(console.isVisible());

    for (int k = 1; k <= 24; ++k) {
        // Zero on a first run; a program that has loaded a settings file holds a blank here
        // instead.
        EXPECT_EQ(app.panel().FareValue(k), QVariant(0));
    }
    const settings::Options& opt = app.Options();
    EXPECT_TRUE(opt.AutoTicketNumbers);
    // One colour for each of three cases, the first white and the other two the same pale green.
    // The value reads alike as BGR and RGB.
    EXPECT_EQ(opt.TicketNumberColor,
              (std::array<settings::Color, 3>{settings::Color::FromBgr(0xFFFFFF),
                                              settings::Color::FromBgr(0xC0FFC0),
                                              settings::Color::FromBgr(0xC0FFC0)}));
    EXPECT_FALSE(app.option().isVisible());

    for (QLatin1StringView name : {console_names::stepBackButton, console_names::stepForwardButton,
                                   console_names::clearButton})
        EXPECT_FALSE(testing_support::Ctl(console, name)->isEnabled()) << name.data();
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StartupTest, PanelCaptionNamesTheModelAfterTheExecutable) {
    EXPECT_EQ(app.panel().windowTitle(), QStringLiteral("Kobrela - 型番:xyz"));
}

TEST_F(StartupTest, PanelPicturesStartAsTheBuiltInOne) {
    // Compared as images, because QPixmap offers no comparison of its contents.
    const QImage builtIn = app.panel().BacklightPicture(0).toImage();
    EXPECT_EQ(app.panel().Picture().toImage(), builtIn);
    EXPECT_EQ(app.panel().BacklightPicture(1).toImage(), builtIn);
    EXPECT_EQ(app.panel().BacklightPicture(2).toImage(), builtIn);
    // A mask equal to the full rectangle means no part of the panel is cut away.
    EXPECT_EQ(app.panel().mask(), QRegion(app.panel().rect()));
}

TEST_F(StartupTest, KeypadKeysAreCutToTheirRoundedArea) {
    for (int k = 0; k < 12; ++k) {
        const QRegion mask =
            testing_support::Ctl(*app.console(), platform::ControlName(console_names::keypadKey, k))
                ->mask();
        // Two corner points, both inside: x runs from 2 to 27 and y from 2 to 24, so 26 by 23
        // pixels. The point 2,2 is rounded off while its neighbour 3,2 stays, and 28,12 lies just
        // past the right edge.
        EXPECT_EQ(mask.boundingRect(), QRect(QPoint(2, 2), QPoint(27, 24)));
        EXPECT_FALSE(mask.contains(QPoint(2, 2)));
        EXPECT_TRUE(mask.contains(QPoint(3, 2)));
        EXPECT_FALSE(mask.contains(QPoint(28, 12)));
    }
}

TEST_F(StartupTest, TapeIsUnavailableWithoutASpeechEngine) {
    auto* tape =
        testing_support::Ctl<platform::EtchedFrame>(*app.console(), console_names::tapeFrame);
    EXPECT_EQ(tape->caption(), QStringLiteral("音合使用不可"));
    EXPECT_FALSE(tape->isEnabled());
}

TEST_F(StartupTest, AnsweringNoKeepsEverythingAsItWas) {
    app.panel().ShowStopName(QStringLiteral("中央公園"));
    messages.answers.push_back(MsgResult::No);
    // close() returns false when the window refuses, which is how the answer No comes back to the
    // caller.
    EXPECT_FALSE(app.console()->close());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Kobrelaを終了しますか？"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Kobrelaの終了確認"));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Question);
    EXPECT_TRUE(app.console()->isVisible());
    EXPECT_EQ(app.panel().StopName(), QStringLiteral("中央公園"));
    EXPECT_EQ(terminated, 0);
}

TEST_F(StartupTest, AnsweringYesBlanksTheStripAndEnds) {
    // A name is put up first, since an already empty strip could not show that the exit blanks it.
    app.panel().ShowStopName(QStringLiteral("中央公園"));
    messages.answers.push_back(MsgResult::Yes);
    EXPECT_TRUE(app.console()->close());
    EXPECT_EQ(app.panel().StopName(), QString());
    EXPECT_EQ(terminated, 1);
}

TEST_F(StartupTest, ClosingThePanelAsksTheSameQuestion) {
    messages.answers.push_back(MsgResult::No);
    app.panel().close();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Kobrelaを終了しますか？"));
    EXPECT_TRUE(app.panel().isVisible());
    EXPECT_EQ(terminated, 0);
}

TEST_F(StartupTest, TheStyleShowsThePanelTheLcdOrBoth) {
    // An empty style and the unknown "round" both fall back to the panel alone; "round" is a value
    // for the dots, not for the style.
    struct Case {
        const char* style;
        bool led, lcd;
    } cases[] = {{"", true, false}, {"led", true, false}, {"lcd", false, true},
                 {"both", true, true}, {"round", true, false}};
    app.ShowDisplayWindows();
    for (const Case& c : cases) {
        platform::RunSideSettings().SetRunValue(QStringLiteral("style"), QString::fromLatin1(c.style));
        // A changed value takes effect when the console applies it, so this call follows each
        // SetRunValue.
        app.console()->ApplyDisplayOptions();
        EXPECT_EQ(app.panel().isVisible(), c.led) << c.style;
        EXPECT_EQ(app.lcd().isVisible(), c.lcd) << c.style;
    }
    // The panel's dots beside the style: square unless round is chosen.
    EXPECT_FALSE(app.panel().RoundDots());
    // "oval" stands for any unknown value and must give square dots.
    for (const char* dots : {"round", "square", "oval"}) {
        platform::RunSideSettings().SetRunValue(QStringLiteral("dots"), QString::fromLatin1(dots));
        app.console()->ApplyDisplayOptions();
        EXPECT_EQ(app.panel().RoundDots(), std::string(dots) == "round") << dots;
    }
    // Drops the values set above, which would otherwise reach later tests in the same process.
    platform::ReloadSideSettings();
}

TEST_F(StartupTest, TheLcdsKeysDriveTheConsoleAndItsCloseAsksToQuit) {
    // Set before the windows are shown, so the LCD comes up straight away without a call to
    // ApplyDisplayOptions().
    platform::RunSideSettings().SetRunValue(QStringLiteral("style"), QStringLiteral("lcd"));
    app.ShowDisplayWindows();
    LcdWindow& lcd = app.lcd();
    lcd.activateWindow();
    // Qt matches shortcuts against the active window, so the key is held back until the activation
    // has gone through.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&lcd));
    QTest::keyClick(&lcd, Qt::Key_T);
    EXPECT_TRUE(app.ride().isVisible());
    messages.answers.push_back(MsgResult::No);
    lcd.close();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Kobrelaを終了しますか？"));
    EXPECT_TRUE(lcd.isVisible());
    platform::ReloadSideSettings();
}

TEST_F(StartupTest, TheKeyTOnEitherWindowBringsUpTheRide) {
    for (QWidget* window : std::initializer_list<QWidget*>{app.console(), &app.panel()}) {
        // Without this the second pass would find the ride window still open from the first and
        // prove nothing about the panel.
        app.ride().hide();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_T);
        EXPECT_TRUE(app.ride().isVisible());
        EXPECT_EQ(app.ride().windowTitle(), QStringLiteral("運行"));
    }
}

TEST_F(StartupTest, TheConsolesMenuOffersTheRide) {
    ConsoleWindow& console = *app.console();
    auto* menu = testing_support::Ctl<QMenu>(console, console_names::consoleMenu);
    QContextMenuEvent onBackground(QContextMenuEvent::Mouse, QPoint(5, 5),
                                   console.mapToGlobal(QPoint(5, 5)));
    // sendEvent() delivers before it returns, so the menu can be checked on the next line.
    QApplication::sendEvent(&console, &onBackground);
    ASSERT_TRUE(menu->isVisible());
    QAction* entry = testing_support::Ctl<QAction>(console, console_names::rideMenuEntry);
    EXPECT_EQ(entry->text(), QStringLiteral("運行(&T)..."));
    EXPECT_TRUE(menu->actions().contains(entry));
    menu->hide();
    // Triggered directly after the menu is hidden, so the entry's action is tested apart from the
    // popup's own mouse and key handling.
    entry->trigger();
    EXPECT_TRUE(app.ride().isVisible());
}
