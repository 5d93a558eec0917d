/*
 * Saves and loads the settings through a real file in a temporary folder, with a fake in place of
 * the program's windows and the message boxes recorded. The file's name follows from the
 * executable's path, so the fixture sets that path before a test loads or saves. Loading hands its
 * values to the fake, which keeps them and logs the calls, so a test can compare both the values
 * and the order of the steps. The custom colours sit in a table outside the windows and are set
 * and checked separately. The failing saves run as one parameterised test that expects an error
 * number and looks at what is left in the folder.
 */
#include "platform/AppInfo.h"
#include "records/DistinctSettings.h"
#include "records/OptionNames.h"
#include "records/RefusedValue.h"
#include "records/SettingsValue.h"
#include "settings/SettingsIo.h"
#include "support/Fakes.h"
#include "support/SoundFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using settings_file::SettingsData;

namespace {

// The windows as a plain value; every apply call is logged by name.
class FakeWindows : public SettingsIo::SettingsWindows {
public:
    // Whatever a test puts into data is what a save finds in force.
    settings::Value InForce() override { return data; }

    void SetDigits(const settings::DigitFormats& f, settings::Color back, settings::Color unlit,
                   settings::Color lit) override {
        calls.push_back("SetDigits");
        data.digitFormats = f;
        // Colours are kept apart from data, so a test can compare what was passed here with the
        // colours in the options.
        digitColors = {back, unlit, lit};
    }
    void SetClockColors(settings::Color back, settings::Color unlit, settings::Color lit) override {
        calls.push_back("SetClockColors");
        clockColors = {back, unlit, lit};
    }
    void SetStripStyle(const settings::StopNameStyle& s) override {
        calls.push_back("SetStripStyle");
        strip = s;
    }
    void SetOptions(const settings::Options& o, bool, bool) override {
        calls.push_back("SetOptions");
        data.options = o;
    }
    void ApplyConsoleState(const settings::ConsoleState& s, bool) override {
        calls.push_back("ApplyConsoleState");
        data.console = s;
    }
    void ApplyPanelState(const settings::PanelState& s) override {
        calls.push_back("ApplyPanelState");
        data.panel = s;
    }
    // Takes no values, so the log is the only trace that this step ran.
    void ApplyOptions() override { calls.push_back("ApplyOptions"); }

    settings::Value data;
    std::vector<std::string> calls;
    std::array<settings::Color, 3> digitColors{};
    std::array<settings::Color, 3> clockColors{};
    settings::StopNameStyle strip;
};

// The distinct settings as the program holds them.
settings::Value Distinct() {
    // Taken through the records' conversion, so that a loaded value is compared with the form the
    // program holds, not with the raw records.
    return settings_file::FromRecords(testing_support::DistinctSettings(), {}).file;
}

class LoadSaveTest : public ::testing::Test {
protected:
    LoadSaveTest() {
        // Gives the file name kobrela.in4 inside the temporary folder. dir is a member, so the
        // folder already exists when this body runs.
        platform::SetExecutablePath(dir.filePath(QStringLiteral("kobrela")));
        // The table outlives a single test; colours left by an earlier one would otherwise show up
        // here.
        SettingsIo::CustomColorTable() = {};
    }
    ~LoadSaveTest() override { platform::SetExecutablePath(QString()); }

    QString fileName() const { return dir.filePath(QStringLiteral("kobrela.in4")); }
    QByteArray fileBytes() const { return testing_support::ReadFile(fileName()); }
    // Replaces any earlier content. The bytes are flushed when f is destroyed, so the file is
    // complete on return.
    void writeFile(const QByteArray& bytes) const {
        QFile f(fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void expectErrorBox(int number) const {
        // Exactly one box may have appeared; the assertion also guards the access to shown[0].
        ASSERT_EQ(messages.shown.size(), 1u);
        const platform::MsgRequest& box = messages.shown[0];
        // Only the start with the number is fixed here, for example Code:57; the description after
        // it may vary.
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("エラー Code:%1\r\n内容:").arg(number)))
            << box.text.toStdString();
        EXPECT_EQ(box.title, platform::AppTitle());
        EXPECT_EQ(box.buttons, platform::MsgButtons::Ok);
    }

    QTemporaryDir dir;
    testing_support::RecordingMessages messages;
};

// The order of a complete load. A load that is refused stops part of the way through this list.
const std::vector<std::string> AllApplySteps = {"SetDigits",     "SetClockColors",  "SetStripStyle",
                                                "SetOptions", "ApplyConsoleState", "ApplyPanelState",
                                                "ApplyOptions"};

} // namespace

