/*
 * Drives the sound player through whole runs on captured audio and a virtual clock, and checks the
 * exit code, the printed text, the virtual time taken and the loudest output. The base fixture's
 * run() builds a new player for each call and moves the clock by single milliseconds until the
 * player reports its code. The engine, its clock and the elapsed time belong to the fixture and
 * carry over between runs of one test, while the two text streams are emptied at each run. The
 * fixtures derived from it feed it paths that cannot be played, the sample sounds one at a time,
 * and texts for the speech synthesiser.
 */
#include "SoundPlayer.h"
#include "platform/AppInfo.h"
#include "speech/OpenJTalk.h"
#include "support/Fakes.h"
#include "support/SoundFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::CapturedAudio;

namespace {

const QString SoundDir = QStringLiteral(KOBRELA_SOURCE_DIR "/samples/sound/");

class SoundPlayerTest : public ::testing::Test {
protected:
    // Runs the player to its end and counts the virtual time it took in
    // elapsedMs. That time passes while something sounds or a timer is
    // about to fire; the synthesiser works on its own thread in real time,
    // which is waited for without letting virtual time pass.
    int run(const QStringList& args) {
        // Emptying the streams first means that a test calling run() several times reads only the
        // words of its last run.
        out.str({});
        err.str({});
        // The function hands the player the fixture's own engine, so the clock and audio.output
        // see what it plays. The player itself lasts for this one run.
        sndplay::Player player([this]() -> audio::AudioEngine& { return audio.engine; }, out, err);
        // Empty means that the player has not reported its end yet, which an int starting at 0
        // could not tell from success.
        std::optional<int> code;
        player.start(args, [&](int c) { code = c; });
        const qint64 start = audio.clock.elapsedMs;
        // Only real waiting counts against the limit: at 2 ms a turn the loop gives up after
        // 60,000 idle turns. Turns that advance the virtual clock leave realMs alone, so a long
        // sound cannot use the limit up.
        for (int realMs = 0; !code && realMs < 120'000;) {
            const auto timer = audio.clock.nextTimerInMs();
            // In silence a timer due within 10 ms still moves the clock. One due later does not,
            // so a long timeout cannot run out in virtual time while the synthesiser is still
            // working in real time.
            if (sounding() || (timer && *timer <= SoonMs)) {
                audio.clock.advance(1);
            } else {
                QThread::msleep(2);
                realMs += 2;
                // No event loop runs here, so events posted to this thread, such as a queued call
                // from another one, arrive only through this call.
                QCoreApplication::sendPostedEvents();
            }
        }
        // The time adds up over runs, so a test that measures one run out of several sets
        // elapsedMs to 0 first, as lengthMs does below.
        elapsedMs += audio.clock.elapsedMs - start;
        EXPECT_TRUE(code) << "the player did not end";
        return code.value_or(-1);
    }

    bool sounding() const {
        // Speech is no numbered channel and is asked for separately after the loop. Without that,
        // run() would not count a spoken text as something sounding.
        for (int c = 0; c < audio::AudioEngine::ChannelCount; ++c) {
            if (audio.engine.isPlaying(c)) {
                return true;
            }
        }
        return audio.engine.isSpeaking();
    }

    static constexpr qint64 SoonMs = 10;
    CapturedAudio audio;
    long long elapsedMs = 0;
    std::ostringstream out;
    std::ostringstream err;
};

} // namespace

TEST_F(SoundPlayerTest, PlaysUpToFourFilesAtOnce) {
    const QStringList files = {SoundDir + QStringLiteral("route_set.wav"),
                               SoundDir + QStringLiteral("reset.wav"),
                               SoundDir + QStringLiteral("step.wav")};
    EXPECT_EQ(run(files), 0) << out.str();
    // The third file, files[2], stands on the line marked S3: the numbering starts at 1.
    EXPECT_NE(out.str().find("S3  " + files[2].toStdString() +
                             ": WAV PCM, 22050 Hz, mono, 16-bit, "
                             "1.00 s"),
              std::string::npos)
        << out.str();
    // Together they last as long as the longest, route_set.wav's 1.6 s.
    EXPECT_NEAR(double(elapsedMs), 1600, 20);
    EXPECT_GT(audio.output.peak(), 0.1f);
}

TEST_F(SoundPlayerTest, OneByOneAddsTheLengthsUp) {
    EXPECT_EQ(run({QStringLiteral("--one-by-one"), SoundDir + QStringLiteral("step1.wav"),
                   SoundDir + QStringLiteral("step2.wav")}),
              0);
    // The two files take 2.3 s together. Had they overlapped, the run would have ended after the
    // longer of them.
    EXPECT_NEAR(double(elapsedMs), 2300, 30);
}

