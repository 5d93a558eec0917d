#include "audio/AudioEngine.h"
#include "audio/CaptureOutput.h"
#include "audio/MidiSynth.h"
#include "support/SoundFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using audio::SoundKind;

namespace {

// Counts frames, not samples. The integer division is exact only for a rate that is a multiple of
// 1000.
constexpr long long PerMs = audio::DefaultAudioRate / 1000;

class AudioEngineTest : public ::testing::Test {
protected:
    // Calling this again with the same name overwrites the file, which the cache test relies on. A
    // failed write marks the test as failed but still returns the path.
    QString wav(const QString& name, double level, int ms) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testing_support::WriteFile(path, testing_support::LevelWav(level, ms)));
        return path;
    }
    // Gives the first channel's sample at ms, counted from the start of the capture. Samples are
    // interleaved, hence the factor, and the time must already have been advanced past.
    float level(long long ms) const {
        return output.captured().at(size_t(ms * PerMs) * audio::AudioChannels);
    }

    QTemporaryDir dir;
    // The order of these three members matters: output binds to the object while owned still holds
    // it, then the engine takes it over and owned is null.
    std::unique_ptr<audio::CaptureAudioOutput> owned =
        std::make_unique<audio::CaptureAudioOutput>();
    audio::CaptureAudioOutput& output = *owned;
    audio::AudioEngine engine{std::move(owned)};
};

} // namespace

TEST_F(AudioEngineTest, StopHoldsTheSoundAndPlayStartsItAgain) {
    engine.open(0, wav(QStringLiteral("a.wav"), 0.5, 100), SoundKind::Wave);
    output.advanceMs(10);
    EXPECT_EQ(output.peak(), 0.0f); // opened, not yet played
    engine.play(0);
    output.advanceMs(60);
    engine.stop(0);
    output.advanceMs(50);
    EXPECT_TRUE(engine.isOpen(0));
    EXPECT_FALSE(engine.isPlaying(0));
    // The stop came at 10 + 60 = 70 ms. The argument is a frame index, so only what follows the
    // stop is measured.
    EXPECT_EQ(output.peak(70 * PerMs), 0.0f);
    // From the start again: the full 100 ms.
    engine.play(0);
    // The second play begins at 120 ms and ends at 220. Had it resumed where it was stopped, it
    // would have ended at 160.
    output.advanceMs(150);
    EXPECT_NEAR(level(219), 0.5, 1e-4);
    EXPECT_EQ(level(221), 0.0f);
}

TEST_F(AudioEngineTest, TheMixIsClippedToFullScale) {
    engine.open(0, wav(QStringLiteral("a.wav"), 0.75, 100), SoundKind::Wave);
    engine.open(1, wav(QStringLiteral("b.wav"), 0.75, 100), SoundKind::Wave);
    engine.play(0);
    engine.play(1);
    output.advanceMs(50);
    // The plain sum would be 1.5.
    EXPECT_EQ(level(10), 1.0f);
}

TEST_F(AudioEngineTest, ANonFiniteSoundDoesNotSilenceAnother) {
    QByteArray nans;
    const float nan = std::nanf("");
    // Anything added to NaN is NaN, so a single such sample reaching the sum would spoil the other
    // channel as well.
    for (int i = 0; i < 4800; ++i) {
        nans.append(reinterpret_cast<const char*>(&nan), sizeof nan);
    }
    const QString path = dir.filePath(QStringLiteral("nan.wav"));
    ASSERT_TRUE(testing_support::WriteFile(
        path, testing_support::WavFile(3, 1, audio::DefaultAudioRate, 32, 4, nans)));
    engine.open(0, wav(QStringLiteral("a.wav"), 0.5, 100), SoundKind::Wave);
    engine.open(1, path, SoundKind::Wave);
    engine.play(0);
    engine.play(1);
    output.advanceMs(50);
    EXPECT_NEAR(level(10), 0.5, 1e-4);
}

TEST_F(AudioEngineTest, SpeechIsQueuedAndMixedWithTheChannels) {
    engine.open(0, wav(QStringLiteral("a.wav"), 0.25, 1000), SoundKind::Wave);
    engine.play(0);
    // 16-bit mono at 24 kHz, as a speech synthesizer gives it: 50 ms twice.
    const std::vector<int16_t> half(1200, 16384);
    const std::vector<int16_t> quarter(1200, 8192);
    engine.queueSpeech(half.data(), half.size(), 1, 24000);
    engine.queueSpeech(quarter.data(), quarter.size(), 1, 24000);
    EXPECT_TRUE(engine.isSpeaking());
    output.advanceMs(200);
    // The first 50 ms hold 0.25 + 0.5, the next 50 hold 0.25 + 0.25, and after 100 ms only the
    // channel is left. The wider tolerance allows for converting speech from 24 kHz.
    EXPECT_NEAR(level(20), 0.75, 0.01);
    EXPECT_NEAR(level(70), 0.5, 0.01);
    EXPECT_NEAR(level(150), 0.25, 1e-4);
    EXPECT_FALSE(engine.isSpeaking());

    engine.queueSpeech(half.data(), half.size(), 1, 24000);
    // Stopping drops speech that is queued but not yet heard, while the channel plays on: 210 ms
    // lies in the stretch advanced after this call.
    engine.stopSpeech();
    output.advanceMs(20);
    EXPECT_NEAR(level(210), 0.25, 1e-4);
}

