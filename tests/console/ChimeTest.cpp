#include "ConsoleFixture.h"
#include "console/ControlNames.h"
#include "support/SoundFiles.h"

using testing_support::CapturedAudio;
using testing_support::LevelWav;

namespace {

// Captured frames per millisecond, used to turn times into frame positions.
constexpr long long PerMs = audio::DefaultAudioRate / 1000;
constexpr double RouteSetLevel = 0.25;
constexpr double ResetLevel = 0.5;

// The console's chimes reach the S1 channel, each with the file its option names;
// the two files differ in level so that the capture tells them apart.
class ChimeTest : public ConsoleFixture {
protected:
    ChimeTest() {
        setOptions([&](settings::Options& o) {
            o.RouteSetSound = dir.filePath(QStringLiteral("route_set.wav"));
            o.ResetSound = dir.filePath(QStringLiteral("reset.wav"));
        });
        testing_support::WriteFile(opt().RouteSetSound, LevelWav(RouteSetLevel, 5000));
        testing_support::WriteFile(opt().ResetSound, LevelWav(ResetLevel, 5000));

        std::vector<FareRow> rows(3);
        WriteRouteFile(dir.filePath(QStringLiteral("1.hy3")), rows);
    }
    // The level S1 sounds a little after the action.
    float heard() {
        clock.advance(20);
        return audio.at(audio.output.capturedFrames() - 5 * PerMs);
    }

    CapturedAudio audio;
};

} // namespace

TEST_F(ChimeTest, KeypadKeysSoundTheResetChime) {
    keys({1});
    EXPECT_NEAR(heard(), ResetLevel, 1e-4);
    keys({10});
    EXPECT_NEAR(heard(), ResetLevel, 1e-4);
}

TEST_F(ChimeTest, RouteDigitsSoundTheResetChimeAndSectionDigitsTheRouteChime) {
    console.onRouteListClicked(0);
    EXPECT_NEAR(heard(), ResetLevel, 1e-4);
    console.onSectionListClicked(0);
    EXPECT_NEAR(heard(), RouteSetLevel, 1e-4);
}

TEST_F(ChimeTest, RouteEntrySoundsTheRouteChimeThroughTheResetPause) {
    keys({10, 1});
    // Drops what the two keys have just sounded, so that the capture begins with the reset.
    audio.output.clear();
    resetFromKeypad();
    ASSERT_TRUE(messages.shown.empty());
    // The chime restarted S1 before the reset's pause, which it sounds through.
    ASSERT_GE(audio.output.capturedFrames(), 3000 * PerMs);
    // Samples 10 ms after the start and 10 ms before the end of the pause; the reset chime would
    // read 0.5 at either place.
    EXPECT_NEAR(audio.at(10 * PerMs), RouteSetLevel, 1e-4);
    EXPECT_NEAR(audio.at(2990 * PerMs), RouteSetLevel, 1e-4);
}

namespace {

constexpr double FixedStepLevel = 0.1;
constexpr double StepLevels[3] = {0.2, 0.3, 0.4};
constexpr int DataColumn = 30;

// Steps on route 2, whose column 30 holds 0, 1, 2, 3, 4, 1 from row 1 on.
class StepChimeTest : public ChimeTest {
protected:
    StepChimeTest() {
        setOptions([&](settings::Options& o) {
            o.RouteSetSound.clear();
            o.ResetSound.clear();
            settings::StepSound& s = o.Step;
            s.File = dir.filePath(QStringLiteral("step.wav"));
            testing_support::WriteFile(s.File, LevelWav(FixedStepLevel, 50));
            QString* files[3] = {&s.File1, &s.File2, &s.File3};
            for (int i = 0; i < 3; ++i) {
                *files[i] = dir.filePath(QStringLiteral("step%1.wav").arg(i + 1));
                testing_support::WriteFile(*files[i], LevelWav(StepLevels[i], 50));
            }
            s.Column = DataColumn - 1;
        });

        const int16_t column[] = {0, 1, 2, 3, 4, 1};
        std::vector<FareRow> rows(6);
        for (size_t r = 0; r < rows.size(); ++r) {
            rows[r].StopName = QStringLiteral("停留所%1").arg(r + 1);
            rows[r].Fares[DataColumn] = column[r];
        }
        WriteRouteFile(dir.filePath(QStringLiteral("2.hy3")), rows);
        resetFromKeypad(QStringLiteral("2"), QStringLiteral("1"));
    }
    void step(int k) {
        clock.advance(100); // the previous chime has ended
        QTest::mouseClick(ctl<QPushButton>(k == 0 ? console_names::stepBackButton
                                                  : console_names::stepForwardButton),
                          Qt::LeftButton);
    }
};

} // namespace

TEST_F(StepChimeTest, FixedChimeOnEveryStepButNoneAtTheEnds) {
    ASSERT_TRUE(messages.shown.empty());
    step(1);
    EXPECT_NEAR(heard(), FixedStepLevel, 1e-4);
    step(0);
    EXPECT_NEAR(heard(), FixedStepLevel, 1e-4);
    step(0); // first row: nothing moves, nothing sounds
    EXPECT_NEAR(heard(), 0.0, 1e-4);
}

TEST_F(StepChimeTest, ColumnValueChoosesTheChime) {
    setOptions([](settings::Options& o) {
        o.Step.Choice = settings::StepChimeChoice::ByColumn;
    });
    // Rows 2 to 6 hold 1, 2, 3, 4 and 1.
    const double expected[] = {StepLevels[0], StepLevels[1], StepLevels[2], 0.0, StepLevels[0]};
    for (double level : expected) {
        step(1);
        EXPECT_NEAR(heard(), level, 1e-4);
    }
    // Back onto the row holding 0: silent.
    for (int i = 0; i < 4; ++i)
        step(0);
    step(0);
    EXPECT_EQ(console.Fare().Data.RowCursor, 0);
    EXPECT_NEAR(heard(), 0.0, 1e-4);
}

TEST_F(StepChimeTest, SynchronousChimeChangesTheStopAfterItHasPlayed) {
    setOptions([](settings::Options& o) {
        o.Step.Play = settings::Playing::Sync;
    });
    testing_support::WriteFile(opt().Step.File, LevelWav(FixedStepLevel, 500));
    clock.advance(100);
    forward();
    // Meanwhile the next press waits, and the panel still shows the stop it showed.
    forward();
    clock.advance(499);
    EXPECT_EQ(panel.StopName(), QStringLiteral("停留所1"));
    EXPECT_EQ(row(), 2) << "the stop has moved on, its display waits";
    clock.advance(1);
    EXPECT_EQ(panel.StopName(), QStringLiteral("停留所2"));
    // The second press steps at the end of the first chime, with a chime of its own.
    EXPECT_EQ(row(), 3);
    clock.advance(499);
    EXPECT_EQ(panel.StopName(), QStringLiteral("停留所2"));
    clock.advance(1);
    EXPECT_EQ(panel.StopName(), QStringLiteral("停留所3"));
}
