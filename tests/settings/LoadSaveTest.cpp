#include "platform/AppInfo.h"
#include "records/DistinctSettings.h"
#include "records/RefusedValue.h"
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

// The windows as plain records; every apply call is logged by name.
class FakeWindows : public SettingsIo::SettingsWindows {
public:
    DigitFormat FareDigitFormat(int k) const override { return data.digitFormats[size_t(k - 1)]; }
    void GetOptionInfo(Options& o) override { o = data.options; }
    void GetConsoleState(ConsoleState& s) override { s = data.console; }
    void GetPanelState(PanelState& s) override { s = data.panel; }

    void SetDigits(const DigitFormats& f, uint32_t back, uint32_t unlit, uint32_t lit) override {
        calls.push_back("SetDigits");
        data.digitFormats = f;
        digitColors = {back, unlit, lit};
    }
    void SetClockColors(uint32_t back, uint32_t unlit, uint32_t lit) override {
        calls.push_back("SetClockColors");
        clockColors = {back, unlit, lit};
    }
    void SetStripStyle(const StopNameStyleSetting& s) override {
        calls.push_back("SetStripStyle");
        strip = s;
    }
    void SetOptionInfo(const Options& o) override {
        calls.push_back("SetOptionInfo");
        data.options = o;
        if (refuseOptions) {
            throw RefusedValue::InvalidPropertyValue(QStringLiteral("ticketStyleList"));
        }
    }
    void ApplyConsoleState(const ConsoleState& s) override {
        calls.push_back("ApplyConsoleState");
        data.console = s;
    }
    void ApplyPanelState(const PanelState& s) override {
        calls.push_back("ApplyPanelState");
        data.panel = s;
    }
    void ApplyToPanel() override { calls.push_back("ApplyToPanel"); }

    SettingsData data;
    std::vector<std::string> calls;
    std::array<uint32_t, 3> digitColors{};
    std::array<uint32_t, 3> clockColors{};
    StopNameStyleSetting strip;
    bool refuseOptions = false;
};

class LoadSaveTest : public ::testing::Test {
protected:
    LoadSaveTest() {
        platform::SetExecutablePath(dir.filePath(QStringLiteral("kobrela")));
        SettingsIo::CustomColorTable() = {};
    }
    ~LoadSaveTest() override { platform::SetExecutablePath(QString()); }

    QString fileName() const { return dir.filePath(QStringLiteral("kobrela.in4")); }
    QByteArray fileBytes() const { return testing_support::ReadFile(fileName()); }
    void writeFile(const QByteArray& bytes) const {
        QFile f(fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void expectErrorBox(int number) const {
        ASSERT_EQ(messages.shown.size(), 1u);
        const platform::MsgRequest& box = messages.shown[0];
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("エラー Code:%1\r\n内容:").arg(number)))
            << box.text.toStdString();
        EXPECT_EQ(box.title, platform::AppTitle());
        EXPECT_EQ(box.buttons, platform::MsgButtons::Ok);
    }

    QTemporaryDir dir;
    testing_support::RecordingMessages messages;
};

const std::vector<std::string> AllApplySteps = {"SetDigits",     "SetClockColors",  "SetStripStyle",
                                                "SetOptionInfo", "ApplyConsoleState", "ApplyPanelState",
                                                "ApplyToPanel"};

} // namespace

TEST_F(LoadSaveTest, FileIsNamedAfterTheExecutable) {
    platform::SetExecutablePath(dir.filePath(QStringLiteral("xyz.exe")));
    EXPECT_EQ(QDir::fromNativeSeparators(SettingsIo::SettingsFileName()),
              dir.filePath(QStringLiteral("xyz.in4")));
}

TEST_F(LoadSaveTest, SaveThenLoadAppliesEverythingInOrder) {
    FakeWindows saved;
    saved.data = testing_support::DistinctSettings();
    SettingsIo::CustomColorTable() = saved.data.customColors;
    SettingsIo::SaveSettings(saved);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(fileBytes(), settings_file::Write(saved.data));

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
    const Options& o = saved.data.options;
    EXPECT_EQ(loaded.digitColors,
              (std::array<uint32_t, 3>{o.DigitBackColor, o.DigitBaseForeColor, o.DigitForeColor}));
    EXPECT_EQ(loaded.clockColors, loaded.digitColors);
    EXPECT_EQ(loaded.strip, o.StopNameStyle);
}

