#include "audio/AudioEngine.h"
#include "audio/CaptureOutput.h"
#include "audio/LibraryLoading.h"
#include "support/SoundFiles.h"

#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

// Each test runs in a process of its own, so the libraries are not open yet.
TEST(LibraryLoadingTest, WorkAheadWaitsWhileHeldAndASoundAskedForLetsItGo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.wav"));
    ASSERT_TRUE(testing_support::WriteFile(path, testing_support::LevelWav(0.5, 50)));
    auto owned = std::make_unique<audio::CaptureAudioOutput>();
    audio::CaptureAudioOutput& output = *owned;
    audio::AudioEngine engine{std::move(owned)};

    audio::HoldLibraryLoading();
    engine.prefetch({path});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(engine.cacheStats().entries, 0) << "decoded while the loading was held";

    // Well within the hold's own limit of a few seconds.
    const auto asked = std::chrono::steady_clock::now();
    const audio::SoundInfo info = engine.open(0, path, audio::SoundKind::Wave);
    engine.waitForBackgroundWork();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
    EXPECT_TRUE(info.playable) << info.problem.toStdString();
    engine.play(0);
    output.advanceMs(30);
    EXPECT_GT(output.peak(), 0.4f);
}