TEST_F(AudioEngineTest, ReportsSilenceSoThatTheOutputMayRest) {
    output.advanceMs(10);
    EXPECT_FALSE(output.active());
    engine.open(0, wav(QStringLiteral("a.wav"), 0.5, 100), SoundKind::Wave);
    EXPECT_EQ(output.wakes(), 0); // opening sounds nothing
    engine.play(0);
    EXPECT_EQ(output.wakes(), 1);
    output.advanceMs(50);
    EXPECT_TRUE(output.active());
    // 110 ms in all, just past the end of the 100 ms sound.
    output.advanceMs(60);
    EXPECT_FALSE(output.active());

    // 2400 samples at 24 kHz are 100 ms, so speech goes through the same steps as the channel did.
    // It must wake the output again, which had gone to rest.
    const std::vector<int16_t> speech(2400, 8192);
    engine.queueSpeech(speech.data(), speech.size(), 1, 24000);
    EXPECT_EQ(output.wakes(), 2);
    output.advanceMs(50);
    EXPECT_TRUE(output.active());
    output.advanceMs(60);
    EXPECT_FALSE(output.active());
}

TEST_F(AudioEngineTest, PlaysTheFileAsItIsNowAndDecodesItOnce) {
    const QString path = wav(QStringLiteral("a.wav"), 0.5, 100);
    engine.open(0, path, SoundKind::Wave);
    engine.open(0, path, SoundKind::Wave);
    EXPECT_EQ(engine.cacheStats().misses, 1);
    // Same path, new content: this costs the second miss. The old sound would be over at 100 ms,
    // so the level at 120 can only come from the new one.
    wav(QStringLiteral("a.wav"), 0.25, 200);
    engine.open(0, path, SoundKind::Wave);
    engine.play(0);
    output.advanceMs(150);
    EXPECT_NEAR(level(120), 0.25, 1e-4);

    // The file has not changed since, so the third miss is due to the dropped cache alone.
    engine.dropCache();
    engine.open(0, path, SoundKind::Wave);
    EXPECT_EQ(engine.cacheStats().misses, 3);
}

TEST_F(AudioEngineTest, PrefetchedFilesPlayWithoutDecoding) {
    const QString a = wav(QStringLiteral("a.wav"), 0.5, 100);
    // Used for its path only; the next line replaces the content with a MIDI file.
    const QString b = wav(QStringLiteral("b.mid"), 0, 0);
    ASSERT_TRUE(testing_support::WriteFile(b, testing_support::NoteSmf(480)));
    // The missing c.mp3 and the null path must leave no entry behind, hence two entries and not
    // four.
    engine.prefetch({a, b, dir.filePath(QStringLiteral("c.mp3")), QString()});
    engine.waitForBackgroundWork();
    EXPECT_EQ(engine.cacheStats().entries, 2);
    const auto before = engine.cacheStats().misses;
    EXPECT_TRUE(engine.open(0, a, SoundKind::Wave).playable);
    EXPECT_DOUBLE_EQ(engine.open(1, b, SoundKind::Midi).seconds, 0.5);
    EXPECT_EQ(engine.cacheStats().misses, before);
}

TEST_F(AudioEngineTest, ASoundFontChangedDuringThePreloadIsTheOneUsed) {
    const QString tune = dir.filePath(QStringLiteral("tune.mid"));
    ASSERT_TRUE(testing_support::WriteFile(tune, testing_support::NoteSmf(960)));
    engine.preloadSoundFont();
    // The preload may still be running with the former font. Its result must not be used for the
    // tune, and the problem text shows that the new path was tried.
    engine.setSoundFontPath(dir.filePath(QStringLiteral("none.sf2")));
    engine.waitForBackgroundWork();
    const auto info = engine.open(0, tune, SoundKind::Midi);
    EXPECT_FALSE(info.playable);
    EXPECT_TRUE(info.problem.contains(QLatin1String("none.sf2")));
}

TEST(MidiSynth, LoadsTheSoundFontWithoutAThreadPool) {
    const QString font = audio::AudioEngine::DefaultSoundFontPath();
    // Linux lists one directory per thread here, so counting them before and after shows any
    // thread that stayed.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    if (!QFileInfo::exists(font) || !tasks.exists()) {
        GTEST_SKIP() << "no SoundFont, or no thread list to read";
    }
    const auto threads = [&] { return tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    const auto before = threads();
    QString problem;
    // The first load of a process may run alone; the next would start a pool.
    const auto first = audio::MidiSynth::Create(audio::DefaultAudioRate, font, problem);
    // Both synths stay alive until the count, so threads they own would still be listed.
    const auto second = audio::MidiSynth::Create(audio::DefaultAudioRate, font, problem);
    ASSERT_TRUE(first && second) << problem.toStdString();
    EXPECT_EQ(threads(), before);
}

TEST(SilentAudioOutput, KeepsTimeSoThatAWatchedPlayEndsWithItsSound) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.wav"));
    ASSERT_TRUE(testing_support::WriteFile(path, testing_support::LevelWav(0.5, 200)));
    audio::AudioEngine engine(audio::MakeSilentAudioOutput());
    engine.open(0, path, SoundKind::Wave);
    const auto start = std::chrono::steady_clock::now();
    QEventLoop loop;
    bool ended = false;
    engine.playThen(0, [&] {
        ended = true;
        loop.quit();
    });
    loop.exec();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(ended);
    EXPECT_GE(elapsed, std::chrono::milliseconds(190));
    EXPECT_FALSE(engine.isPlaying(0));
}
