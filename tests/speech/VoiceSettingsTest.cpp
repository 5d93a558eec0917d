/*
 * Tests that voice settings are parsed leniently and survive being saved and loaded. The parser is
 * tried on byte strings alone, while the VoiceFile fixture points the executable path into a
 * temporary folder so that loading and saving use bus.voice there. The last tests put obstacles in
 * the way, a size limit, an oversized file and a pipe, and expect either the earlier settings or
 * the defaults.
 */
#include "speech/VoiceSettings.h"
#include "platform/AppInfo.h"
#include "support/SoundFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

using speech::VoiceSettings;

namespace {

// The dictionary and the english switch keep their defaults.
VoiceSettings With(double speed, double pitch, double volume, const char* voice = "") {
    VoiceSettings s;
    s.speed = speed;
    s.pitch = pitch;
    s.volume = volume;
    s.voice = QString::fromUtf8(voice);
    return s;
}

struct Parse {
    const char* name;
    const char* text;
    VoiceSettings expected;
};

class ParseVoice : public ::testing::TestWithParam<Parse> {};

TEST_P(ParseVoice, TakesWhatItUnderstands) {
    EXPECT_EQ(speech::ParseVoiceSettings(QByteArray(GetParam().text)), GetParam().expected);
}

// Clamped shows the limits: speed 9 becomes 2, pitch -40 becomes -12 and volume 1e300 becomes 10.
// In Junk each line is unusable and skipped, so every field keeps its default.
INSTANTIATE_TEST_SUITE_P(
    Speech, ParseVoice,
    ::testing::Values(
        Parse{"Empty", "", VoiceSettings{}},
        Parse{"Values",
              "# mine\r\nspeed = 1.25\r\npitch=-3\r\nvolume=2.5\r\nvoice=/v/m.htsvoice\r\n",
              With(1.25, -3, 2.5, "/v/m.htsvoice")},
        Parse{"Clamped", "speed=9\npitch=-40\nvolume=1e300\n", With(2.0, -12, 10)},
        Parse{"EnglishOff", "english=0\n", [] {
                  VoiceSettings off;
                  off.english = false;
                  return off;
              }()},
        Parse{"EnglishOnlyAsZeroOrOne", "english=no\n", VoiceSettings{}},
        Parse{"Junk", "speed=fast\npitch=nan\nvolume=inf\n=1\ncolour=red\n\x01\xff\xfe",
              VoiceSettings{}}),
    [](const auto& p) { return std::string(p.param.name); });

class VoiceFile : public ::testing::Test {
protected:
    VoiceFile() { platform::SetExecutablePath(dir.filePath(QStringLiteral("bus.exe"))); }
    // The path is shared by the whole process and must not outlive the temporary folder.
    ~VoiceFile() override { platform::SetExecutablePath(QString()); }
    QTemporaryDir dir;
};

TEST_F(VoiceFile, SavedBesideTheExecutableAndReadBack) {
    EXPECT_EQ(speech::LoadVoiceSettings(), VoiceSettings{});
    VoiceSettings s = With(0.75, 4.5, -8, "/opt/ボイス/mei.htsvoice");
    s.dictionary = QStringLiteral("/opt/dic");
    ASSERT_TRUE(speech::SaveVoiceSettings(s));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("bus.voice"))));
    EXPECT_EQ(speech::LoadVoiceSettings(), s);
}

// A write that breaks off half way, as on a full disk, is reported and
// leaves the settings saved before.
TEST_F(VoiceFile, ASaveCutShortKeepsTheFileBefore) {
    const VoiceSettings before = With(1.5, 2, 3);
    ASSERT_TRUE(speech::SaveVoiceSettings(before));
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // Only the soft limit is lowered, because an ordinary process could not raise the hard one
    // again.
    limit.rlim_cur = 40;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Once ignored, the
    // write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QString problem;
    const bool saved = speech::SaveVoiceSettings(With(0.5, -6, -3, "/opt/voice.htsvoice"), &problem);
    // Lifted before the checks, so that a failure message can still be written to a log file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_EQ(speech::LoadVoiceSettings(), before);
}

TEST_F(VoiceFile, AnOversizedFileIsNotRead) {
    const QString path = dir.filePath(QStringLiteral("bus.voice"));
    ASSERT_TRUE(testing_support::WriteFile(path, "speed=2\n"));
    // The file grows to 1 MiB but still starts with a valid speed=2, so getting the defaults shows
    // that none of it was used.
    ASSERT_TRUE(QFile::resize(path, qint64(1) << 20));
    EXPECT_EQ(speech::LoadVoiceSettings(), VoiceSettings{});
}

TEST_F(VoiceFile, APipeInTheFilesPlaceIsNotWaitedOn) {
    const QString path = dir.filePath(QStringLiteral("bus.voice"));
    // Opening a pipe for reading normally blocks until a writer comes, and here none ever does.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(speech::LoadVoiceSettings(), VoiceSettings{});
}

} // namespace
