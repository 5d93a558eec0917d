#include "SoundPlayer.h"
#include "support/Fakes.h"
#include "support/SoundFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sstream>

using testing_support::CapturedAudio;
using testing_support::VirtualPause;

namespace {

const QString SoundDir = QStringLiteral(KOBRELA_SOURCE_DIR "/samples/sound/");

class SoundPlayerTest : public ::testing::Test {
protected:
    int run(const QStringList& args) {
        out.str({});
        err.str({});
        return sndplay::Run(args, audio.engine, out, err);
    }

    VirtualPause pause;
    CapturedAudio audio;
    std::ostringstream out;
    std::ostringstream err;
};

} // namespace

TEST_F(SoundPlayerTest, PlaysUpToFourFilesAtOnce) {
    const QStringList files = {SoundDir + QStringLiteral("route_set.wav"),
                               SoundDir + QStringLiteral("reset.wav"),
                               SoundDir + QStringLiteral("step.wav")};
    EXPECT_EQ(run(files), 0) << out.str();
    EXPECT_NE(out.str().find("S3  " + files[2].toStdString() +
                             ": WAV PCM, 22050 Hz, mono, 16-bit, "
                             "1.00 s"),
              std::string::npos)
        << out.str();
    // Together they last as long as the longest, route_set.wav's 1.6 s.
    EXPECT_NEAR(double(pause.elapsedMs), 1600, 20);
    EXPECT_GT(audio.output.peak(), 0.1f);
}

TEST_F(SoundPlayerTest, OneByOneAddsTheLengthsUp) {
    EXPECT_EQ(run({QStringLiteral("--one-by-one"), SoundDir + QStringLiteral("step1.wav"),
                   SoundDir + QStringLiteral("step2.wav")}),
              0);
    EXPECT_NEAR(double(pause.elapsedMs), 2300, 30);
}

TEST_F(SoundPlayerTest, SaysWhyAFileCannotBePlayed) {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.wav"));
    ASSERT_TRUE(testing_support::WriteFile(bad, QByteArray("RIFF junk")));
    const QString mp3 = dir.filePath(QStringLiteral("song.mp3"));
    ASSERT_TRUE(testing_support::WriteFile(mp3, QByteArray("ID3")));
    EXPECT_EQ(run({bad, mp3}), 1);
    EXPECT_NE(out.str().find("plays as silence: not a WAV file"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("only names ending in WAV or MID"), std::string::npos) << out.str();
    EXPECT_EQ(run({}), 2);
    EXPECT_FALSE(err.str().empty());
}

// Every sample sound that comes with the program decodes and is heard.
class SampleSound : public SoundPlayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SampleSound, PlaysAndIsHeard) {
    const QString path = SoundDir + QString::fromLatin1(GetParam());
    const bool midi = path.endsWith(QLatin1String(".mid"));
    if (midi && !QFileInfo::exists(audio::AudioEngine::DefaultSoundFontPath())) {
        GTEST_SKIP() << "no SoundFont installed";
    }
    EXPECT_EQ(run({path}), 0) << out.str();
    EXPECT_GT(pause.elapsedMs, 100);
    EXPECT_GT(audio.output.peak(), midi ? 0.01f : 0.3f);
    EXPECT_LE(audio.output.peak(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleSound,
                         ::testing::Values("route_set.wav", "reset.wav", "step.wav", "step1.wav",
                                           "step2.wav", "step3.wav", "pre_broadcast.wav",
                                           "tune.mid"),
                         [](const auto& p) {
                             const std::string n = p.param;
                             return n.substr(0, n.find('.'));
                         });
