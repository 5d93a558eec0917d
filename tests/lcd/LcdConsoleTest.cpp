// The LCD view beside the LED panel, driven by the console: it shows what
// the panel shows at the same moment, and its keys drive the console.
#include "console/ConsoleFixture.h"
#include "console/ConsoleKeys.h"
#include "console/DisplayOptions.h"
#include "lcd/LcdFace.h"
#include "lcd/LcdWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPainter>
#include <QTest>
#include <tuple>

namespace {

class LcdConsoleTest : public ConsoleFixture {
protected:
    LcdConsoleTest() : lcdWindow(panel.model()) { console.Keys().AddDisplayWindow(lcdWindow); }

    // A route of `rows` stops, ticket n at stop n, a fare of 100 per stop ridden.
    void writeRoute(int rows) {
        std::vector<FareRow> data;
        for (int r = 1; r <= rows; ++r) {
            FareRow row;
            row.StopName = QStringLiteral("停留所%1").arg(r);
            row.TicketNumber = int16_t(r);
            for (int c = 1; c < r; ++c)
                row.Fares[size_t(c)] = int16_t(100 * (r - c));
            data.push_back(row);
        }
        ASSERT_TRUE(WriteRouteFile(dir.filePath(QStringLiteral("7.hy3")), data));
        display_options::DeclineSwitch(QStringLiteral("7"));
    }
    // The fare texts the LCD's cells show now.
    QStringList cells() const {
        const display::DisplayModel& m = panel.model();
        QStringList out;
        for (int k = 1; k <= 24; ++k)
            out << lcd::FareText(m.frame(k), m.format(k), m.fareDigits());
        return out;
    }
    QString cell(int k) const { return cells().at(k - 1); }

    LcdWindow lcdWindow;
};

} // namespace

TEST_F(LcdConsoleTest, AResetStepsClearAndLateNightShowOnTheLcdAsOnThePanel) {
    writeRoute(12);
    keys({10, 7, 11, 1});
    QTest::mouseClick(ctl<QPushButton>(console_names::keypadResetButton), Qt::LeftButton);
    // The lamp test during the pause, every cell lit; the first stop after it.
    clock.advance(ResetPauseMs - 1);
    EXPECT_EQ(cells(), QStringList(24, QStringLiteral("888")));
    EXPECT_EQ(lcdWindow.NextStop().name, QStringLiteral("系統選別中"));
    clock.advance(1);
    EXPECT_EQ(cells(), QStringList(24, QString()));
    const display::RouteHeader& header = panel.model().routeHeader();
    EXPECT_EQ(header.route, QStringLiteral("7"));
    EXPECT_EQ(header.destination, QStringLiteral("停留所12"));
    EXPECT_EQ(lcdWindow.NextStop().name, QStringLiteral("停留所1"));

    // Steps by the keys pressed on the LCD window.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&lcdWindow, Qt::Key_Right);
    EXPECT_EQ(row(), 4);
    EXPECT_EQ(lcdWindow.NextStop().name, panel.StopName());
    EXPECT_EQ(cell(1), QStringLiteral("300"));
    EXPECT_EQ(cell(3), QStringLiteral("100"));
    EXPECT_EQ(cell(4), QString());
    QTest::keyClick(&lcdWindow, Qt::Key_Left);
    EXPECT_EQ(row(), 3);

    // Late night doubles the fares from the next stop on.
    ctl<QCheckBox>(console_names::lateNightCheck)->setChecked(true);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(&lcdWindow, Qt::Key_Right);
    EXPECT_EQ(row(), 11);
    EXPECT_EQ(cell(1), QStringLiteral("2,000"));

    // The clear blanks the whole face; its release shows the stop again.
    QTest::keyClick(&lcdWindow, Qt::Key_Delete);
    EXPECT_TRUE(panel.model().cleared());
    QImage img(960, 540, QImage::Format_RGB32);
    {
        QPainter p(&img);
        lcd::Paint(p, QSizeF(img.size()), panel.model(), lcdWindow.NextStop());
    }
    QImage blank(img.size(), QImage::Format_RGB32);
    blank.fill(lcd::colors::Background);
    EXPECT_EQ(img, blank);
    QTest::keyClick(&lcdWindow, Qt::Key_Delete);
    EXPECT_EQ(cell(1), QStringLiteral("2,000"));
}

TEST_F(LcdConsoleTest, TheStyleIsChosenStoredAndReadBack) {
    using display_options::Style;
    platform::RunSideSettings().SetRunValue(QStringLiteral("style"), QStringLiteral("lcd"));
    for (auto [choice, text, style] :
         {std::tuple{"styleBothChoice", "both", Style::Both}, {"styleLcdChoice", "lcd", Style::Lcd},
          {"styleLedChoice", "led", Style::Led}}) {
        {
            DisplayOptionsDialog dialog;
            dialog.findChild<QAbstractButton*>(QString::fromLatin1(choice))->click();
            dialog.Store();
        }
        platform::SideSettings& side = platform::RunSideSettings();
        // The choice stands over the run's command line, and goes through the file and back.
        EXPECT_EQ(display_options::DisplayStyle(), style);
        const platform::SideSettings read = platform::SideSettings::Parse(side.Format());
        EXPECT_EQ(read.Stored(QStringLiteral("style")), QString::fromLatin1(text));
        DisplayOptionsDialog again;
        EXPECT_TRUE(again.findChild<QAbstractButton*>(QString::fromLatin1(choice))->isChecked());
    }
    // The dots beside it, square unless round is chosen.
    for (auto [choice, text] : {std::pair{"dotsRoundChoice", "round"}, {"dotsSquareChoice", "square"}}) {
        DisplayOptionsDialog dialog;
        dialog.findChild<QAbstractButton*>(QString::fromLatin1(choice))->click();
        dialog.Store();
        EXPECT_EQ(platform::RunSideSettings().Stored(QStringLiteral("dots")), QString::fromLatin1(text));
        EXPECT_EQ(display_options::RoundDots(), std::string(text) == "round");
    }
    // A style written by hand that is none of them reads as the LED panel.
    platform::RunSideSettings().SetStored(QStringLiteral("style"), QStringLiteral("round"));
    platform::RunSideSettings().SetRunValue(QStringLiteral("style"), QStringLiteral("round"));
    EXPECT_EQ(display_options::DisplayStyle(), Style::Led);
    DisplayOptionsDialog dialog;
    EXPECT_TRUE(dialog.findChild<QAbstractButton*>(QStringLiteral("styleLedChoice"))->isChecked());
}
