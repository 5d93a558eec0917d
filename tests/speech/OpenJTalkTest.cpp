#include "support/CoreFakes.h"
#include "speech/OpenJTalk.h"
#include "support/Fakes.h"
#include "support/SoundFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using speech::Announcer;
using speech::OpenJTalkAnnouncer;
using speech::OpenJTalkPaths;
using speech::VoiceSettings;

namespace {

// Output frames in a millisecond, to state limits in ms against frame counts.
constexpr long long PerMs = audio::DefaultAudioRate / 1000;

// Waits in real time for the announcer's thread, at most ms.
bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
    return testing_support::WaitInRealTime(done, ms);
}

// Files that look like a dictionary and a voice, for the checks that need no
// real synthesiser.
class LookAlike : public ::testing::Test {
protected:
    LookAlike() {
        QDir(dir.path()).mkdir(QStringLiteral("dic"));
        for (const char* f : {"sys.dic", "unk.dic", "matrix.bin", "char.bin"}) {
            testing_support::WriteFile(dir.filePath(QStringLiteral("dic/") + QLatin1String(f)),
                                       "x");
        }
        testing_support::WriteFile(dir.filePath(QStringLiteral("v.htsvoice")), "[GLOBAL]\nx");
        testing_support::WriteFile(dir.filePath(QStringLiteral("bad.htsvoice")), "RIFF....");
        paths = {QStringLiteral("/bin/false"), dir.filePath(QStringLiteral("dic")),
                 dir.filePath(QStringLiteral("v.htsvoice"))};
    }
    testing_support::CapturedAudio audio;
    QTemporaryDir dir;
    OpenJTalkPaths paths;
};

