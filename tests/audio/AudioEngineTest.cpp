#include "audio/AudioEngine.h"
#include "audio/CaptureOutput.h"
#include "support/SoundFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using audio::SoundKind;

namespace {

constexpr long long PerMs = audio::DefaultAudioRate / 1000;

class AudioEngineTest : public ::testing::Test {
protected:
    QString wav(const QString& name, double level, int ms) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testing_support::WriteFile(path, testing_support::LevelWav(level, ms)));
        return path;
    }
    float level(long long ms) const {
        return output.captured().at(size_t(ms * PerMs) * audio::AudioChannels);
    }

    QTemporaryDir dir;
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
    EXPECT_EQ(output.peak(70 * PerMs), 0.0f);
    // From the start again: the full 100 ms.
    engine.play(0);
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
    EXPECT_EQ(level(10), 1.0f);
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
    EXPECT_NEAR(level(20), 0.75, 0.01);
    EXPECT_NEAR(level(70), 0.5, 0.01);
    EXPECT_NEAR(level(150), 0.25, 1e-4);
    EXPECT_FALSE(engine.isSpeaking());

    engine.queueSpeech(half.data(), half.size(), 1, 24000);
    engine.stopSpeech();
    output.advanceMs(20);
    EXPECT_NEAR(level(210), 0.25, 1e-4);
}

TEST(SilentAudioOutput, KeepsTimeSoThatABlockingPlayLastsItsSound) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.wav"));
    ASSERT_TRUE(testing_support::WriteFile(path, testing_support::LevelWav(0.5, 200)));
    audio::AudioEngine engine(audio::MakeSilentAudioOutput());
    engine.open(0, path, SoundKind::Wave);
    const auto start = std::chrono::steady_clock::now();
    engine.playAndWait(0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(190));
    EXPECT_FALSE(engine.isPlaying(0));
}