TEST_F(LoadSaveTest, FileIsNamedAfterTheExecutable) {
    // The suffix is replaced, not added to: xyz.exe gives xyz.in4, while the fixture's kobrela has
    // no suffix and gives kobrela.in4.
    platform::SetExecutablePath(dir.filePath(QStringLiteral("xyz.exe")));
    EXPECT_EQ(QDir::fromNativeSeparators(SettingsIo::SettingsFileName()),
              dir.filePath(QStringLiteral("xyz.in4")));
}

TEST_F(LoadSaveTest, SaveThenLoadAppliesEverythingInOrder) {
    FakeWindows saved;
    saved.data = Distinct();
    SettingsIo::CustomColorTable() = saved.data.customColors;
    SettingsIo::SaveSettings(saved);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(fileBytes(), settings_file::Write(testing_support::DistinctSettings()));

    // Emptied again, so that the colours found after the load can only have come from the file.
    SettingsIo::CustomColorTable() = {};
    FakeWindows loaded;
    SettingsIo::LoadSettings(loaded);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(loaded.calls, AllApplySteps);
    EXPECT_TRUE(loaded.data.options == saved.data.options);
    EXPECT_EQ(loaded.data.console, saved.data.console);
    EXPECT_EQ(loaded.data.panel, saved.data.panel);
    EXPECT_TRUE(loaded.data.digitFormats == saved.data.digitFormats);
    EXPECT_EQ(SettingsIo::CustomColorTable(), saved.data.customColors);
    const settings::Options& o = saved.data.options;
    // The order is that of the parameters of SetDigits: back, unlit, lit. DigitBaseForeColor is
    // thus the unlit one.
    EXPECT_EQ(loaded.digitColors, (std::array<settings::Color, 3>{o.DigitBackColor,
                                                                  o.DigitBaseForeColor,
                                                                  o.DigitForeColor}));
    EXPECT_EQ(loaded.clockColors, loaded.digitColors);
    EXPECT_EQ(loaded.strip, o.StopName);
}

TEST_F(LoadSaveTest, MissingFileChangesNothingAndSaysNothing) {
    // The same windows serve all five loads, so the two checks at the end cover every case.
    FakeWindows w;
    SettingsIo::LoadSettings(w);
    // A folder in the file's place cannot be opened as a file: the same.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("kobrela.in4")));
    SettingsIo::LoadSettings(w);
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("kobrela.in4")));
    // Nor a pipe, which is never waited for.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fileName()).constData(), 0600), 0);
    // Opening a pipe for reading normally blocks until someone writes to it, so a load that tried
    // would hang the test.
    SettingsIo::LoadSettings(w);
    ASSERT_TRUE(QFile::remove(fileName()));
    // Nor a name that cannot be used: a link that loops, a name too long.
    ASSERT_TRUE(QFile::link(fileName(), fileName()));
    SettingsIo::LoadSettings(w);
    // 300 characters are more than the 255 bytes that common file systems allow for one name.
    platform::SetExecutablePath(dir.filePath(QString(300, QLatin1Char('k'))));
    SettingsIo::LoadSettings(w);
    EXPECT_TRUE(w.calls.empty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LoadSaveTest, SaveThroughALinkToAPipeShowsTheBoxAndKeepsThePipe) {
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The settings file's name is a link here, so a save could go wrong in two ways: by replacing
    // the link or by replacing the pipe behind it. Both are checked below.
    ASSERT_TRUE(QFile::link(pipe, fileName()));
    FakeWindows w;
    SettingsIo::SaveSettings(w);
    expectErrorBox(57);
    struct stat st {};
    // stat is asked about the pipe's own path; the link is looked at separately.
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(QFileInfo(fileName()).symLinkTarget(), pipe);
}

TEST_F(LoadSaveTest, ShortFileAppliesZerosAfterItsEnd) {
    const QByteArray full = *settings_file::Write(testing_support::DistinctSettings());
    // The cut leaves 20 bytes, enough for the fare folder to come through whole. A short file
    // still counts as loaded: no box appears and all the steps run.
    writeFile(full.left(20));
    FakeWindows w;
    SettingsIo::LoadSettings(w);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(w.calls, AllApplySteps);
    EXPECT_EQ(w.data.options.FareDataFolder,
              testing_support::DistinctSettings().options.FareDataFolder);
    EXPECT_FALSE(w.data.options.AutoTicketNumbers);
    EXPECT_EQ(w.data.options.DigitForeColor, settings::Black);
    EXPECT_EQ(w.data.panel, settings::PanelState{});
}