TEST_F(LookAlike, EachMissingPartIsNamed) {
    EXPECT_EQ(speech::CheckOpenJTalk(paths), QString());
    EXPECT_EQ(speech::MissingPartHint(paths), QString());
    struct Case {
        OpenJTalkPaths paths;
        const char* named;
        const char* mend; // what the operator is told to install or run
    };
    const Case cases[] = {
        {{QString(), paths.dictionary, paths.voice}, "open_jtalk", "パッケージ open-jtalk "},
        {{dir.filePath(QStringLiteral("v.htsvoice")), paths.dictionary, paths.voice}, "open_jtalk",
         "パッケージ open-jtalk "},
        // Fetching the voice would not help while the program is missing.
        {{QString(), paths.dictionary, QString()}, "open_jtalk", "パッケージ open-jtalk "},
        {{paths.program, dir.path(), paths.voice}, "dictionary", "open-jtalk-mecab-naist-jdic"},
        {{paths.program, paths.dictionary, dir.filePath(QStringLiteral("bad.htsvoice"))}, "voice",
         "kobrela-get-voice"},
        {{paths.program, paths.dictionary, dir.filePath(QStringLiteral("none"))}, "voice",
         "kobrela-get-voice"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(speech::CheckOpenJTalk(c.paths).contains(QLatin1String(c.named)))
            << speech::CheckOpenJTalk(c.paths).toStdString();
        const QString hint = speech::MissingPartHint(c.paths);
        EXPECT_TRUE(hint.contains(QString::fromUtf8(c.mend))) << hint.toStdString();
    }
}

TEST_F(LookAlike, ASynthesiserThatFailsAsksToStopAgain) {
    OpenJTalkAnnouncer failing(audio.engine, paths, {});
    failing.speak(QStringLiteral("次は、駅前です。"));
    // The failure shows on the worker's side some time after speak() returns, so the state is
    // polled. stop() then brings it back to Silent.
    EXPECT_TRUE(WaitFor([&] { return failing.state() == Announcer::StopAgain; }));
    failing.stop();
    EXPECT_EQ(failing.state(), Announcer::Silent);

    // Files gone since the start fail at once.
    OpenJTalkAnnouncer gone(
        audio.engine, {QStringLiteral("/nonexistent/open_jtalk"), paths.dictionary, paths.voice},
        {});
    gone.speak(QStringLiteral("駅前"));
    EXPECT_EQ(gone.state(), Announcer::StopAgain);
}

// An announcer asked for nothing, or only to stop, whose worker has no
// thread yet, is silent and goes without waiting on one.
TEST_F(LookAlike, AnAnnouncerThatNeverSpokeEndsAtOnce) {
    for (bool stopped : {false, true}) {
        auto quiet = std::make_unique<OpenJTalkAnnouncer>(audio.engine, paths, VoiceSettings{});
        if (stopped) {
            quiet->stop();
        }
        EXPECT_EQ(quiet->state(), Announcer::Silent);
        quiet.reset();
    }
}

// The real synthesiser, where this machine has it.
class RealVoice : public ::testing::Test {
protected:
    void SetUp() override {
        paths = speech::FindOpenJTalk(VoiceSettings{});
        const QString missing = speech::CheckOpenJTalk(paths);
        // A skip in SetUp keeps the test body from running, so the tests below can rely on the
        // paths.
        if (!missing.isEmpty()) {
            GTEST_SKIP() << "no real synthesiser: " << missing.toStdString()
                         << " (./test installs open-jtalk and fetches the voice)";
        }
    }
    std::unique_ptr<OpenJTalkAnnouncer> make(const VoiceSettings& voice = {}) {
        return std::make_unique<OpenJTalkAnnouncer>(audio.engine, paths, voice);
    }
    // Plays out everything queued; returns the captured frames from `from`.
    long long playOut(OpenJTalkAnnouncer& a) {
        // Synthesis must end first: the engine could fall silent between two clauses, and the loop
        // below would then stop too early. The output is not advanced during the wait, so the
        // count starts before the queued sound is played.
        EXPECT_TRUE(WaitFor([&] { return !a.synthesising(); }));
        const long long from = audio.output.capturedFrames();
        while (audio.engine.isSpeaking()) {
            audio.output.advanceMs(100);
        }
        return audio.output.capturedFrames() - from;
    }

    testing_support::CapturedAudio audio;
    OpenJTalkPaths paths;
};

TEST_F(RealVoice, SaysAShortAnnouncementAtAPlausibleLengthAndLevel) {
    auto a = make();
    a->speak(QStringLiteral("次は駅前です"));
    EXPECT_EQ(a->state(), Announcer::Speaking);
    const long long frames = playOut(*a);
    EXPECT_GT(frames, 600 * PerMs);
    EXPECT_LT(frames, 3000 * PerMs);
    const float peak = audio.output.peak();
    // A peak under 1.0 shows that no sample reached full scale.
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 1.0f);
    EXPECT_EQ(a->state(), Announcer::Silent);
}

TEST_F(RealVoice, AClauseTheVoiceCannotSayIsLeftOutAndTheRestIsSaid) {
    auto plain = make();
    plain->speak(QStringLiteral("次は、駅前です。お降りの方は、"));
    const long long plainFrames = playOut(*plain);
    for (const char* odd : {"★、", "♪、", "〓、", "ー、"}) {
        auto a = make();
        a->speak(QStringLiteral("次は、%1駅前です。お降りの方は、").arg(QString::fromUtf8(odd)));
        const long long frames = playOut(*a);
        EXPECT_EQ(a->state(), Announcer::Silent) << odd;
        // All but the pause after the left-out clause.
        EXPECT_NEAR(double(frames), double(plainFrames), 400.0 * PerMs) << odd;
    }
    // Nothing but what the voice cannot say is silence, not a failure.
    for (const char* odd : {"♪", "★、♪。", "ー"}) {
        auto a = make();
        a->speak(QString::fromUtf8(odd));
        EXPECT_EQ(playOut(*a), 0) << odd;
        EXPECT_EQ(a->state(), Announcer::Silent) << odd;
    }
}

