#include "RouteFiles.h"
#include "console/frmCtl.h"
#include "panel/Form1.h"
#include "platform/VbColor.h"
#include "reslib/TicketPlugin.h"
#include "settings/frmOption.h"
#include "support/Fakes.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using testing_support::FixedClock;
using testing_support::RecordingMessages;
using testing_support::VirtualPause;

namespace {

// Records every ticket it is asked for and draws a black mark.
class RecordingHost : public ZelkRes::TicketPluginHost {
public:
    RecordingHost() { ZelkRes::InstallTicketPluginHost(this); }
    ~RecordingHost() override { ZelkRes::InstallTicketPluginHost(nullptr); }
    void drawSeiriken(QImage& target, const ZelkRes::SeirikenRequest& r) override {
        requests.push_back(r);
        QPainter(&target).fillRect(0, 0, 10, 10, Qt::black);
    }
    std::vector<ZelkRes::SeirikenRequest> requests;
};

bool IsBlank(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

using FareFn = std::function<int16_t(int row, int column)>;

class DisplayUpdateTest : public ::testing::Test {
protected:
    DisplayUpdateTest() : console(panel, options) { options.options().FareDataFolder = dir.path(); }

    // Writes route 1 with `rows` stops and resets it at the section.
    void resetRoute(int rows, int section, const FareFn& fare = {}, const QString& route = "1") {
        std::vector<FareRow> data;
        for (int r = 1; r <= rows; ++r) {
            FareRow row;
            row.StopName = QStringLiteral("停留所%1").arg(r);
            row.TicketNumber = int16_t(100 + r);
            for (int c = 1; c <= FareColumnCount; ++c)
                row.Fares[size_t(c)] = fare ? fare(r, c) : int16_t(0);
            data.push_back(row);
        }
        ASSERT_TRUE(WriteRouteFile(
            dir.filePath(QString::number(route.toInt()) + QStringLiteral(".hy3")), data));
        console.Label2[0]->setText(route);
        console.Label2[2]->setText(QString::number(section));
        console.Fare().Command1_Click(1);
        ASSERT_TRUE(messages.shown.empty());
    }
    QVariant value(int k) const { return panel.Degit[size_t(k)]->Value(); }
    int row() { return console.Fare().Data.RowCursor + 1; }
    void forward() { QTest::mouseClick(console.Command2[1], Qt::LeftButton); }
    void back() { QTest::mouseClick(console.Command2[0], Qt::LeftButton); }
    Options& opt() { return options.options(); }

    RecordingMessages messages;
    VirtualPause pause;
    FixedClock clock{QDateTime(QDate(2026, 12, 20), QTime(23, 59, 30))};
    QTemporaryDir dir;
    Form1 panel;
    frmOption options;
    frmCtl console;
};

// Fares that name their row and column: row 7, column 12 holds 712.
int16_t Coded(int r, int c) {
    return int16_t(r * 100 + c);
}

} // namespace

TEST_F(DisplayUpdateTest, FaresFromTheSectionOnAndZeroBeforeIt) {
    resetRoute(10, 5, Coded);
    EXPECT_EQ(row(), 5);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(value(k), QVariant(0)) << k;
    for (int k = 5; k <= 24; ++k)
        EXPECT_EQ(value(k), QVariant(500 + k)) << k;
    EXPECT_EQ(panel.ChimeiCtl->text(), QStringLiteral("停留所5"));
}

TEST_F(DisplayUpdateTest, SectionAboveTwentyFourWritesNoFrame) {
    resetRoute(31, 30, Coded);
    EXPECT_EQ(row(), 30);
    for (int k = 1; k <= 24; ++k)
        EXPECT_EQ(value(k), QVariant(0)) << k;
    EXPECT_EQ(panel.ChimeiCtl->text(), QStringLiteral("停留所30"));
}

TEST_F(DisplayUpdateTest, LateNightDoublesAllButMinusOne) {
    const int16_t fares[] = {150, -1, 0, 20000, -20000, 32767};
    resetRoute(2, 1, [&](int, int c) { return c <= 6 ? fares[c - 1] : int16_t(0); });
    console.Check2->setChecked(true);
    // Doubling takes effect at the next update.
    EXPECT_EQ(value(1), QVariant(150));
    forward();
    EXPECT_EQ(value(1), QVariant(300));
    EXPECT_EQ(value(2), QVariant(-1));
    EXPECT_EQ(value(3), QVariant(0));
    // Doubles that leave the 16-bit range keep their true value.
    EXPECT_EQ(value(4), QVariant(40000));
    EXPECT_EQ(value(5), QVariant(-40000));
    EXPECT_EQ(value(6), QVariant(65534));
}

TEST_F(DisplayUpdateTest, InformationNumbersOverwriteFares) {
    InfoDigitsSetting& info = opt().InfoDigits;
    info.ShowStopOrder = 1;
    info.StopOrderFrame = 0;
    info.StopOrderFromZero = 1;
    info.ShowTicketNumber = 1;
    info.TicketNumberFrame = 23;
    info.ShowRouteNumber = 1;
    info.RouteNumberFrame = 2;
    info.ShowDataColumn = 1;
    info.DataColumn = 29;
    info.DataColumnFrame = 4;
    resetRoute(12, 1, Coded, QStringLiteral("007"));
    EXPECT_EQ(value(1), QVariant(0));
    EXPECT_EQ(value(24), QVariant(101));
    EXPECT_EQ(value(3), QVariant(QStringLiteral("007")));
    EXPECT_EQ(value(5), QVariant(130));
    EXPECT_EQ(value(2), QVariant(102));
    for (int i = 0; i < 9; ++i)
        forward();
    EXPECT_EQ(value(1), QVariant(9));
    EXPECT_EQ(value(24), QVariant(110));
    EXPECT_EQ(value(5), QVariant(1030));
}

TEST_F(DisplayUpdateTest, LaterInformationNumberWinsAFrameAndMinusOneMeansTheHiddenFrame) {
    InfoDigitsSetting& info = opt().InfoDigits;
    info.ShowStopOrder = 1;
    info.StopOrderFrame = 6;
    info.ShowTicketNumber = 1;
    info.TicketNumberFrame = 6;
    info.ShowRouteNumber = 1;
    info.RouteNumberFrame = -1;
    // A frame beyond the panel, as only a damaged file could hold, is skipped.
    info.ShowDataColumn = 1;
    info.DataColumnFrame = 40;
    resetRoute(3, 1, Coded, QStringLiteral("25"));
    EXPECT_EQ(value(7), QVariant(101));
    EXPECT_EQ(value(0), QVariant(QStringLiteral("25")));
}

TEST_F(DisplayUpdateTest, PreviewIsClearedAndDrawnWhenInUse) {
    RecordingHost host;
    opt().UseTicketPreview = 0;
    resetRoute(5, 2, Coded, QStringLiteral("0042"));
    EXPECT_TRUE(host.requests.empty());
    QPainter(&console.picSeirikenPrev->Image()).fillRect(0, 0, 5, 5, Qt::red);
    forward();
    EXPECT_TRUE(IsBlank(console.picSeirikenPrev->Image()));

    opt().UseTicketPreview = 1;
    opt().TicketPluginPath = QStringLiteral("/plug/ticket.4SP");
    opt().TicketDateModeFlags = {0, -1, 0};
    console.Combo1->addItems({QStringLiteral("A"), QStringLiteral("B")});
    console.Combo1->setCurrentIndex(1);
    const QString setDate = console.Fare().RouteSetDate;
    clock.at = clock.at.addSecs(60); // past midnight
    forward();
    ASSERT_EQ(host.requests.size(), 1u);
    const ZelkRes::SeirikenRequest& r = host.requests[0];
    EXPECT_EQ(r.PluginPath, QStringLiteral("/plug/ticket.4SP"));
    EXPECT_EQ(r.StopName, QStringLiteral("停留所4"));
    EXPECT_EQ(r.DateText, setDate);
    EXPECT_EQ(r.DateText, QStringLiteral("12-20-2026"));
    EXPECT_EQ(r.TimeText, QStringLiteral("00:00:30"));
    EXPECT_EQ(r.Route, 42);
    EXPECT_EQ(r.TicketNumber, 104);
    EXPECT_EQ(r.Row, 4);
    EXPECT_EQ(r.Company, 1);
    EXPECT_FALSE(IsBlank(console.picSeirikenPrev->Image()));

    // The date at each print follows the clock.
    opt().TicketDateModeFlags = {-1, 0, 0};
    console.Combo1->setCurrentIndex(-1);
    back();
    ASSERT_EQ(host.requests.size(), 2u);
    EXPECT_EQ(host.requests[1].DateText, QStringLiteral("12-21-2026"));
    EXPECT_EQ(host.requests[1].Company, -1);
}

TEST_F(DisplayUpdateTest, StepsStopSilentlyAtBothEnds) {
    resetRoute(10, 3, Coded);
    EXPECT_EQ(row(), 3);
    for (int i = 0; i < 7; ++i)
        forward();
    EXPECT_EQ(row(), 10);
    panel.Degit[5]->setValue(QStringLiteral("x"));
    forward();
    EXPECT_EQ(row(), 10);
    // Nothing was redrawn.
    EXPECT_EQ(value(5), QVariant(QStringLiteral("x")));
    for (int i = 0; i < 9; ++i)
        back();
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(value(5), QVariant(105));
    panel.Degit[5]->setValue(QStringLiteral("x"));
    back();
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(value(5), QVariant(QStringLiteral("x")));
}

TEST_F(DisplayUpdateTest, ClearBlanksAndLocksThenReleaseShowsTheSameStop) {
    resetRoute(10, 3, Coded);
    forward();
    QTest::mouseClick(console.Check1, Qt::LeftButton);
    ASSERT_TRUE(console.Check1->isChecked());
    EXPECT_TRUE(panel.ChimeiCtl->text().isEmpty());
    for (int k = 1; k <= 24; ++k)
        EXPECT_EQ(value(k), QVariant(QString())) << k;
    EXPECT_FALSE(panel.Timer1.isActive());
    EXPECT_EQ(panel.TimeDegit[0]->Value(), QVariant(QString()));
    for (QWidget* w :
         std::initializer_list<QWidget*>{console.Frame1[0], console.Frame1[1], console.Command2[0],
                                         console.Command2[1], console.grpQ_Tape, console.Frame6})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w :
         std::initializer_list<QWidget*>{console.Option4[0], console.Command4, console.Command8,
                                         console.Check4, console.Check1})
        EXPECT_TRUE(w->isEnabled());
    // Stepping is impossible while cleared.
    QTest::mouseClick(console.Command2[1], Qt::LeftButton);
    EXPECT_EQ(row(), 4);