TEST_F(SoundPlayerTest, SaysWhyAFileCannotBePlayed) {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.wav"));
    ASSERT_TRUE(testing_support::WriteFile(bad, QByteArray("RIFF junk")));
    const QString mp3 = dir.filePath(QStringLiteral("song.mp3"));
    ASSERT_TRUE(testing_support::WriteFile(mp3, QByteArray("ID3")));
    const QString longWav = dir.filePath(QStringLiteral("long.wav"));
    // At 8000 one-byte samples a second, 200 * 8000 bytes last 200 s, past the limit of 180 s. The
    // value 128 is the middle of unsigned 8-bit sound, that is, silence.
    ASSERT_TRUE(testing_support::WriteFile(
        longWav, testing_support::WavFile(1, 1, 8000, 8, 1, QByteArray(200 * 8000, char(128)))));
    // All three go into one run and each reason is looked for in the same output, so a refused
    // file must not keep the player from reporting those after it.
    EXPECT_EQ(run({bad, mp3, longWav}), 1);
    EXPECT_NE(out.str().find("not played: not a WAV file"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("only names ending in WAV or MID"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("WAV PCM, 8000 Hz, mono, 8-bit: plays as silence: longer than 180 "
                             "seconds"),
              std::string::npos)
        << out.str();
    // No arguments at all is a fault of the call, with code 2 and a text in err, where an
    // unplayable file gives 1 and its reason in out.
    EXPECT_EQ(run({}), 2);
    EXPECT_FALSE(err.str().empty());
}

// The names in the cases all end in .wav or .mid, so a refusal comes from what the path is and not
// from its ending. As make is a plain function pointer, the lambdas given for it cannot capture
// anything.
struct PathCase {
    const char* name;
    // Makes the path in the folder; false when this machine cannot.
    bool (*make)(const QString& path);
    const char* said;
};

class NotASoundFile : public SoundPlayerTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(NotASoundFile, IsNamedForWhatItIs) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(GetParam().name));
    if (!GetParam().make(path)) {
        GTEST_SKIP() << "cannot make " << GetParam().name << " here";
    }
    EXPECT_EQ(run({path}), 1);
    // The text ends with the line break, so the reason must be given whole with nothing after it.
    const std::string expected =
        "S1  " + path.toStdString() + ": not played: " + GetParam().said + "\n";
    EXPECT_NE(out.str().find(expected), std::string::npos) << out.str();
    EXPECT_EQ(elapsedMs, 0);
}

// For missing.wav the maker does nothing and returns true, because the absent path is the case
// itself.
INSTANTIATE_TEST_SUITE_P(
    SoundPlayer, NotASoundFile,
    ::testing::Values(
        PathCase{"missing.wav", [](const QString&) { return true; }, "no such file"},
        PathCase{"folder.wav", [](const QString& p) { return QDir().mkdir(p); }, "a folder"},
        PathCase{"pipe.wav",
                 [](const QString& p) { return ::mkfifo(QFile::encodeName(p), 0600) == 0; },
                 "a named pipe (FIFO), not an ordinary file"},
        PathCase{"null.wav",
                 [](const QString& p) { return QFile::link(QStringLiteral("/dev/null"), p); },
                 "a link to /dev/null, which is a device, not an ordinary file"},
        PathCase{"broken.mid",
                 [](const QString& p) { return QFile::link(QStringLiteral("/nonexistent"), p); },
                 "a link to /nonexistent, which leads to no file"},
        PathCase{"huge.wav",
                 [](const QString& p) {
                     // 100 << 20 is 104,857,600 bytes, reported as 100.0 MB, so a MB here is
                     // 1,048,576 bytes. Setting the length is enough: no content has to be
                     // written.
                     QFile f(p);
                     return f.open(QIODevice::WriteOnly) && f.resize(qint64(100) << 20);
                 },
                 "file too large: 100.0 MB, a sound file may have 64 MB"},
        PathCase{"locked.wav",
                 [](const QString& p) {
                     // Whoever may read anything cannot make an unreadable file.
                     return ::geteuid() != 0 &&
                            testing_support::WriteFile(p, testing_support::LevelWav(0.5, 100)) &&
                            QFile::setPermissions(p, QFileDevice::WriteOwner);
                 },
                 "cannot read the file: Permission denied"},
        PathCase{"notwave.wav",
                 [](const QString& p) { return testing_support::WriteFile(p, "RIFF junk"); },
                 "not a WAV file"},
        PathCase{"notmidi.mid",
                 [](const QString& p) { return testing_support::WriteFile(p, "MThd junk"); },
                 "not a MIDI file"}),
    [](const auto& p) {
        // GoogleTest allows no dot in a test name, so missing.wav becomes missing. What is left
        // after the cut must still be unique among the cases.
        std::string n = p.param.name;
        return n.substr(0, n.find('.'));
    });