TEST_F(RealVoice, TheSpeedSettingReachesTheSynthesiser) {
    VoiceSettings fast;
    fast.speed = 2.0;
    auto normal = make();
    normal->speak(QStringLiteral("次は、県立病院前です。"));
    const long long normalFrames = playOut(*normal);
    auto quick = make(fast);
    quick->speak(QStringLiteral("次は、県立病院前です。"));
    const long long fastFrames = playOut(*quick);
    // Twice the speed would ideally give 0.5 of the length; 0.7 leaves room for parts that do not
    // shrink in proportion.
    EXPECT_LT(double(fastFrames), 0.7 * double(normalFrames));
}

TEST_F(RealVoice, StopSilencesAtOnceAndEndsTheChild) {
    auto a = make();
    a->speak(QStringLiteral("ご乗車ありがとうございます。このバスは、森林公園行きです。"
                            "次は、北口商店街です。お降りの方は、お知らせください。"));
    // The first clause is queued while the next is being made.
    ASSERT_TRUE(WaitFor([&] { return audio.engine.isSpeaking() && a->childRunning(); }));
    audio.output.advanceMs(100);
    a->stop();
    EXPECT_FALSE(audio.engine.isSpeaking());
    EXPECT_EQ(a->state(), Announcer::Silent);
    const long long from = audio.output.capturedFrames();
    // The frames from here on were produced after the stop, so a sound in them would be a
    // remainder of the old clause.
    audio.output.advanceMs(20);
    EXPECT_EQ(audio.output.peak(from), 0.0f);
    // The child may outlive the return of stop() for a moment, so its end is awaited, for at most
    // 2 seconds.
    EXPECT_TRUE(WaitFor([&] { return !a->childRunning(); }, 2000));
    // Nothing of the stopped text arrives later.
    QThread::msleep(300);
    EXPECT_FALSE(audio.engine.isSpeaking());
}

TEST_F(RealVoice, ANewTextTakesThePlaceOfTheOld) {
    auto a = make();
    a->speak(QStringLiteral("ご乗車ありがとうございます。このバスは、森林公園行きです。"
                            "次は、北口商店街です。お降りの方は、お知らせください。"));
    ASSERT_TRUE(WaitFor([&] { return audio.engine.isSpeaking(); }));
    a->speak(QStringLiteral("駅前"));
    // The second speak() has already dropped what the first had queued, before its own sound
    // arrives.
    EXPECT_FALSE(audio.engine.isSpeaking());
    const long long frames = playOut(*a);
    // Played out in 100 ms steps.
    const double played = double(frames) / audio::DefaultAudioRate;
    // playOut stops at the first step after the end, so the frames it counts exceed the queued
    // sound by less than 0.1 s. A queue of 0.63 s, for example, gives 0.7 s played.
    EXPECT_LE(a->queuedSeconds(), played);
    EXPECT_GT(a->queuedSeconds(), played - 0.1);
    EXPECT_LT(frames, 1500 * PerMs);
}

// Whoever waits for the announcer hears of its silence once the whole text
// has been made and played out, not before; after a stop, at once.
TEST_F(RealVoice, WhoeverWaitsForSilenceIsToldWhenTheTextHasBeenHeard) {
    auto a = make();
    a->speak(QStringLiteral("次は、北口商店街です。お降りの方は、お知らせください。"));
    bool silent = false;
    a->whenSilent([&] { silent = true; });
    // Nothing is played while the clauses are made: the capture plays only
    // as the virtual clock lets time pass.
    ASSERT_TRUE(WaitFor([&] { return !a->synthesising(); }));
    const auto heardMs = (long long)std::lround(a->queuedSeconds() * 1000);
    ASSERT_GT(heardMs, 1000);
    audio.clock.advance(heardMs - 10);
    EXPECT_FALSE(silent);
    audio.clock.advance(20);
    EXPECT_TRUE(silent);

    a->speak(QStringLiteral("駅前"));
    bool stopped = false;
    a->whenSilent([&] { stopped = true; });
    a->stop();
    audio.clock.advance(1);
    EXPECT_TRUE(stopped);
}

} // namespace
