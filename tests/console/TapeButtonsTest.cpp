// The console's tape buttons over the tape module and a speech fake.

#include "ConsoleFixture.h"
#include "console/ControlNames.h"
#include "platform/Cp932.h"
#include "records/OptionNames.h"
#include "reslib/Modal.h"
#include "sound/Tape.h"
#include "speech/OpenJTalk.h"
#include "support/FakeSpeech.h"
#include "support/SoundFiles.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>

namespace {

class TapeButtonsTest : public ConsoleFixture {
protected:
    TapeButtonsTest() {
        setOptions([&](settings::Options& o) { o.BroadcastDataFolder = dir.path(); });
        console.SetTapeAvailable(Tape::TapeInit(QString()));
        std::vector<FareRow> rows(3);
        for (size_t r = 0; r < rows.size(); ++r)
            rows[r].StopName = QStringLiteral("停留所%1").arg(r + 1);
        EXPECT_TRUE(WriteRouteFile(dir.filePath(QStringLiteral("4.hy3")), rows));
        // Entry i announces the stop the display then moves to; the last one
        // does not step.
        EXPECT_TRUE(testing_support::WriteFile(
            dir.filePath(QStringLiteral("4tp.csv")),
            platform::cp932::encode(QStringLiteral("次は、停留所2です。,1,1\r\n"
                                                   "次は、停留所3です。,1,1\r\n"
                                                   "終点です。,0,0\r\n"))));
    }
    ~TapeButtonsTest() override { Tape::TapeRelease(); }

    void press(const QString& name) { QTest::mouseClick(ctl<QPushButton>(name), Qt::LeftButton); }

    testing_support::FakeSpeech speech;
};

} // namespace

TEST_F(TapeButtonsTest, TheRouteEnablesTheButtonsThatDriveTheJourney) {
    for (QLatin1StringView name : {console_names::tapeBackButton, console_names::tapeForwardButton,
                                   console_names::tapeStopButton, console_names::tapeAdjustButton})
        EXPECT_FALSE(ctl(name)->isEnabled()) << name.data();
    resetFromKeypad(QStringLiteral("4"), QStringLiteral("1"));
    ASSERT_TRUE(messages.shown.empty());
    EXPECT_TRUE(ctl(console_names::tapeFrame)->isEnabled());
    for (QLatin1StringView name : {console_names::tapeBackButton, console_names::tapeForwardButton,
                                   console_names::tapeStopButton, console_names::tapeAdjustButton})
        EXPECT_TRUE(ctl(name)->isEnabled()) << name.data();

    press(console_names::tapeForwardButton);
    EXPECT_EQ(speech.spoken().last(), QStringLiteral("次は、停留所2です。"));
    EXPECT_EQ(row(), 2);
    press(console_names::tapeForwardButton);
    EXPECT_EQ(row(), 3);
    press(console_names::tapeForwardButton);
    EXPECT_EQ(speech.spoken().last(), QStringLiteral("終点です。"));
    EXPECT_EQ(row(), 3);
    // At the tape's end nothing more is said and the display stays.
    press(console_names::tapeForwardButton);
    EXPECT_EQ(speech.spoken().size(), 3);
    EXPECT_EQ(row(), 3);

    press(console_names::tapeBackButton);
    EXPECT_EQ(speech.spoken().last(), QStringLiteral("次は、停留所3です。"));
    EXPECT_EQ(row(), 2);
    press(console_names::tapeBackButton);
    EXPECT_EQ(row(), 1);
    // At the tape's first entry nothing is said, but its flag steps again,
    // which the first row ignores.
    press(console_names::tapeBackButton);
    EXPECT_EQ(speech.spoken().size(), 5);
    EXPECT_EQ(row(), 1);
}

TEST_F(TapeButtonsTest, StopAndAdjustGoToTheAnnouncer) {
    resetFromKeypad(QStringLiteral("4"), QStringLiteral("1"));
    speech.calls.clear();
    press(console_names::tapeStopButton);
    EXPECT_EQ(speech.calls, QStringList{QStringLiteral("stop")});
    // The voice dialog opens over the console with the announcer's voice.
    QString title;
    QWidget* owner = nullptr;
    reslib_test::WhenModal([&](QWidget* modal) {
        title = modal->windowTitle();
        owner = modal->parentWidget();
        reslib_test::Child<QDialogButtonBox>(modal, voice_names::buttons)
            ->button(QDialogButtonBox::Cancel)
            ->click();
    });
    press(console_names::tapeAdjustButton);
    EXPECT_EQ(title, QStringLiteral("音声の調節"));
    EXPECT_EQ(owner, &console);
    EXPECT_EQ(speech.calls.last(), QStringLiteral("voice"));
}

