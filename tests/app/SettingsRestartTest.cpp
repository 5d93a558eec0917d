/*
 * Runs the whole application object several times over on one executable path and checks that what
 * one run saves is what the next one shows. The fixture points that path into a temporary folder,
 * start() builds and loads a program there, and exit() confirms the closing question, after which
 * the settings are on disk. The path and the custom colour table are shared by the whole process,
 * so the tests set or clear them before the start() that should see them. Later tests use an
 * installed layout, junk files and a close in the middle of a reset.
 */
#include "app/Kobrela.h"
#include "console/ConsoleWindow.h"
#include "console/ControlNames.h"
#include "console/RouteFiles.h"
#include "dialogs/PluginBoxes.h"
#include "panel/ControlNames.h"
#include "panel/FareDisplayWindow.h"
#include "platform/AppInfo.h"
#include "platform/CommitScrollBar.h"
#include "platform/ControlName.h"
#include "platform/Twips.h"
#include "records/OptionNames.h"
#include "records/SettingsFile.h"
#include "reslib/TicketPlugin.h"
#include "settings/OptionsDialog.h"
#include "settings/SettingsIo.h"
#include "support/Controls.h"
#include "support/Fakes.h"
#include "support/SoundFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using testing_support::Ctl;

namespace {

// One run of the program after another on the same executable path.
class RestartTest : public ::testing::Test {
protected:
    // No file needs to stand at this path: the program takes its folder and base name from it, so
    // ".../kobrela" makes the settings file ".../kobrela.in4", as in fileName().
    RestartTest() { platform::SetExecutablePath(dir.filePath(QStringLiteral("kobrela"))); }
    // The path outlives the fixture, so it is cleared here for the next test; this body runs while
    // the temporary folder still exists.
    ~RestartTest() override { platform::SetExecutablePath(QString()); }

    // Terminate is replaced before anything is loaded, so that ending a run bumps the counter. The
    // lambda holds the fixture's address, so the returned program must be gone before the fixture
    // is.
    std::unique_ptr<Kobrela> start() {
        auto app = std::make_unique<Kobrela>();
        app->Terminate = [this] { ++terminated; };
        app->LoadPanel();
        app->panel().show();
        return app;
    }
    // The answer has to be queued first, because close() puts the question and takes the answer
    // before it returns. A failing ASSERT leaves this helper but not the test that called it.
    void exit(Kobrela& app) {
        messages.answers.push_back(platform::MsgResult::Yes);
        ASSERT_TRUE(app.console()->close());
    }
    QString fileName() const { return dir.filePath(QStringLiteral("kobrela.in4")); }
    QByteArray fileBytes() const { return testing_support::ReadFile(fileName()); }
    template <class T = QWidget> static T* ctl(const QObject& window, const QString& name) {
        return Ctl<T>(window, name);
    }

    // Gathers the boxes of all runs in a test: a second run that starts quietly still finds the
    // first run's exit question in the list.
    testing_support::RecordingMessages messages;
    // A fixed time, so the date written to the settings file can be compared byte for byte.
    testing_support::VirtualClock clock{QDateTime(QDate(2024, 5, 6), QTime(8, 30, 0))};
    QTemporaryDir dir;
    int terminated = 0;
};

} // namespace

// The temporary folder is empty, so nothing is loaded and the panel shows its defaults.
TEST_F(RestartTest, FirstRunShowsTheNumbersAndWritesTheFirstRunFile) {
    auto app = start();
    EXPECT_TRUE(messages.shown.empty());
    for (int k = 1; k <= 24; ++k) {
        auto* label = ctl<QLabel>(app->panel(), platform::ControlName(panel_names::ticketLabel, k));
        EXPECT_TRUE(label->isVisible()) << k;
    }
    EXPECT_EQ(app->panel().TicketLabelText(1), QStringLiteral("１"));
    EXPECT_EQ(app->panel().TicketLabelText(24), QStringLiteral("２４"));
    EXPECT_EQ(app->panel().TicketLabelColor(), 0xFFFFFFu);
    EXPECT_EQ(ctl<StopNameStrip>(app->panel(), panel_names::stopNameStrip)->BackColor(), 0x808080u);

    exit(*app);
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(messages.shown.size() == 1); // the exit question only
    const QByteArray b = fileBytes();
    // The size is pinned: a field added to the written record, or dropped from it, shows up here
    // even if reading and writing still agree.
    EXPECT_EQ(b.size(), 402);
    // A two-byte length, low byte first (0x0A, 0x00 = 10), then ten characters: 12 bytes from
    // offset 146. The size is passed because the zero byte would otherwise end the array after one
    // byte, and the literal is split so that the digits of the year are not read as part of the
    // \x00 escape.
    EXPECT_EQ(b.mid(146, 12), QByteArray("\x0A\x00"
                                         "2024/05/06",
                                         12));
}