TEST_F(LoadSaveTest, RefusedValueShowsTheBoxAndStopsTheLoading) {
    // A numbering style beyond the list's twelve.
    SettingsData damaged = testing_support::DistinctSettings();
    // The styles count from 0 to 11, so 12 is the first value refused. Writing does not object to
    // it; only loading does.
    damaged.options.TicketNumberStyle = 12;
    writeFile(*settings_file::Write(damaged));
    FakeWindows w;
    SettingsIo::LoadSettings(w);
    // SetOptions is in the log below although the refused value is an option: it still receives
    // the options read up to that point.
    expectErrorBox(380);
    // What came before the refusal stays applied; nothing after it runs.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"SetDigits", "SetClockColors", "SetStripStyle",
                                                 "SetOptions"}));
    EXPECT_TRUE(messages.shown[0].text.contains(option_names::ticketStyleList));
    // The fields before the refused one are the file's, it and the rest keep theirs.
    EXPECT_FALSE(w.data.options.AutoTicketNumbers);
    EXPECT_EQ(w.data.options.TicketNumberStyle, 0);
}

namespace {

// Each way of failing leaves the file that was there before.
enum class Obstacle { FolderInItsPlace, MissingFolder, WriteCutShort, TextTooLong };

// One case: name becomes the test's suffix, obstacle picks the preparation, and number is the
// error code the box must show.
struct SaveFailure {
    const char* name;
    Obstacle obstacle;
    int number;
};

class SaveFailureTest : public LoadSaveTest, public ::testing::WithParamInterface<SaveFailure> {};

} // namespace

TEST_P(SaveFailureTest, ShowsTheBoxAndKeepsThePreviousFile) {
    // A separate folder, so that the file made in it does not appear in the listing of dir at the
    // end.
    QTemporaryDir blocker;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The environment belongs to the whole process. The guard also runs when a failed assertion
    // leaves the test early.
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", oldConfig); });
    const QByteArray previous = *settings_file::Write(testing_support::DistinctSettings());
    FakeWindows w;
    // Declared before the switch because the limit and the handler are put back after the save.
    rlimit oldLimit{};
    void (*oldHandler)(int) = nullptr;
    switch (GetParam().obstacle) {
    case Obstacle::FolderInItsPlace:
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("kobrela.in4")));
        break;
    case Obstacle::MissingFolder:
        // Nor can the configuration folder be made, under a file.
        platform::SetExecutablePath(dir.filePath(QStringLiteral("gone/kobrela")));
        // A path that leads through a plain file cannot be created by any user, whereas missing
        // permissions would not stop root.
        ASSERT_TRUE(testing_support::WriteFile(blocker.filePath(QStringLiteral("file")), "x"));
        qputenv("XDG_CONFIG_HOME", blocker.filePath(QStringLiteral("file/config")).toLocal8Bit());
        break;
    case Obstacle::WriteCutShort:
        // Files may not grow past 100 bytes: the new file breaks off half way,
        // as on a full disk, whoever runs the test.
        writeFile(previous);
        // The previous file is written first, as the limit would cut it short too.
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        {
            rlimit limit = oldLimit;
            // Only the soft limit is lowered. The hard one stays, so an ordinary user may raise
            // the soft limit again afterwards.
            limit.rlim_cur = 100;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // By default this signal ends the process. Ignored, it lets the write fail with an error
        // that the save can report.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        break;
    case Obstacle::TextTooLong:
        writeFile(previous);
        w.data.options.TicketPluginPath = QString(70000, QLatin1Char('x'));
        break;
    }

    SettingsIo::SaveSettings(w);

    // Put back before anything is checked: the limit holds for every file the process writes,
    // including test output sent to a file.
    if (GetParam().obstacle == Obstacle::WriteCutShort) {
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);
    }
    expectErrorBox(GetParam().number);
    // Only these two cases had a previous file to keep.
    if (GetParam().obstacle == Obstacle::WriteCutShort ||
        GetParam().obstacle == Obstacle::TextTooLong) {
        EXPECT_EQ(fileBytes(), previous);
    }
    // A half-written file left beside the settings would show up here. QDir::Files leaves out
    // folders, so the folder in the file's place gives an empty list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              GetParam().obstacle == Obstacle::FolderInItsPlace ||
                      GetParam().obstacle == Obstacle::MissingFolder
                  ? QStringList()
                  : QStringList{QStringLiteral("kobrela.in4")});
}

// The case's name becomes part of the test's name, where GoogleTest accepts only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    , SaveFailureTest,
    ::testing::Values(SaveFailure{"FolderInItsPlace", Obstacle::FolderInItsPlace, 57},
                      SaveFailure{"MissingFolder", Obstacle::MissingFolder, 75},
                      SaveFailure{"WriteCutShort", Obstacle::WriteCutShort, 57},
                      SaveFailure{"TextTooLong", Obstacle::TextTooLong, 6}),
    [](const auto& p) { return std::string(p.param.name); });
