/*
 * Plays small generated files through PlaySound on a virtual clock and checks the captured output.
 * A test writes its files to a temporary folder, starts them on channels, moves time on with
 * wait(), then reads levels, engine state or the time at which the play's callback ran. A third
 * argument of 1 holds that callback back until the sound ends, and the fourth adds a pause after
 * it; with 0 it runs at once. Audio is rendered as time passes, so a moment has to be waited for
 * before its level is read.
 */
#include "sound/SoundChannels.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "support/Fakes.h"
#include "support/SoundFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cctype>
#include <gtest/gtest.h>

using SoundChannels::Channel;
using SoundChannels::CloseAllSounds;
using SoundChannels::PlaySound;
using testing_support::CapturedAudio;
using testing_support::LevelWav;

namespace {

// Captured frames in one millisecond; a rate of 48000 would give 48. The division is whole, so
// times convert exactly only for rates that are multiples of 1000.
constexpr long long PerMs = audio::DefaultAudioRate / 1000;

class SoundChannelsTest : public ::testing::Test {
protected:
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value; a failed
    // write is reported and the path still comes back.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testing_support::WriteFile(path, bytes));
        return path;
    }
    // Lets virtual time pass; the capture renders it.
    void wait(int ms) { audio.clock.advance(ms); }
    // What follows a play: it notes the virtual time it ran at.
    std::function<void()> noteEnd() {
        // The clock is read when the callback runs, not when it is made, and the result lands in
        // the fixture, which outlives the play.
        return [this] { endedAt = audio.clock.elapsedMs; };
    }
    // The time counts from the start of the capture, not from the start of a sound.
    float level(long long ms) const { return audio.at(ms * PerMs); }
    long long capturedMs() const { return audio.output.capturedFrames() / PerMs; }
    bool playing(int channel) const { return audio.engine.isPlaying(channel); }

    CapturedAudio audio;
    QTemporaryDir dir;
    // No clock reading is -1, so this tells a callback that never ran from one that ran at time 0.
    long long endedAt = -1;
};

// Channels are mixed by adding: 0.25 + 0.5 = 0.75. S1 and S2 are the engine's channels 0 and 1.
TEST_F(SoundChannelsTest, TwoChannelsSoundAtTheSameTime) {
    PlaySound(file(QStringLiteral("a.wav"), LevelWav(0.25, 1000)), Channel::S1, 0, 0);
    PlaySound(file(QStringLiteral("b.wav"), LevelWav(0.5, 1000)), Channel::S2, 0, 0);
    wait(200);
    EXPECT_NEAR(level(100), 0.75, 1e-4);
    EXPECT_TRUE(playing(0));
    EXPECT_TRUE(playing(1));
}

// S1 restarts at 300 ms and S2 runs on from 0. So 200 ms has 0.25 + 0.125, 400 ms has 0.5 + 0.125,
// 1100 ms has S1 alone because S2 ended at 1000, and 1350 ms is silent because S1 ended at 1300.
TEST_F(SoundChannelsTest, ASecondPlayRestartsOnlyItsChannel) {
    PlaySound(file(QStringLiteral("a.wav"), LevelWav(0.25, 1000)), Channel::S1, 0, 0);
    PlaySound(file(QStringLiteral("b.wav"), LevelWav(0.125, 1000)), Channel::S2, 0, 0);
    wait(300);
    PlaySound(file(QStringLiteral("c.wav"), LevelWav(0.5, 1000)), Channel::S1, 0, 0);
    wait(1500);
    EXPECT_NEAR(level(200), 0.375, 1e-4);
    // S1 has the new file from its start; S2 ends a second after it began.
    EXPECT_NEAR(level(400), 0.625, 1e-4);
    EXPECT_NEAR(level(1100), 0.5, 1e-4);
    EXPECT_NEAR(level(1350), 0.0, 1e-4);
}