TEST_F(RestartTest, WindowsDigitsColoursAndConsoleSurviveARestart) {
    // Three different numbers, so that two fields swapped between writing and reading are noticed.
    const settings::DigitFormat format{2, 3, 1};
    // Seventeen different values, 0x1 to 0x11, so an entry that is lost or shifted by one place
    // cannot pass.
    const settings::CustomColors custom{0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7,  0x8, 0x9,
                              0xA, 0xB, 0xC, 0xD, 0xE, 0xF, 0x10, 0x11};
    // Declared outside the block because the first program is destroyed before the second one
    // starts.
    settings::Options stored;
    {
        auto app = start();
        settings::Options o = app->Options();
        o.DigitBackColor = settings::Color::FromBgr(0x102030);
        o.DigitBaseForeColor = settings::Color::FromBgr(0x405060);
        o.DigitForeColor = settings::Color::FromBgr(0x708090);
        o.TicketNumberStyle = 3;
        o.PadTicketNumbers = true;
        o.StopName.ForeColor = settings::Color::FromBgr(0x00FF00);
        o.FareDataFolder = QStringLiteral("/データ/運賃");
        app->TakeOptions(o);
        // Read back from the program instead of keeping the local copy, so the later comparison is
        // with the options the program really held at exit.
        stored = app->Options();
        for (int k = 1; k <= 24; ++k) {
            app->panel().SetFareDigitFormat(k, format);
        }
        app->panel().move(120, 45);
        app->console()->move(300, 200);
        ctl<platform::CommitScrollBar>(*app->console(), console_names::scrollSpeedBar)
            ->SetValue(250);
        ctl<platform::CommitScrollBar>(*app->console(), console_names::scrollIntervalBar)
            ->SetValue(1200);
        ctl<QAbstractButton>(*app->console(), console_names::lateNightCheck)->setChecked(true);
        app->console()->onEntryFrameDoubleClicked(1);
        // Set before exit(), since the table is saved with the other settings when the console
        // closes.
        SettingsIo::CustomColorTable() = custom;
        exit(*app);
    }
    // The table is static and would carry its colours into the second run by itself; emptied here,
    // it can get them back from the file alone.
    SettingsIo::CustomColorTable() = {};

    auto app = start();
    EXPECT_EQ(messages.shown.size(), 1u); // only the first run's exit question
    EXPECT_TRUE(app->Options() == stored);
    EXPECT_EQ(SettingsIo::CustomColorTable(), custom);
    EXPECT_EQ(app->panel().pos(), QPoint(120, 45));
    EXPECT_EQ(app->console()->pos(), QPoint(300, 200));
    for (int k = 1; k <= 24; ++k) {
        EXPECT_EQ(app->panel().FareDigitFormat(k), format) << k;
        // Loading blanks the fares until the next reset.
        EXPECT_EQ(app->panel().FareValue(k), QVariant(QStringLiteral(" "))) << k;
    }
    auto* digit =
        ctl<DigitDisplay>(app->panel(), platform::ControlName(panel_names::fareDigit, 12));
    // The options were built with FromBgr, and the controls must report the same BGR numbers after
    // the trip through the file.
    EXPECT_EQ(digit->BackColor(), 0x102030u);
    EXPECT_EQ(digit->BaseForeColor(), 0x405060u);
    EXPECT_EQ(digit->DigitForeColor(), 0x708090u);
    EXPECT_EQ(ctl<StopNameStrip>(app->panel(), panel_names::stopNameStrip)->ForeColor(), 0x00FF00u);
    // With style 3 and padding on, ticket 1 reads な し where a first run shows １, and ticket 2
    // gains a leading zero.
    EXPECT_EQ(app->panel().TicketLabelText(1), QStringLiteral("な し"));
    EXPECT_EQ(app->panel().TicketLabelText(2), QStringLiteral("０２"));

    const settings::ConsoleState console = app->console()->State();
    EXPECT_EQ(console.ScrollSpeed, 250);
    EXPECT_EQ(console.ScrollInterval, 1200);
    EXPECT_TRUE(console.LateNightFare);
    EXPECT_EQ(console.EntryMode, 1);
}

