// The panel at a device pixel ratio of 2, as a desktop scaled by 2 shows it:
// digits, the built-in picture and the strip's dots are drawn at device
// pixels, with the geometry they have at 1.

#include "panel/BuiltInPanel.h"
#include "panel/ControlNames.h"
#include "panel/DigitDisplay.h"
#include "panel/FareDisplayWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Before the application object exists, as a scaled desktop sets it.
const bool g_scaled = (qputenv("QT_SCALE_FACTOR", "2"), true);

constexpr uint32_t Back = 0x000000;
constexpr uint32_t Unlit = 0x0000FF; // red
constexpr uint32_t Lit = 0x00FF00;   // green

// Pixels that are a blend of two of the drawing's colours: the soft edge of
// whatever was drawn.
int BlendPixels(const QImage& img, const std::vector<QColor>& pure) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            bool isPure = false;
            for (const QColor& p : pure)
                isPure = isPure || (std::abs(c.red() - p.red()) < 24 &&
                                    std::abs(c.green() - p.green()) < 24 &&
                                    std::abs(c.blue() - p.blue()) < 24);
            n += isPure ? 0 : 1;
        }
    return n;
}

// The mean difference per channel between an image at ratio 2 brought down
// to ratio 1 and the image drawn at ratio 1.
double MeanDifference(const QImage& atTwo, const QImage& atOne) {
    const QImage down = atTwo.scaled(atOne.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
    const QImage one = atOne.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QColor a = down.pixelColor(x, y), b = one.pixelColor(x, y);
            sum += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue());
        }
    return sum / (3.0 * one.width() * one.height());
}

void UseTestColours(DigitDisplay& d) {
    d.setBackColor(Back);
    d.setBaseForeColor(Unlit);
    d.setDigitForeColor(Lit);
}

} // namespace

TEST(Scale, TheScreenIsScaledBy2) {
    ASSERT_TRUE(g_scaled);
    EXPECT_EQ(qApp->devicePixelRatio(), 2.0);
}

TEST(Scale, DigitsAreDrawnAtDevicePixels) {
    for (DigitDisplay::Drawing way : {DigitDisplay::Drawing::Blitted, DigitDisplay::Drawing::Printed}) {
        DigitDisplay sharp, blownUp;
        for (DigitDisplay* d : {&sharp, &blownUp}) {
            d->setDrawing(way);
            d->setPositions(3);
            d->setDigitSize(2);
            d->setDigitStyle(1);
            UseTestColours(*d);
            d->setValue(1070);
        }
        // One image pixel per window pixel, as the digits were drawn before.
        blownUp.setSurfaceRatio(1);
        const QImage two = sharp.grab().toImage();
        const QImage one = blownUp.surface();
        ASSERT_EQ(two.size(), 2 * one.size());
        EXPECT_EQ(sharp.surface().devicePixelRatio(), 2.0);
        // The same digits in the same places...
        EXPECT_LT(MeanDifference(two, one), 12.0);
        // ...with edges half as wide as the blown-up ones.
        const std::vector<QColor> pure{QColor(Qt::black), QColor(Qt::red), QColor(Qt::green)};
        const int soft = BlendPixels(blownUp.grab().toImage(), pure);
        EXPECT_GT(soft, 0);
        EXPECT_LT(BlendPixels(two, pure), soft * 3 / 4) << int(way);
    }
}

TEST(Scale, TheBuiltInPictureIsDrawnAtDevicePixels) {
    const QImage two = DrawBuiltInPanelPicture(2);
    const QImage one = DrawBuiltInPanelPicture(1);
    EXPECT_EQ(two.deviceIndependentSize(), QSizeF(one.size()));
    EXPECT_EQ(two.size(), 2 * one.size());
    EXPECT_LT(MeanDifference(two, one), 10.0);
    // The panel shows it at its logical size.
    FareDisplayWindow panel;
    EXPECT_EQ(panel.Picture().deviceIndependentSize(), QSizeF(544, 282));
}

TEST(Scale, TheStripsDotsStaySolid) {
    FareDisplayWindow panel;
    panel.show();
    panel.ShowStopName(QStringLiteral("駅前"), 0);
    QWidget* strip = panel.findChild<QWidget*>(panel_names::stopNameStrip);
    ASSERT_NE(strip, nullptr);
    const QImage shot = strip->grab().toImage();
    EXPECT_EQ(shot.devicePixelRatio(), 2.0);
    // Dots in the fore colour on the back colour, nothing between.
    const std::vector<QColor> pure{QColor(64, 64, 64), QColor(255, 192, 128)};
    EXPECT_EQ(BlendPixels(shot, pure), 0);
    // And there are dots.
    EXPECT_LT(BlendPixels(shot, {QColor(64, 64, 64)}), shot.width() * shot.height());
    EXPECT_GT(BlendPixels(shot, {QColor(64, 64, 64)}), 100);
}