TEST_F(SoundChannelsTest, PreparedFilesAreDecodedAheadAndTheOthersForgotten) {
    const QString a = file(QStringLiteral("a.wav"), LevelWav(0.25, 100));
    const QString b = file(QStringLiteral("b.wav"), LevelWav(0.5, 100));
    // The doubled name, the empty one and the missing file add nothing, so one entry is left.
    SoundChannels::PrepareSoundFiles({a, QString(), dir.filePath(QStringLiteral("missing.wav")), a});
    // Decoding goes on in the background; without this wait the counts could be read too early.
    audio.engine.waitForBackgroundWork();
    EXPECT_EQ(audio.engine.cacheStats().entries, 1);
    const long long misses = audio.engine.cacheStats().misses;
    PlaySound(a, Channel::S1, 0, 0);
    EXPECT_EQ(audio.engine.cacheStats().misses, misses); // played from what was decoded

    SoundChannels::PrepareSoundFiles({b});
    audio.engine.waitForBackgroundWork();
    // Still one entry, but now it is b: a new list replaces the old one. Playing a therefore costs
    // exactly one more miss.
    EXPECT_EQ(audio.engine.cacheStats().entries, 1);
    const long long afterB = audio.engine.cacheStats().misses;
    PlaySound(a, Channel::S1, 0, 0);
    EXPECT_EQ(audio.engine.cacheStats().misses, afterB + 1); // decoded again
}

TEST_F(SoundChannelsTest, CloseAllSilencesEverything) {
    for (const Channel c : SoundChannels::AllChannels) {
        PlaySound(file(QStringLiteral("%1.wav").arg(int(c)), LevelWav(0.2, 1000)), c, 0, 0);
    }
    wait(100);
    // The channels add up to 0.8 at 0.2 each, which makes four of them.
    EXPECT_NEAR(level(50), 0.8, 1e-4);
    CloseAllSounds();
    wait(100);
    // Looks only from 100 ms on, the moment of closing, and expects exact silence, not a fade.
    EXPECT_EQ(audio.output.peak(100 * PerMs), 0.0f);
    for (int c = 0; c < audio::AudioEngine::ChannelCount; ++c) {
        EXPECT_FALSE(audio.engine.isOpen(c));
    }
}

class NoFile : public SoundChannelsTest, public ::testing::WithParamInterface<const char*> {};

// A name that leads to no playable file must not disturb the channel: the callback runs at once
// even though waiting was asked for, and the old sound goes on at 0.25.
TEST_P(NoFile, LeavesAPlayingChannelAlone) {
    PlaySound(file(QStringLiteral("a.wav"), LevelWav(0.25, 1000)), Channel::S1, 0, 0);
    // The hidden file and the folder really exist, so those two cases are refused for what they
    // are, not for being absent.
    file(QStringLiteral(".hidden.wav"), LevelWav(0.5, 1000));
    QDir(dir.path()).mkdir(QStringLiteral("folder.wav"));
    wait(100);
    const QString name = QString::fromUtf8(GetParam());
    // The empty name is passed as it is, since joining it to the folder would give the folder's
    // own path.
    PlaySound(name.isEmpty() ? name : dir.filePath(name), Channel::S1, 1, 0, noteEnd());
    EXPECT_EQ(endedAt, 100) << "nothing to wait for";
    wait(100);
    EXPECT_NEAR(level(150), 0.25, 1e-4);
    // Exactly the two waits of 100 ms were rendered, so the play itself let no time pass.
    EXPECT_EQ(capturedMs(), 200);
}

INSTANTIATE_TEST_SUITE_P(PlaySound, NoFile,
                         ::testing::Values("", "missing.wav", ".hidden.wav", "folder.wav"),
                         [](const auto& p) {
                             // Test names may hold only letters, digits and underscores. Leading
                             // dots go first, then everything from the next dot on, so
                             // ".hidden.wav" becomes "hidden"; the empty name needs a word of its
                             // own.
                             std::string n = p.param;
                             n.erase(0, n.find_first_not_of('.'));
                             return n.empty() ? std::string("Empty") : n.substr(0, n.find('.'));
                         });

class OtherEnding : public SoundChannelsTest, public ::testing::WithParamInterface<const char*> {};

// Unlike a missing file, an existing file with an ending that is not played stops the channel and
// closes it. The ending "midi" counts as such, although "mid" is played.
TEST_P(OtherEnding, ClosesTheChannelAndPlaysNothing) {
    PlaySound(file(QStringLiteral("a.wav"), LevelWav(0.25, 1000)), Channel::S1, 0, 0);
    wait(100);
    // Even a playable WAV file under another name is not played.
    PlaySound(file(QString::fromUtf8(GetParam()), LevelWav(0.5, 1000)), Channel::S1, 0, 0);
    wait(100);
    EXPECT_EQ(audio.output.peak(100 * PerMs), 0.0f);
    EXPECT_FALSE(audio.engine.isOpen(0));
}

INSTANTIATE_TEST_SUITE_P(PlaySound, OtherEnding, ::testing::Values("tune.midi", "sound.mp3"),
                         [](const auto& p) {
                             // The part after the dot names the test, so "tune.midi" gives "midi".
                             return std::string(p.param).substr(std::string(p.param).find('.') + 1);
                         });