// An installed program: its folder cannot be written (here it does not even
// exist), its samples are in share/kobrela beside it.
TEST_F(RestartTest, InstalledProgramStartsWithItsSamplesAndKeepsItsSettingsInTheUsersFolder) {
    const QString prefix = dir.filePath(QStringLiteral("usr"));
    const QString samples = prefix + QStringLiteral("/share/kobrela");
    ASSERT_TRUE(QDir().mkpath(samples));
    // Replaces the fixture's path, and has to come before start(). The bin folder is deliberately
    // not created.
    platform::SetExecutablePath(prefix + QStringLiteral("/bin/kobrela"));
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Puts the variable back on every way out, a failed ASSERT included. The programs declared
    // further down are destroyed before this guard runs.
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", oldConfig); });
    // Sends the user's configuration folder into the temporary one, so the test neither reads nor
    // changes the settings of whoever runs it.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    const QString saved = dir.filePath(QStringLiteral("config/kobrela/kobrela.in4"));
    {
        auto app = start();
        const settings::Options& o = app->Options();
        // cleanPath on the program's side makes the comparison independent of doubled separators
        // or ".." steps in the path it built.
        EXPECT_EQ(QDir::cleanPath(o.FareDataFolder), samples);
        EXPECT_EQ(QDir::cleanPath(o.BroadcastDataFolder), samples);
        EXPECT_EQ(QDir::cleanPath(o.TicketPluginPath),
                  samples + QStringLiteral("/plugins/dated.4SP"));
        EXPECT_EQ(QDir::cleanPath(o.RouteSetSound),
                  samples + QStringLiteral("/sound/route_set.wav"));
        // A first run without samples has 0x808080 here, so this colour shows that the sample
        // settings were taken up.
        EXPECT_EQ(ctl<StopNameStrip>(app->panel(), panel_names::stopNameStrip)->BackColor(),
                  0x101010u);
        app->console()->move(300, 200);
        exit(*app);
    }
    EXPECT_TRUE(messages.shown.size() == 1); // the exit question only
    // Saving must not have created the program's own folder on the way.
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/bin")));
    const QByteArray bytes = testing_support::ReadFile(saved);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(settings_file::Read(bytes).options.FareDataFolder, QDir::toNativeSeparators(samples));

    // A later run reads the file back, and the samples do not override it.
    {
        auto app = start();
        EXPECT_EQ(app->console()->pos(), QPoint(300, 200));
        settings::Options o = app->Options();
        // The samples folder still exists, so if the next start treated itself as a first run, it
        // would put that folder back in place of this one.
        o.FareDataFolder = QStringLiteral("/mine");
        app->TakeOptions(o);
        exit(*app);
    }
    auto app = start();
    EXPECT_EQ(app->Options().FareDataFolder, QStringLiteral("/mine"));
}

// A folder that holds the program, or the program beside share/kobrela
// (installed): the first keeps its settings beside the executable, the second
// in the user's folder even where its own folder can be written, after
// carrying over, once, the file an earlier version left beside it.
TEST_F(RestartTest, AnInstalledProgramCarriesOverTheSettingsLeftBesideItOnce) {
    const QString prefix = dir.filePath(QStringLiteral("usr"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    const QString beside = prefix + QStringLiteral("/bin/kobrela.in4");
    platform::SetExecutablePath(prefix + QStringLiteral("/bin/kobrela"));
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", oldConfig); });
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    const QString users = dir.filePath(QStringLiteral("config/kobrela/kobrela.in4"));
    {
        auto app = start();
        app->console()->move(250, 150);
        exit(*app);
    }
    // Kept as the reference for the later check that the installed run leaves this file alone.
    const QByteArray left = testing_support::ReadFile(beside);
    ASSERT_FALSE(left.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(users));

    // Creating this folder is all that turns the same executable path into an installed program;
    // the path itself stays as it was.
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/kobrela")));
    {
        auto app = start();
        // The user's file does not exist yet, so this place can only come from the file beside the
        // executable.
        EXPECT_EQ(app->console()->pos(), QPoint(250, 150));
        app->console()->move(300, 200);
        exit(*app);
    }
    // Carrying over copies: the old file keeps its bytes although the run saved a new place.
    EXPECT_EQ(testing_support::ReadFile(beside), left);
    EXPECT_FALSE(testing_support::ReadFile(users).isEmpty());
    auto app = start();
    // Both files exist now and disagree, 250,150 beside the program and 300,200 in the user's
    // folder, so this shows that the user's file wins and the old one is not carried over again.
    EXPECT_EQ(app->console()->pos(), QPoint(300, 200));
}

// The plug-in's notes are not needed on the screen at start: they reach the
// dialog's box once both windows have painted, before the dialog is opened.
TEST_F(RestartTest, StoredPluginsNotesReachTheBoxOnceTheWindowsHavePainted) {
    const QString plugin = QStringLiteral(KOBRELA_SOURCE_DIR "/samples/plugins/barcode.4SP");
    {
        auto app = start();
        settings::Options o = app->Options();
        o.TicketPluginPath = plugin;
        app->TakeOptions(o);
        exit(*app);
    }
    QPlainTextEdit expected;
    // The expected text comes from the same loader, called directly with a box of its own. It must
    // not be empty, or the wait below could not tell arrived notes from none.
    ASSERT_EQ(dialogs::ZKF_SetPlgComment(plugin, &expected), 1);
    ASSERT_FALSE(expected.toPlainText().isEmpty());

    auto app = start();
    OptionsDialog& dialog = app->option();
    // Searches by type and gives an empty string unless the dialog holds exactly one such box, so
    // it can be polled before the pages exist.
    const auto heldNotes = [&] {
        const auto boxes = dialog.findChildren<QPlainTextEdit*>();
        return boxes.size() == 1 ? boxes.front()->toPlainText() : QString();
    };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->panel()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->console()));
    // Polls while handling events, which the delivery needs, and gives up after Qt's default of
    // five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !heldNotes().isEmpty(); }));
    EXPECT_EQ(heldNotes(), expected.toPlainText());
    // The notes must arrive without the dialog's pages being built; building them afterwards must
    // leave the same text in the named box.
    EXPECT_FALSE(dialog.PagesBuilt());

    dialog.EnsureBuilt();
    EXPECT_EQ(ctl<QPlainTextEdit>(dialog, option_names::pluginNotes)->toPlainText(),
              expected.toPlainText());
}

