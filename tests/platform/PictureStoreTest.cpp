// The picture store keeps what was drawn from one run to the next, only for
// the fingerprint it was drawn under, and a damaged file never hands back a
// wrong picture: it is drawn again.

#include "platform/PictureStore.h"
#include "platform/PictureStoreFile.h"
#include "support/SoundFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::StoredBytes;
using platform::StoredPicture;

// Pixel (3, 2) differs from the fill, so a picture that came back as plain background would not
// pass Same(). Its colour parts stay below the alpha of 40, as a premultiplied format requires.
QImage Sample(QRgb fill, QPoint offset) {
    QImage image(7, 5, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    image.setPixel(3, 2, qRgba(10, 20, 30, 40));
    image.setOffset(offset);
    return image;
}

// QImage's own comparison ignores the offset, so that is compared apart. It also treats different
// formats as different pictures, hence the conversion of both sides to one format.
bool Same(const QImage& a, const QImage& b) {
    return a.size() == b.size() && a.offset() == b.offset() &&
           a.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
               b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The store is reached through free functions and outlives a test, so the fixture has to leave it
// empty for the next one.
class PictureStoreTest : public ::testing::Test {
protected:
    // The order matters: a background save has to end before `dir` is removed, which happens after
    // this body, and the handler goes before the clearing because it may refer to a local of the
    // test that has just returned.
    ~PictureStoreTest() override {
        platform::FinishPictureStore();
        platform::SetPictureStoreChangeHandler(nullptr);
        platform::ClearPictureStore();
    }

    // Clearing first drops what is held in memory, so a second open() within one test stands for a
    // new run that has only the file to go by.
    void open(const QByteArray& fingerprint = "one") {
        platform::ClearPictureStore();
        platform::OpenPictureStore(path(), fingerprint);
    }
    QString path() const { return dir.filePath(QStringLiteral("cache/pictures.cache")); }
    QByteArray fileBytes() const { return testing_support::ReadFile(path()); }
    void writeFile(const QByteArray& bytes) const {
        ASSERT_TRUE(testing_support::WriteFile(path(), bytes));
    }
    // The picture under "a": the one held, or a drawing counted in `draws`.
    QImage pictureA() {
        return StoredPicture("a", [this] {
            ++draws;
            return Sample(0xff336699, QPoint(-2, 3));
        });
    }
    // The value is a distinctive text because ADamagedValueIsNotSavedAgain searches the saved file
    // for it.
    QByteArray measureM() {
        return StoredBytes("m", [this] {
            ++measures;
            return QByteArray("12345678");
        });
    }
    // A saved store with one picture and one measurement.
    void saveOne() {
        open();
        pictureA();
        measureM();
        ASSERT_TRUE(platform::SavePictureStore());
        // From here on the counters show only what had to be made again after the save.
        draws = measures = 0;
    }

    QTemporaryDir dir;
    int draws = 0;
    int measures = 0;
};

} // namespace

TEST_F(PictureStoreTest, KeepsPicturesAndMeasurementsFromOneRunToTheNext) {
    open();
    const QImage drawn = pictureA();
    EXPECT_TRUE(Same(pictureA(), drawn));
    EXPECT_EQ(measureM(), QByteArray("12345678"));
    measureM();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(measures, 1);
    EXPECT_TRUE(platform::PictureStoreChanged());
    ASSERT_TRUE(platform::SavePictureStore());
    EXPECT_FALSE(platform::PictureStoreChanged());

    // The next run: both counters stay at 1 because the file supplies the values, and reading them
    // does not count as a change.
    open();
    EXPECT_TRUE(Same(pictureA(), drawn));
    EXPECT_EQ(measureM(), QByteArray("12345678"));
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(measures, 1);
    EXPECT_FALSE(platform::PictureStoreChanged());
}

TEST_F(PictureStoreTest, WhatAnotherFingerprintStoredIsDrawnAgain) {
    saveOne();
    // The file was saved under "one", so nothing in it may be used and both counters go from 0 to
    // 1.
    open("two");
    pictureA();
    measureM();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(measures, 1);
    // Nor does a missing file hold anything.
    QFile::remove(path());
    // With the file gone even the matching fingerprint finds nothing, and `draws` goes from 1 to
    // 2.
    open();
    pictureA();
    EXPECT_EQ(draws, 2);
}

TEST_F(PictureStoreTest, ADamagedFileNeverHandsBackAWrongPicture) {
    saveOne();
    const QByteArray good = fileBytes();
    const QImage original = Sample(0xff336699, QPoint(-2, 3));
    std::vector<QByteArray> damaged;
    // Each position n gives two files: the first n bytes alone, and the full length with one bit
    // of byte n turned over. A file of 100 bytes would give 200 cases, the first of them empty.
    for (qsizetype n = 0; n < good.size(); ++n) {
        damaged.push_back(good.left(n));
        QByteArray flipped = good;
        flipped[n] = char(flipped[n] ^ 0x10);
        damaged.push_back(flipped);
    }
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        // The damage must be on disk before open(), as a new run would meet it.
        writeFile(damaged[i]);
        open();
        draws = measures = 0;
        // Held exactly as drawn, or drawn again; nothing in between.
        EXPECT_TRUE(Same(pictureA(), original));
        EXPECT_EQ(measureM(), QByteArray("12345678"));
    }
}