// Every sample sound that comes with the program decodes and is heard.
class SampleSound : public SoundPlayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SampleSound, PlaysAndIsHeard) {
    const QString path = SoundDir + QString::fromLatin1(GetParam());
    const bool midi = path.endsWith(QLatin1String(".mid"));
    if (midi && !QFileInfo::exists(audio::AudioEngine::DefaultSoundFontPath())) {
        GTEST_SKIP() << "no SoundFont installed";
    }
    EXPECT_EQ(run({path}), 0) << out.str();
    EXPECT_GT(elapsedMs, 100);
    // The tune is held to a much lower level than the WAV files, as its loudness depends on the
    // SoundFont installed.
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

// --- speaking a text ---

class SayTest : public SoundPlayerTest {
protected:
    // An empty string from CheckOpenJTalk means that nothing is missing. A skip raised in SetUp
    // keeps the test body from running, so the tests below need not ask again.
    void SetUp() override {
        const QString missing = speech::CheckOpenJTalk(speech::FindOpenJTalk({}));
        if (!missing.isEmpty()) {
            GTEST_SKIP() << "no real synthesiser: " << missing.toStdString();
        }
    }
    QTemporaryDir dir;
};

TEST_F(SayTest, ANamedReadingsFileCorrectsWhatIsSaidAndPrinted) {
    const QString file = dir.filePath(QStringLiteral("mine.csv"));
    // The second line has no comma and is reported by its number, while the correction on the line
    // before it still takes effect.
    ASSERT_TRUE(testing_support::WriteFile(file, "母恋,ぼこい\nbad line\n"));
    EXPECT_EQ(run({QStringLiteral("--say"), QString::fromUtf8("次は、母恋です。"),
                   QStringLiteral("--reading"), QStringLiteral("--readings"), file}),
              0)
        << err.str();
    // The sentence is split after the 、 and each piece is printed as its reading, a tab and its
    // text. The file's ぼこい comes out in katakana in both columns.
    EXPECT_EQ(out.str(), "ツギワ、\t次は、\nボコイデス。\tボコイです。\n");
    EXPECT_NE(err.str().find(file.toStdString() + ":2: no comma"), std::string::npos) << err.str();
    // And it was said aloud.
    EXPECT_GT(audio.output.peak(), 0.1f);
    EXPECT_GT(elapsedMs, 500);
}

TEST_F(SayTest, TheCurrentFolderStandsForTheFareFolder) {
    ASSERT_TRUE(
        testing_support::WriteFile(dir.filePath(QStringLiteral("readings.csv")), "母恋,ぼこい\n"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // The current folder belongs to the whole process, so the code is kept and looked at only
    // after the old folder is back.
    const int code =
        run({QStringLiteral("--reading"), QStringLiteral("--say"), QString::fromUtf8("母恋")});
    QDir::setCurrent(before);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(out.str(), "ボコイ\tボコイ\n");
}

TEST_F(SayTest, SpeaksWithTheSimulatorsVoiceSettingsOrTheFileNamed) {
    // sndplay beside the simulator, which keeps its voice in kobrela.voice.
    platform::SetExecutablePath(dir.filePath(QStringLiteral("sndplay")));
    const auto lengthMs = [&](const QStringList& extra) {
        elapsedMs = 0;
        EXPECT_EQ(
            run(QStringList{QStringLiteral("--say"), QString::fromUtf8("次は、県立病院前です。")}
                << extra),
            0)
            << err.str();
        return elapsedMs;
    };
    // The order matters. The first run finds no kobrela.voice, the second finds speed=2 without
    // being told of it, and the third must prefer the file it is given although kobrela.voice is
    // still there.
    const auto plain = lengthMs({});
    ASSERT_TRUE(
        testing_support::WriteFile(dir.filePath(QStringLiteral("kobrela.voice")), "speed=2\n"));
    ASSERT_TRUE(
        testing_support::WriteFile(dir.filePath(QStringLiteral("slow.voice")), "speed=0.5\n"));
    const auto fast = lengthMs({});
    const auto slow =
        lengthMs({QStringLiteral("--voice"), dir.filePath(QStringLiteral("slow.voice"))});
    platform::SetExecutablePath(QString());
    // Double speed would ideally halve the length and half speed double it. The bounds of 0.7 and
    // 1.5 leave room for a length that does not scale exactly.
    EXPECT_LT(double(fast), 0.7 * double(plain));
    EXPECT_GT(double(slow), 1.5 * double(plain));
}

TEST_F(SayTest, WhatCannotBeSaidIsReported) {
    EXPECT_EQ(run({QStringLiteral("--say"), QString::fromUtf8("駅前"), QStringLiteral("--readings"),
                   dir.filePath(QStringLiteral("none.csv"))}),
              1);
    EXPECT_NE(err.str().find("no readings file"), std::string::npos) << err.str();
    // Nothing the voice can say is silence, not a failure.
    EXPECT_EQ(run({QStringLiteral("--reading"), QStringLiteral("--say"), QString::fromUtf8("★、")}),
              0)
        << err.str();
    EXPECT_EQ(out.str(), "(not said)\t★、\n");
    EXPECT_EQ(run({QStringLiteral("--say"), QString::fromUtf8("駅前"), QStringLiteral("--voice"),
                   dir.filePath(QStringLiteral("none.voice"))}),
              1);
    EXPECT_NE(err.str().find("no voice settings file"), std::string::npos) << err.str();
    // Asking for the reading of a sound file is a wrong call and gives 2, unlike the missing files
    // above, which give 1.
    EXPECT_EQ(run({QStringLiteral("--reading"), SoundDir + QStringLiteral("step.wav")}), 2);
}