TEST_F(RestartTest, AnyFileOfRandomBytesLoadsOrIsRefused) {
    // A fixed seed gives the same twelve files on each run, so a failure can be repeated.
    QRandomGenerator random(1234);
    for (int round = 0; round < 12; ++round) {
        // The upper bound is excluded, so lengths run from 0 to 699 and an empty file is possible.
        // The loop below fills every byte before use.
        QByteArray junk(random.bounded(0, 700), Qt::Uninitialized);
        for (char& c : junk) {
            c = char(random.bounded(256));
        }
        {
            // The block closes the file, and so flushes it, before the program reads it.
            QFile f(fileName());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(junk);
        }
        // Leaves just this round's boxes in the list. The program is not closed through exit(), so
        // no exit question is added.
        messages.shown.clear();
        auto app = start();
        if (messages.shown.empty()) {
            // Loaded to the end: the panel stands where the file says.
            const settings_file::PanelState at = settings_file::Read(junk).panel;
            EXPECT_EQ(app->panel().pos(),
                      QPoint(platform::Px(at.PanelLeft), platform::Px(at.PanelTop)));
        } else {
            // Refusal means one error box, after which start() still returns a program that can be
            // painted.
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("エラー Code:")));
        }
        // repaint() draws at once, so values taken from the junk also go through the painting
        // code.
        app->panel().repaint();
    }
}

// Closing the program while a reset waits out its pause: once the exit is
// confirmed and the settings saved, the program leaves its event loop, and
// the reset never goes on to put a stop name back on the blanked strip; its
// windows then go in order.
TEST(ConfirmedExit, LeavesTheEventLoopInsideTheResetsPause) {
    QTemporaryDir dir;
    const QString path = dir.path();
    platform::SetExecutablePath(path + QStringLiteral("/kobrela"));

    testing_support::RecordingMessages messages;
    testing_support::VirtualClock clock{QDateTime(QDate(2024, 5, 6), QTime(8, 30, 0))};
    // Terminate is left as the program sets it, unlike in the fixture, because here it has to end
    // the real event loop.
    auto app = std::make_unique<Kobrela>();
    app->LoadPanel();
    settings::Options o = app->Options();
    o.FareDataFolder = path;
    app->TakeOptions(o);
    FareRow row;
    row.StopName = QStringLiteral("中央公園");
    ASSERT_TRUE(WriteRouteFile(path + QStringLiteral("/1.hy3"), {row, row}));

    // Clicks near the middle of the key; its corners are cut off by a mask, and a click there
    // would miss it.
    auto key = [&](int k) {
        QTest::mouseClick(Ctl<QAbstractButton>(*app->console(),
                                               platform::ControlName(console_names::keypadKey, k)),
                          Qt::LeftButton, {}, QPoint(14, 12));
    };
    // The lambda runs once exec() has begun. A quit asked for before that would have no loop to
    // end.
    QTimer::singleShot(0, app->console(), [&] {
        for (int k : {10, 1, 11, 1}) {
            key(k);
        }
        QTest::mouseClick(Ctl<QAbstractButton>(*app->console(), console_names::keypadResetButton),
                          Qt::LeftButton);
        clock.advance(1000);
        messages.answers.push_back(platform::MsgResult::Yes);
        app->console()->close();
    });
    // Returns only if the confirmed exit ends the loop; nothing else in the test does.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(app->panel().StopName().isEmpty());
    app.reset();
    // Time moves on after the program is destroyed, so a step of the reset still waiting on the
    // clock would come due here and must do no harm.
    clock.advance(5000);

    platform::SetExecutablePath(QString());
    // The settings were saved before the end.
    QFile saved(path + QStringLiteral("/kobrela.in4"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings_file::Read(saved.readAll()).options.FareDataFolder, path);
}
