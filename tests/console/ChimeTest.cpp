#include "console/frmCtl.h"
#include "fare/RouteFile.h"
#include "panel/Form1.h"
#include "settings/frmOption.h"
#include "support/Fakes.h"
#include "support/SoundFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::CapturedAudio;
using testing_support::FixedClock;
using testing_support::LevelWav;
using testing_support::RecordingMessages;
using testing_support::VirtualPause;

namespace {

constexpr long long PerMs = platform::DefaultAudioRate / 1000;
constexpr double RouteSetLevel = 0.25;
constexpr double ResetLevel = 0.5;

// The console's chimes reach the S1 channel, each with the file its option names;
// the two files differ in level so that the capture tells them apart.
class ChimeTest : public ::testing::Test {
protected:
    ChimeTest() : console(panel, options) {
        Options& o = options.options();
        o.FareDataFolder = dir.path();
        o.RouteSetSound = dir.filePath(QStringLiteral("route_set.wav"));
        o.ResetSound = dir.filePath(QStringLiteral("reset.wav"));
        testing_support::WriteFile(o.RouteSetSound, LevelWav(RouteSetLevel, 5000));
        testing_support::WriteFile(o.ResetSound, LevelWav(ResetLevel, 5000));

        std::vector<FareRow> rows(3);
        QByteArray bytes;
        RouteFile::Serialize(rows, bytes);
        testing_support::WriteFile(dir.filePath(QStringLiteral("1.hy3")), bytes);
    }
    // The level S1 sounds a little after the action.
    float heard() {
        platform::Sleep(20);
        return audio.at(audio.output.capturedFrames() - 5 * PerMs);
    }

    RecordingMessages messages;
    VirtualPause pause;
    CapturedAudio audio;
    FixedClock clock{QDateTime(QDate(2026, 12, 20), QTime(9, 5, 0))};
    QTemporaryDir dir;
    Form1 panel;
    frmOption options;
    frmCtl console;
};

} // namespace

TEST_F(ChimeTest, KeypadKeysSoundTheResetChime) {
    QTest::mouseClick(console.CommandButton1[1], Qt::LeftButton, {}, QPoint(14, 12));
    EXPECT_NEAR(heard(), ResetLevel, 1e-4);
    QTest::mouseClick(console.CommandButton1[10], Qt::LeftButton, {}, QPoint(14, 12));
    EXPECT_NEAR(heard(), ResetLevel, 1e-4);
}

TEST_F(ChimeTest, RouteDigitsSoundTheResetChimeAndSectionDigitsTheRouteChime) {
    console.Fare().List2_Click(0);
    EXPECT_NEAR(heard(), ResetLevel, 1e-4);
    console.Fare().List3_Click(0);
    EXPECT_NEAR(heard(), RouteSetLevel, 1e-4);
}

TEST_F(ChimeTest, RouteEntrySoundsTheRouteChimeThroughTheResetPause) {
    QTest::mouseClick(console.CommandButton1[10], Qt::LeftButton, {}, QPoint(14, 12));
    QTest::mouseClick(console.CommandButton1[1], Qt::LeftButton, {}, QPoint(14, 12));
    audio.output.clear();
    QTest::mouseClick(console.Command1[1], Qt::LeftButton);
    ASSERT_TRUE(messages.shown.empty());
    // The chime restarted S1 before the reset's pause, which it sounds through.
    ASSERT_GE(audio.output.capturedFrames(), 3000 * PerMs);
    EXPECT_NEAR(audio.at(10 * PerMs), RouteSetLevel, 1e-4);
    EXPECT_NEAR(audio.at(2990 * PerMs), RouteSetLevel, 1e-4);
}