TEST_F(LoadSaveTest, MissingFileChangesNothingAndSaysNothing) {
    FakeWindows w;
    SettingsIo::LoadSettings(w);
    // A folder in the file's place cannot be opened as a file: the same.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("kobrela.in4")));
    SettingsIo::LoadSettings(w);
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("kobrela.in4")));
    // Nor a pipe, which is never waited for.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fileName()).constData(), 0600), 0);
    SettingsIo::LoadSettings(w);
    ASSERT_TRUE(QFile::remove(fileName()));
    // Nor a name that cannot be used: a link that loops, a name too long.
    ASSERT_TRUE(QFile::link(fileName(), fileName()));
    SettingsIo::LoadSettings(w);
    platform::SetExecutablePath(dir.filePath(QString(300, QLatin1Char('k'))));
    SettingsIo::LoadSettings(w);
    EXPECT_TRUE(w.calls.empty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LoadSaveTest, SaveThroughALinkToAPipeShowsTheBoxAndKeepsThePipe) {
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, fileName()));
    FakeWindows w;
    SettingsIo::SaveSettings(w);
    expectErrorBox(57);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(QFileInfo(fileName()).symLinkTarget(), pipe);
}

TEST_F(LoadSaveTest, ShortFileAppliesZerosAfterItsEnd) {
    const QByteArray full = *settings_file::Write(testing_support::DistinctSettings());
    writeFile(full.left(20));
    FakeWindows w;
    SettingsIo::LoadSettings(w);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(w.calls, AllApplySteps);
    EXPECT_EQ(w.data.options.FareDataFolder,
              testing_support::DistinctSettings().options.FareDataFolder);
    EXPECT_EQ(w.data.options.AutoTicketNumbers, 0);
    EXPECT_EQ(w.data.options.DigitForeColor, 0u);
    EXPECT_EQ(w.data.panel, PanelState{});
}

TEST_F(LoadSaveTest, RefusedValueShowsTheBoxAndStopsTheLoading) {
    writeFile(*settings_file::Write(testing_support::DistinctSettings()));
    FakeWindows w;
    w.refuseOptions = true;
    SettingsIo::LoadSettings(w);
    expectErrorBox(380);
    // What came before the refusal stays applied; nothing after it runs.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"SetDigits", "SetClockColors", "SetStripStyle",
                                                 "SetOptionInfo"}));
}

namespace {

// Each way of failing leaves the file that was there before.
enum class Obstacle { FolderInItsPlace, MissingFolder, WriteCutShort, TextTooLong };

struct SaveFailure {
    const char* name;
    Obstacle obstacle;
    int number;
};

class SaveFailureTest : public LoadSaveTest, public ::testing::WithParamInterface<SaveFailure> {};

} // namespace

TEST_P(SaveFailureTest, ShowsTheBoxAndKeepsThePreviousFile) {
    QTemporaryDir blocker;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", oldConfig); });
    const QByteArray previous = *settings_file::Write(testing_support::DistinctSettings());
    FakeWindows w;
    rlimit oldLimit{};
    void (*oldHandler)(int) = nullptr;
    switch (GetParam().obstacle) {
    case Obstacle::FolderInItsPlace:
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("kobrela.in4")));
        break;
    case Obstacle::MissingFolder:
        // Nor can the configuration folder be made, under a file.
        platform::SetExecutablePath(dir.filePath(QStringLiteral("gone/kobrela")));
        ASSERT_TRUE(testing_support::WriteFile(blocker.filePath(QStringLiteral("file")), "x"));
        qputenv("XDG_CONFIG_HOME", blocker.filePath(QStringLiteral("file/config")).toLocal8Bit());
        break;
    case Obstacle::WriteCutShort:
        // Files may not grow past 100 bytes: the new file breaks off half way,
        // as on a full disk, whoever runs the test.
        writeFile(previous);
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        {
            rlimit limit = oldLimit;
            limit.rlim_cur = 100;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        break;
    case Obstacle::TextTooLong:
        writeFile(previous);
        w.data.options.TicketPluginPath = QString(70000, QLatin1Char('x'));
        break;
    }

    SettingsIo::SaveSettings(w);

    if (GetParam().obstacle == Obstacle::WriteCutShort) {
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);
    }
    expectErrorBox(GetParam().number);
    if (GetParam().obstacle == Obstacle::WriteCutShort ||
        GetParam().obstacle == Obstacle::TextTooLong) {
        EXPECT_EQ(fileBytes(), previous);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              GetParam().obstacle == Obstacle::FolderInItsPlace ||
                      GetParam().obstacle == Obstacle::MissingFolder
                  ? QStringList()
                  : QStringList{QStringLiteral("kobrela.in4")});
}

INSTANTIATE_TEST_SUITE_P(
    , SaveFailureTest,
    ::testing::Values(SaveFailure{"FolderInItsPlace", Obstacle::FolderInItsPlace, 57},
                      SaveFailure{"MissingFolder", Obstacle::MissingFolder, 75},
                      SaveFailure{"WriteCutShort", Obstacle::WriteCutShort, 57},
                      SaveFailure{"TextTooLong", Obstacle::TextTooLong, 6}),
    [](const auto& p) { return std::string(p.param.name); });