TEST_F(PictureStoreTest, ADamagedValueIsNotSavedAgain) {
    saveOne();
    // Damage the measurement's value in place: the layout stays valid.
    QByteArray bytes = fileBytes();
    // This relies on the value standing in the file as it is. Without the check below, a result of
    // -1 would be used as an index.
    const qsizetype at = bytes.indexOf("12345678");
    ASSERT_GE(at, 0);
    // The file now holds "92345678", with its length unchanged.
    bytes[at] = '9';
    writeFile(bytes);
    open();
    // Save without using it, then read the saved file.
    ASSERT_TRUE(platform::SavePictureStore());
    // Had the damaged value been written out as a good one, this run would return "92345678"
    // without measuring. One measurement shows that it was dropped.
    open();
    EXPECT_EQ(measureM(), QByteArray("12345678"));
    EXPECT_EQ(measures, 1);
}

TEST_F(PictureStoreTest, TellsOfTheFirstChangeSinceItWasOpenedOrSaved) {
    int told = 0;
    platform::SetPictureStoreChangeHandler([&told] { ++told; });
    open();
    pictureA();
    measureM();
    // Two entries were added but the handler ran once: the second found the store already changed.
    EXPECT_EQ(told, 1);
    platform::SavePictureStoreInBackground();
    // This stands between the save and the next entry so that "n" counts as the first change after
    // the save, which calls the handler a second time.
    platform::FinishPictureStore();
    StoredBytes("n", [] { return QByteArray("x"); });
    EXPECT_EQ(told, 2);
    // What the background save wrote reads back.
    open();
    // `draws` is still 1 from the start of the test, so the picture came from the file.
    pictureA();
    EXPECT_EQ(draws, 1);
}

TEST_F(PictureStoreTest, AFailedSaveIsReportedAndLeavesTheChangeToWrite) {
    // The store's folder is taken by a file.
    QFile blocker(dir.filePath(QStringLiteral("cache")));
    // A plain file named "cache" keeps a folder of that name from being made, so
    // "cache/pictures.cache" cannot be written.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open();
    pictureA();
    EXPECT_FALSE(platform::SavePictureStore());
    EXPECT_TRUE(platform::PictureStoreChanged());
}

// The bytes must have exactly the length the picture needs: one byte less, four more or none at
// all each give a null image. A picture in RGB888 or with a device pixel ratio of 2 is refused
// beforehand.
TEST(PictureStoreFile, OnlyWholeStorablePicturesBecomeBytes) {
    const QImage picture = Sample(0xff102030, QPoint(4, -1));
    const QByteArray bytes = picture_store::ImageBytes(picture);
    EXPECT_TRUE(Same(picture_store::ImageFromBytes(bytes), picture));
    EXPECT_TRUE(picture_store::ImageFromBytes(bytes.left(bytes.size() - 1)).isNull());
    EXPECT_TRUE(picture_store::ImageFromBytes(bytes + "0000").isNull());
    EXPECT_TRUE(picture_store::ImageFromBytes(QByteArray()).isNull());
    EXPECT_FALSE(picture_store::Storable(picture.convertToFormat(QImage::Format_RGB888)));
    QImage sharp = picture;
    sharp.setDevicePixelRatio(2);
    EXPECT_FALSE(picture_store::Storable(sharp));
}

// Pictures are reused only under an equal fingerprint, so one that varied between calls would make
// the stored ones useless.
TEST(PictureStoreFingerprint, IsTheSameForTheSameSetting) {
    const QByteArray first = platform::DrawingFingerprint();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(platform::DrawingFingerprint(), first);
}