TEST_F(SoundChannelsTest, EndingsDecideTheKindWhateverTheirCase) {
    PlaySound(file(QStringLiteral("CHIME.Wav"), LevelWav(0.25, 500)), Channel::S1, 0, 0);
    PlaySound(file(QStringLiteral("chime.wav"), LevelWav(0.25, 500)), Channel::S2, 0, 0);
    PlaySound(file(QStringLiteral("tune.mid"), testing_support::NoteSmf(960)), Channel::S3,
            0, 0);
    EXPECT_EQ(audio.engine.info(0).kind, audio::SoundKind::Wave);
    EXPECT_EQ(audio.engine.info(1).kind, audio::SoundKind::Wave);
    EXPECT_EQ(audio.engine.info(2).kind, audio::SoundKind::Midi);
    EXPECT_TRUE(playing(0) && playing(1) && playing(2));
}

TEST_F(SoundChannelsTest, WhatFollowsASynchronousPlayRunsOnceItsSoundHasEnded) {
    PlaySound(file(QStringLiteral("half.wav"), LevelWav(0.5, 500)), Channel::S2, 1, 0,
              noteEnd());
    EXPECT_EQ(endedAt, -1) << "the play returns at once";
    wait(1000);
    // The callback runs at the end of the 500 ms sound, not at the end of the wait.
    EXPECT_EQ(endedAt, 500);
    EXPECT_NEAR(level(499), 0.5, 1e-4);
    EXPECT_FALSE(playing(1));
    // The channel stays open until the next play or close.
    EXPECT_TRUE(audio.engine.isOpen(1));
}

TEST_F(SoundChannelsTest, ASynchronousPlayThenWaits) {
    PlaySound(file(QStringLiteral("half.wav"), LevelWav(0.5, 500)), Channel::S2, 1, 250,
              noteEnd());
    wait(1000);
    // The pause begins when the sound ends: 500 + 250 = 750.
    EXPECT_EQ(endedAt, 750);
}

TEST_F(SoundChannelsTest, TimersKeepFiringWhileASynchronousChimePlays) {
    std::vector<long long> ticks;
    platform::Timer every50;
    // The timer fires once per start, so tick starts it again itself, which is why it needs a
    // name. It is captured by reference and must live as long as the timer runs.
    std::function<void()> tick = [&] {
        ticks.push_back(audio.clock.elapsedMs);
        every50.start(50, tick);
    };
    every50.start(50, tick);
    std::vector<long long> ticksBeforeTheEnd;
    PlaySound(file(QStringLiteral("chime.wav"), LevelWav(0.5, 500)), Channel::S3, 1, 0,
              [&] { ticksBeforeTheEnd = ticks; });
    wait(600);
    // The tick due at 500 is missing because the end of the sound is handled before it. All told,
    // 600 ms hold 600 / 50 = 12 ticks.
    EXPECT_EQ(ticksBeforeTheEnd,
              (std::vector<long long>{50, 100, 150, 200, 250, 300, 350, 400, 450}));
    EXPECT_EQ(ticks.size(), 12u);
}

TEST_F(SoundChannelsTest, WhatFollowsAStoppedPlayRunsWhenItStops) {
    PlaySound(file(QStringLiteral("long.wav"), LevelWav(0.5, 5000)), Channel::S3, 1, 0,
              noteEnd());
    wait(300);
    // Engine channel 2 is S3. The short wait lets the stop be noticed, yet the time noted is still
    // 300, far from the sound's own end at 5000.
    audio.engine.stop(2);
    wait(1);
    EXPECT_EQ(endedAt, 300);
}

TEST_F(SoundChannelsTest, AnAsynchronousPlayRunsWhatFollowsAtOnce) {
    PlaySound(file(QStringLiteral("half.wav"), LevelWav(0.5, 500)), Channel::S1, 0, 100,
              noteEnd());
    // Without waiting, the pause of 100 is passed over as well: the callback has run by the time
    // the play returns, with the sound still going.
    EXPECT_EQ(endedAt, 0);
    EXPECT_TRUE(playing(0));
}