TEST_F(TapeButtonsTest, TheDisplayClearLocksTheTapeAndTheReleaseUnlocksIt) {
    resetFromKeypad(QStringLiteral("4"), QStringLiteral("1"));
    auto* clear = ctl<QPushButton>(console_names::clearButton);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_FALSE(ctl(console_names::tapeFrame)->isEnabled());
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(ctl(console_names::tapeFrame)->isEnabled());
}

TEST_F(TapeButtonsTest, ARouteWithoutAnnouncementsLocksTheTape) {
    resetFromKeypad(QStringLiteral("4"), QStringLiteral("1"));
    std::vector<FareRow> rows(3);
    ASSERT_TRUE(WriteRouteFile(dir.filePath(QStringLiteral("5.hy3")), rows));
    resetFromKeypad(QStringLiteral("5"), QStringLiteral("1"));
    EXPECT_FALSE(ctl(console_names::tapeFrame)->isEnabled());
}

TEST_F(TapeButtonsTest, AMissingPartIsExplainedOnTheTapeFrame) {
    auto* frame = ctl<QWidget>(console_names::tapeFrame);
    const QString hint = speech::MissingPartHint({});
    console.SetTapeAvailable(false, hint);
    EXPECT_EQ(frame->toolTip(), hint);
    EXPECT_TRUE(hint.contains(QStringLiteral("open-jtalk"))) << hint.toStdString();
    // Another cause, or a tape that works, says nothing.
    console.SetTapeAvailable(false);
    EXPECT_TRUE(frame->toolTip().isEmpty());
    console.SetTapeAvailable(true, hint);
    EXPECT_TRUE(frame->toolTip().isEmpty());
}

TEST_F(TapeButtonsTest, TheReadingsOfTheFareFolderAreSpoken) {
    // The announcements elsewhere, so that the fare folder alone holds the
    // readings.
    QDir(dir.path()).mkdir(QStringLiteral("tapes"));
    QFile::rename(dir.filePath(QStringLiteral("4tp.csv")),
                  dir.filePath(QStringLiteral("tapes/4tp.csv")));
    setOptions([&](settings::Options& o) { o.BroadcastDataFolder = dir.filePath(QStringLiteral("tapes")); });
    ASSERT_TRUE(testing_support::WriteFile(dir.filePath(QStringLiteral("readings.csv")),
                                           "停留所2,ていりゅうじょに\n"));
    resetFromKeypad(QStringLiteral("4"), QStringLiteral("1"));
    press(console_names::tapeForwardButton);
    EXPECT_EQ(speech.spoken().last(), QStringLiteral("次は、テイリュウジョニです。"));
}

// A synchronous pre-broadcast chime keeps the order (the announcement, then
// the step, then what was pressed meanwhile) without holding the windows:
// the clock's timers go on, and "■" acts at once.
TEST_F(TapeButtonsTest, ASynchronousChimeKeepsTheOrderAndStopActsAtOnce) {
    testing_support::CapturedAudio audio;
    const QString chime = dir.filePath(QStringLiteral("chime.wav"));
    ASSERT_TRUE(testing_support::WriteFile(chime, testing_support::LevelWav(0.5, 2400)));
    setOptions([&](settings::Options& o) {
        o.PreBroadcast.File = chime;
        o.PreBroadcast.Play = settings::Playing::Sync;
    });
    resetFromKeypad(QStringLiteral("4"), QStringLiteral("1"));
    int ticks = 0;
    platform::Timer tick;
    std::function<void()> again = [&] {
        ++ticks;
        tick.start(50, again);
    };
    tick.start(50, again);

    press(console_names::tapeForwardButton);
    press(console_names::stepForwardButton);
    clock.advance(2399);
    EXPECT_TRUE(speech.spoken().isEmpty());
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(panel.StopName(), QStringLiteral("停留所1"));
    EXPECT_EQ(ticks, 47);
    clock.advance(1);
    EXPECT_EQ(speech.spoken(), QStringList{QStringLiteral("次は、停留所2です。")});
    EXPECT_EQ(row(), 3) << "the tape's step, then the step pressed meanwhile";

    // "■" during the next chime: it ends at once, nothing is said, and the
    // presses behind it follow.
    press(console_names::tapeForwardButton);
    press(console_names::stepBackButton);
    clock.advance(1000);
    ASSERT_TRUE(audio.engine.isPlaying(2));
    press(console_names::tapeStopButton);
    EXPECT_FALSE(audio.engine.isPlaying(2));
    clock.advance(1);
    EXPECT_EQ(speech.spoken().size(), 1);
    // The entry's step finds the last stop shown; the step back follows.
    EXPECT_EQ(row(), 2);
}
