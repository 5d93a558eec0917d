#include "audio/SoundCache.h"
#include "support/SoundFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using audio::SoundCache;
using audio::SoundKind;
using testing_support::LevelWav;
using testing_support::WriteFile;

namespace {

constexpr int Rate = audio::DefaultAudioRate;

class SoundCacheTest : public ::testing::Test {
protected:
    QString wav(const QString& name, double level, int ms) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteFile(path, LevelWav(level, ms)));
        return path;
    }
    static float First(const std::shared_ptr<const audio::DecodedSound>& s) {
        return s->pcm ? s->pcm->at(0) : -1.0f;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(SoundCacheTest, DecodesAFileOnceWhileItStaysTheSame) {
    SoundCache cache;
    const QString path = wav(QStringLiteral("a.wav"), 0.5, 100);
    const auto first = cache.get(path, SoundKind::Wave, Rate);
    const auto second = cache.get(path, SoundKind::Wave, Rate);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.stats().misses, 1);
    EXPECT_EQ(cache.stats().hits, 1);
    // Another rate or another kind is another sound.
    EXPECT_NE(cache.get(path, SoundKind::Wave, 22050), first);
    EXPECT_EQ(cache.stats().misses, 2);
}

TEST_F(SoundCacheTest, AChangedFileIsReadAgain) {
    SoundCache cache;
    const QString path = wav(QStringLiteral("a.wav"), 0.5, 100);
    EXPECT_NEAR(First(cache.get(path, SoundKind::Wave, Rate)), 0.5, 1e-4);
    // The same size and the same modification time: only the inode and the
    // change time tell the new file from the old.
    const QDateTime modified = QFileInfo(path).lastModified();
    const QString other = wav(QStringLiteral("b.wav"), 0.25, 100);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    f.close();
    EXPECT_NEAR(First(cache.get(path, SoundKind::Wave, Rate)), 0.25, 1e-4);
    // Gone: nothing is answered from the cache.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(cache.get(path, SoundKind::Wave, Rate)->info.playable);
}

TEST_F(SoundCacheTest, KeepsWithinItsBudgetDroppingTheLeastRecentlyUsed) {
    // Each sound is 100 ms of stereo floats, 38 KB; the budget holds four.
    SoundCache cache(4 * 40000);
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths.append(wav(QStringLiteral("%1.wav").arg(i), 0.1 * (i + 1), 100));
    }
    const QString& a = paths[0];
    const QString& b = paths[1];
    const QString& e = paths[4];
    for (int i = 0; i < 4; ++i) {
        cache.get(paths[i], SoundKind::Wave, Rate);
    }
    cache.get(a, SoundKind::Wave, Rate); // a is now the most recent
    cache.get(e, SoundKind::Wave, Rate);
    EXPECT_TRUE(cache.holds(a, SoundKind::Wave, Rate));
    EXPECT_FALSE(cache.holds(b, SoundKind::Wave, Rate));
    EXPECT_TRUE(cache.holds(e, SoundKind::Wave, Rate));
    EXPECT_EQ(cache.stats().entries, 4);
    EXPECT_LE(cache.stats().bytes, 4 * 40000);

    // A sound larger than a quarter of the budget is not kept.
    const QString big = wav(QStringLiteral("big.wav"), 0.5, 300);
    EXPECT_TRUE(cache.get(big, SoundKind::Wave, Rate)->info.playable);
    EXPECT_FALSE(cache.holds(big, SoundKind::Wave, Rate));

    cache.clear();
    EXPECT_EQ(cache.stats().entries, 0);
    EXPECT_FALSE(cache.holds(a, SoundKind::Wave, Rate));
}