    QTest::mouseClick(console.Check1, Qt::LeftButton);
    ASSERT_FALSE(console.Check1->isChecked());
    for (QWidget* w :
         std::initializer_list<QWidget*>{console.Frame1[0], console.Frame1[1], console.Command2[0],
                                         console.Command2[1], console.Frame6})
        EXPECT_TRUE(w->isEnabled());
    // The tape stays off when it is unavailable; the clock stays off while hidden.
    EXPECT_FALSE(console.grpQ_Tape->isEnabled());
    EXPECT_FALSE(panel.Timer1.isActive());
    EXPECT_EQ(row(), 4);
    EXPECT_EQ(panel.ChimeiCtl->text(), QStringLiteral("停留所4"));
    for (int k = 3; k <= 24; ++k)
        EXPECT_EQ(value(k), QVariant(400 + k)) << k;
    // Frames before the section keep the empty text of the clear.
    EXPECT_EQ(value(1), QVariant(QString()));
}

TEST_F(DisplayUpdateTest, ReleaseRestartsAVisibleClock) {
    resetRoute(3, 1);
    panel.TimeDegit[0]->setHidden(false);
    QTest::mouseClick(console.Check1, Qt::LeftButton);
    EXPECT_FALSE(panel.Timer1.isActive());
    QTest::mouseClick(console.Check1, Qt::LeftButton);
    EXPECT_TRUE(panel.Timer1.isActive());
}