TEST_F(SoundChannelsTest, MidiPlaysThroughTheSoundFont) {
    // The result depends on a SoundFont on the machine, so the test is skipped where there is
    // none.
    if (!QFileInfo::exists(audio::AudioEngine::DefaultSoundFontPath())) {
        GTEST_SKIP() << "no SoundFont installed";
    }
    PlaySound(file(QStringLiteral("tune.mid"), testing_support::NoteSmf(960)), Channel::S3,
              1, 0, noteEnd());
    wait(4000);
    // One second of a held note, then its release; the play ends when the
    // note has died away, before the three seconds allowed for it.
    EXPECT_GE(endedAt, 1000);
    EXPECT_LT(endedAt, 3500);
    // Looks only inside the held note, from 100 to 900 ms; the low bound asks for sound without
    // fixing how loud the SoundFont makes it.
    EXPECT_GT(audio.output.peak(100 * PerMs, 900 * PerMs), 0.01f);
}

TEST_F(SoundChannelsTest, WithoutASoundFontMidiIsSilenceOfItsLength) {
    audio.engine.setSoundFontPath(dir.filePath(QStringLiteral("none.sf2")));
    PlaySound(file(QStringLiteral("tune.mid"), testing_support::NoteSmf(960)), Channel::S3,
              1, 0, noteEnd());
    wait(2000);
    // With no instrument there is no release to die away, so the end falls exactly on the note's
    // one second, and timing built on the play still holds.
    EXPECT_EQ(endedAt, 1000);
    EXPECT_EQ(audio.output.peak(), 0.0f);
}

// A plain function pointer is enough, since the lambdas below capture nothing; the bytes are built
// only when a test asks for them.
struct BadFile {
    const char* name;
    QByteArray (*bytes)();
};

class BadSound : public SoundChannelsTest, public ::testing::WithParamInterface<BadFile> {};

// A file that cannot be used must not hold up the caller: the waiting play calls back at time 0,
// and the other play stays silent too. The reason is kept in the channel's problem text.
TEST_P(BadSound, PlaysSilenceAtOnce) {
    const QString path = file(QString::fromLatin1(GetParam().name), GetParam().bytes());
    PlaySound(path, Channel::S1, 1, 0, noteEnd());
    EXPECT_EQ(endedAt, 0);
    PlaySound(path, Channel::S2, 0, 0);
    wait(100);
    EXPECT_EQ(audio.output.peak(), 0.0f);
    EXPECT_FALSE(playing(0) || playing(1));
    EXPECT_FALSE(audio.engine.info(0).problem.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    PlaySound, BadSound,
    ::testing::Values(
        BadFile{"garbage.wav", [] { return QByteArray(5000, '\x5a'); }},
        BadFile{"truncated.wav", [] { return LevelWav(0.5, 500).chopped(1000); }},
        BadFile{
            "unknown.wav",
            [] { return testing_support::WavFile(0x55, 1, 48000, 0, 1, QByteArray(400, 'x')); }},
        BadFile{"long.wav",
                [] {
                    // At 8000 one-byte samples a second this lasts 200 seconds. The value 128 is
                    // the middle of unsigned 8-bit audio, so the file is sound in form and is
                    // refused for its length.
                    return testing_support::WavFile(1, 1, 8000, 8, 1,
                                                    QByteArray(200 * 8000, char(128)));
                }},
        BadFile{"garbage.mid", [] { return QByteArray(5000, '\x5a'); }},
        BadFile{"truncated.mid", [] { return testing_support::NoteSmf(960).chopped(4); }},
        BadFile{"long.mid",
                [] {
                    return testing_support::SmfFile(QByteArray::fromHex("00ff5103ffffff"
                                                                        "ffffff7f903c64"));
                }}),
    [](const auto& p) {
        // Several names occur with both endings, so the kind is added to keep the tests apart:
        // "garbage.wav" becomes GarbageWav and "garbage.mid" GarbageMid.
        std::string n = p.param.name;
        n[0] = char(std::toupper(n[0]));
        return n.substr(0, n.find('.')) + (n.back() == 'v' ? "Wav" : "Mid");
    });

TEST_F(SoundChannelsTest, AHugeFileIsNotRead) {
    const QString path = file(QStringLiteral("huge.wav"), LevelWav(0.5, 500));
    // The file grows to 100 MiB behind a valid WAV header, so its size is the one thing wrong with
    // it; the waiting play then calls back at once.
    ASSERT_TRUE(QFile::resize(path, qint64(100) << 20));
    PlaySound(path, Channel::S1, 1, 0, noteEnd());
    EXPECT_EQ(endedAt, 0);
    EXPECT_TRUE(audio.engine.info(0).problem.startsWith(QStringLiteral("file too large")));
}

} // namespace
