#include "panel/BuiltInPanel.h"
#include "panel/FareDisplayWindow.h"

#include <QColor>
#include <future>
#include <gtest/gtest.h>

namespace {

QImage Rgb(const QPixmap& pm) {
    return pm.toImage().convertToFormat(QImage::Format_RGB32);
}

// The picture as a pixmap painted on the GUI thread.
QImage PaintedOnPixmap() {
    const QImage reference = DrawBuiltInPanelPicture();
    QPixmap pm(reference.size());
    pm.fill(reference.pixelColor(0, 0));
    QPainter p(&pm);
    PaintBuiltInPanel(p);
    p.end();
    return Rgb(pm);
}

} // namespace

TEST(BuiltInPictureTest, DrawnOnAWorkerThreadIsThePixmapPaintedOnTheGuiThread) {
    const QImage onWorker = std::async(std::launch::async, [] { return DrawBuiltInPanelPicture(); }).get();
    ASSERT_EQ(onWorker.size(), QSize(544, 282));
    EXPECT_TRUE(onWorker.convertToFormat(QImage::Format_RGB32) == PaintedOnPixmap());

    StartDrawingBuiltInPanelPicture();
    EXPECT_TRUE(Rgb(BuiltInPanelPicture()) == PaintedOnPixmap());
}

// The panel takes the built-in picture when it is first needed; a picture
// set before then is kept.
TEST(BuiltInPictureTest, APictureSetBeforeTheBuiltInOneIsTakenStays) {
    QPixmap other(10, 10);
    other.fill(Qt::red);
    const QImage builtIn = Rgb(BuiltInPanelPicture());
    {
        FareDisplayWindow panel;
        panel.setPicture(other);
        EXPECT_TRUE(Rgb(panel.Picture()) == Rgb(other));
        EXPECT_TRUE(Rgb(panel.BacklightPicture(0)) == builtIn);
    }
    {
        FareDisplayWindow panel;
        panel.SetBacklightPicture(0, other);
        EXPECT_TRUE(Rgb(panel.BacklightPicture(0)) == Rgb(other));
        EXPECT_TRUE(Rgb(panel.Picture()) == builtIn);
        EXPECT_TRUE(panel.BacklightPicture(1).isNull());
    }
}

// Handing on the built-in picture before it is taken hands on the built-in
// picture, whatever its first holder is given meanwhile; once taken, every
// place that was handed it shares the same pixels.
TEST(BuiltInPictureTest, HandedOnBeforeItIsTakenIsStillTheBuiltInOne) {
    QPixmap other(10, 10);
    other.fill(Qt::red);
    const QImage builtIn = Rgb(BuiltInPanelPicture());
    FareDisplayWindow panel;
    panel.CopyBacklightPicture(0, 1);
    panel.ShowBacklightPicture(1);
    panel.SetBacklightPicture(0, other);
    EXPECT_TRUE(Rgb(panel.BacklightPicture(0)) == Rgb(other));
    EXPECT_TRUE(Rgb(panel.BacklightPicture(1)) == builtIn);
    EXPECT_TRUE(Rgb(panel.Picture()) == builtIn);
    EXPECT_EQ(panel.Picture().cacheKey(), panel.BacklightPicture(1).cacheKey());

    panel.CopyBacklightPicture(0, 2);
    panel.ShowBacklightPicture(2);
    EXPECT_TRUE(Rgb(panel.BacklightPicture(2)) == Rgb(other));
    EXPECT_TRUE(Rgb(panel.Picture()) == Rgb(other));
}