namespace {

bool ShowsPrefix(const ChimeiCtl_DX& strip) {
    const QImage& img = strip.Picture1->Image();
    const QRgb prefix = platform::FromVbColor(strip.TsugiwaColor()).rgb();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < std::min(img.width(), 108); ++x)
            if (img.pixel(x, y) == prefix)
                return true;
    return false;
}

class PrefixTest : public DisplayUpdateTest, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(PrefixTest, FirstRowNeverCarriesTheNextPrefix) {
    const int16_t setting = int16_t(GetParam());
    opt().StopNameStyle.TsugiwaMode = setting;
    panel.ChimeiCtl->setTsugiwaColor(0x0000FF);
    panel.ChimeiCtl->setForeColor(0x00FF00);
    resetRoute(4, 1);
    EXPECT_FALSE(ShowsPrefix(*panel.ChimeiCtl));
    // The setting is back in force once the first name is shown.
    EXPECT_EQ(panel.ChimeiCtl->TsugiwaMode(), setting);
    forward();
    EXPECT_EQ(ShowsPrefix(*panel.ChimeiCtl), setting != 0);
    back();
    EXPECT_FALSE(ShowsPrefix(*panel.ChimeiCtl));
}

INSTANTIATE_TEST_SUITE_P(Settings, PrefixTest, ::testing::Values(0, 1, 2));
