// A long run of the whole program on the offscreen platform: 10,000 steps of
// a 301-stop route with names long enough to scroll, chimes on the captured
// output, the announcement tape on a speech fake, the options dialog opened
// and confirmed every 500 steps and the display cleared every 1,000. Memory
// must stay flat once the run has warmed up, no step may be lost, and the
// run must end through the exit question as a run does.

#include "app/Kobrela.h"
#include "console/ConsoleWindow.h"
#include "console/ControlNames.h"
#include "console/DisplayOptions.h"
#include "console/RouteFiles.h"
#include "panel/FareDisplayWindow.h"
#include "platform/AppInfo.h"
#include "platform/ControlName.h"
#include "platform/Cp932.h"
#include "platform/SideSettings.h"
#include "records/OptionNames.h"
#include "settings/OptionsDialog.h"
#include "sound/Tape.h"
#include "support/Controls.h"
#include "support/FakeSpeech.h"
#include "support/Fakes.h"
#include "support/SoundFiles.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

using testing_support::Ctl;

namespace {

// Under AddressSanitizer freed memory waits in quarantine, so resident
// memory says nothing there; LeakSanitizer watches for leaks instead.
#if defined(__SANITIZE_ADDRESS__)
#define KOBRELA_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOBRELA_SANITIZED
#endif
#endif

constexpr int Stops = 301;
constexpr int Steps = 10000;
// Resident memory may grow by this much after the first thousand steps.
constexpr long long GrowthBoundBytes = 8LL << 20;

long long ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

QString StopName(int row) {
    // Long enough to scroll on the strip: more than eight cells.
    return QStringLiteral("第%1番停留所前まちなか循環線").arg(row);
}

class LongRunTest : public ::testing::Test {
protected:
    LongRunTest() {
        platform::SetExecutablePath(dir.filePath(QStringLiteral("kobrela")));
        // Its tickets above 24 are shown as the operator chose before.
        platform::ReloadSideSettings();
        display_options::DeclineSwitch(QStringLiteral("7"));
        std::vector<FareRow> rows(Stops);
        QByteArray tape;
        for (int r = 1; r <= Stops; ++r) {
            FareRow& row = rows[size_t(r - 1)];
            row.StopName = StopName(r);
            row.TicketNumber = int16_t(r);
            for (int c = 1; c <= 24; ++c) {
                row.Fares[size_t(c)] = int16_t((r + c) % 1000);
            }
            if (r > 1) {
                // Entry r - 1 announces stop r and steps to it.
                tape += platform::cp932::encode(
                    QStringLiteral("次は、%1です。,1,1\r\n").arg(StopName(r)));
            }
        }
        EXPECT_TRUE(WriteRouteFile(dir.filePath(QStringLiteral("7.hy3")), rows));
        EXPECT_TRUE(testing_support::WriteFile(dir.filePath(QStringLiteral("7tp.csv")), tape));
        chime = dir.filePath(QStringLiteral("chime.wav"));
        EXPECT_TRUE(testing_support::WriteFile(chime, testing_support::LevelWav(0.25, 30)));
    }
    ~LongRunTest() override {
        platform::SetExecutablePath(QString());
        platform::ReloadSideSettings();
    }

    template <class T = QAbstractButton> T* ctl(const QObject& window, const QString& name) {
        return Ctl<T>(window, name);
    }
    void click(const QObject& window, const QString& name) {
        QTest::mouseClick(ctl(window, name), Qt::LeftButton, {}, QPoint(14, 12));
    }

    testing_support::RecordingMessages messages;
    testing_support::VirtualClock clock{QDateTime(QDate(2026, 12, 20), QTime(9, 0, 0))};
    testing_support::CapturedAudio audio;
    testing_support::FakeSpeech speech;
    QTemporaryDir dir;
    QString chime;
};

} // namespace

TEST_F(LongRunTest, TenThousandStepsKeepMemoryFlatAndLoseNoStep) {
    Kobrela app;
    int terminated = 0;
    app.Terminate = [&] { ++terminated; };
    app.LoadPanel();
    app.panel().show();
    app.console()->show();

    settings::Options o = app.Options();
    o.FareDataFolder = dir.path();
    o.BroadcastDataFolder = dir.path();
    o.RouteSetSound = chime;
    o.Step.File = chime;
    o.PreBroadcast.File = chime;
    o.PreBroadcast.Play = settings::Playing::Async;
    o.StopName.PrefixMode = 1;
    app.TakeOptions(o);

    // Chimes are mixed, not kept: the run is long.
    audio.output.setKeeping(false);
    ConsoleWindow& console = *app.console();
    for (int k : {10, 7, 11, 1}) {
        click(console, platform::ControlName(console_names::keypadKey, k));
    }
    click(console, console_names::keypadResetButton);
    clock.advance(3000);
    ASSERT_TRUE(messages.shown.empty());
    ASSERT_EQ(console.Fare().ShownRow(), 1);

    int row = 1;
    int direction = 1;
    long long warm = 0;
    long long peak = 0;
    qsizetype spoken = 0;
    for (int step = 1; step <= Steps; ++step) {
        // Half the steps go by the tape, whose entries step the fares too.
        const bool byTape = step % 2 == 0;
        if (byTape) {
            click(console,
                  direction > 0 ? console_names::tapeForwardButton : console_names::tapeBackButton);
        } else {
            click(console,
                  direction > 0 ? console_names::stepForwardButton : console_names::stepBackButton);
        }
        row += direction;
        if (row == Stops || row == 1) {
            direction = -direction;
        }
        // Time passes: the chimes are rendered and the strip scrolls.
        clock.advance(5);
        QCoreApplication::processEvents();

        ASSERT_EQ(console.Fare().ShownRow(), row) << "step " << step;
        ASSERT_EQ(app.panel().StopName(), StopName(row)) << "step " << step;
        ASSERT_EQ(app.panel().FareValue(24), QVariant((row + 24) % 1000)) << "step " << step;

        if (step % 500 == 0) {
            QTimer::singleShot(0, &app.option(),
                               [&] { click(app.option(), option_names::okButton); });
            click(console, console_names::optionsButton);
            ASSERT_FALSE(app.option().isVisible()) << "step " << step;
            ASSERT_TRUE(console.isEnabled());
        }
        if (step % 1000 == 0) {
            auto* clear = ctl(console, console_names::clearButton);
            QTest::mouseClick(clear, Qt::LeftButton);
            ASSERT_TRUE(app.panel().StopName().isEmpty());
            QTest::mouseClick(clear, Qt::LeftButton);
            ASSERT_EQ(app.panel().StopName(), StopName(row)) << "step " << step;
        }
        if (step % 100 == 0) {
            // What the fakes record would grow on its own.
            spoken += speech.spoken().size();
            speech.calls.clear();
        }
        if (step == 1000) {
            warm = ResidentBytes();
        } else if (step > 1000) {
            peak = std::max(peak, ResidentBytes());
        }
    }
    ASSERT_GT(warm, 0);
    RecordProperty("ResidentGrowthBytes", std::to_string(peak - warm));
#ifndef KOBRELA_SANITIZED
    EXPECT_LE(peak - warm, GrowthBoundBytes)
        << "resident memory grew from " << warm << " to " << peak << " bytes";
#endif
    EXPECT_TRUE(messages.shown.empty());
    // Every tape press but those at the tape's ends announced its entry.
    EXPECT_GT(spoken, Steps / 2 - 20);

    messages.answers.push_back(platform::MsgResult::Yes);
    EXPECT_TRUE(console.close());
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("kobrela.in4"))));
}
