// The strip on a desktop scaled by KOBRELA_TEST_SCALE (built once for each
// scale): a board has one font, so the glyph is sampled at its 18 x 18 dots
// whatever the scale, and only the dots grow.

#include "stopname/StopNameStrip.h"
#include "stopname/LanguageGlyphs.h"
#include "platform/Bgr.h"

#include <QByteArray>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// Before the application object exists, as a scaled desktop sets it.
const bool g_scaled = (qputenv("QT_SCALE_FACTOR", KOBRELA_TEST_SCALE), true);

// The dots of 本 as the board shows it, a row a line, '#' lit: one
// cross-bar dot high.
const char* const Hon =
    "..................\n"
    "..................\n"
    ".........#........\n"
    ".........#........\n"
    ".........#........\n"
    ".#################\n"
    "........###.......\n"
    "........###.......\n"
    ".......###.#......\n"
    ".......#.#.##.....\n"
    "......#..#..##....\n"
    ".....##..#...##...\n"
    "....##...#....##..\n"
    "...##....#.....##.\n"
    "..##..#######...##\n"
    ".##......#........\n"
    ".........#........\n"
    ".........#........\n";

// Row by row, '#' where each of the 18 x 18 dots at (x, 0) is lit all over.
std::string LitDots(const QImage& strip, int x, uint32_t bgr) {
    const QRgb lit = platform::FromBgr(bgr).rgb();
    const double ratio = strip.devicePixelRatio();
    const auto device = [ratio](int v) { return int(std::lround(v * ratio)); };
    std::string rows;
    for (int j = 0; j < 18; ++j) {
        for (int i = 0; i < 18; ++i) {
            bool all = true;
            for (int py = device(3 * j); py < device(3 * j + 2); ++py) {
                for (int px = device(x + 3 * i); px < device(x + 3 * i + 2); ++px) {
                    all = all && strip.pixel(px, py) == lit;
                }
            }
            rows += all ? '#' : '.';
        }
        rows += '\n';
    }
    return rows;
}

} // namespace

TEST(ScaledGlyph, TheDotsAreThoseOfTheUnscaledBoard) {
    ASSERT_TRUE(g_scaled);
    StopNameStrip strip;
    const double scale = QByteArray(KOBRELA_TEST_SCALE).toDouble();
    ASSERT_EQ(strip.Band->Image().devicePixelRatio(), scale);
    int32_t x = 54;
    int32_t y = 0;
    QString unit = QStringLiteral("本");
    strip.DrawDot54(x, y, unit);
    EXPECT_EQ(LitDots(strip.Band->Image(), 54, strip.ForeColor()), Hon);
}

// A name in another language too: its dots are the glyph drawing's, at the
// same places, whatever the scale.
TEST(ScaledGlyph, ALanguagePassHasTheDotsOfItsDrawing) {
    StopNameStrip strip;
    const QString name = QStringLiteral("역");
    strip.SetStopNameIn(QStringLiteral("ko"), name, QString());
    const QImage dots = stopname::LanguageDots(name, QStringLiteral("ko"), false);
    ASSERT_LE(dots.width(), 18);
    std::string expected;
    int lit = 0;
    for (int j = 0; j < 18; ++j) {
        for (int i = 0; i < 18; ++i) {
            const bool on = i < dots.width() && (dots.pixel(i, j) & 0xFFFFFF) == 0;
            lit += on;
            expected += on ? '#' : '.';
        }
        expected += '\n';
    }
    EXPECT_GT(lit, 30);
    const int start = (144 - dots.width()) / 2;
    EXPECT_EQ(LitDots(strip.Band->Image(), 3 * start, strip.ForeColor()), expected);
}

namespace {

int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// Row by row, '#' where the centre of each of the 18 x 18 dots at (x, 0) is
// nearer the lit colour than the strip's, ':' where it is neither, '.' where
// it is the strip's own colour.
std::string RoundDots(const QImage& strip, int x, uint32_t lit, uint32_t back) {
    const double ratio = strip.devicePixelRatio();
    std::string rows;
    for (int j = 0; j < 18; ++j) {
        for (int i = 0; i < 18; ++i) {
            const QRgb p = strip.pixel(int((x + 3 * i + 1) * ratio - 0.5),
                                       int((3 * j + 1) * ratio - 0.5));
            const int toLit = Distance(p, platform::FromBgr(lit).rgb());
            const int toBack = Distance(p, platform::FromBgr(back).rgb());
            rows += toBack == 0 ? '.' : toLit < toBack ? '#' : ':';
        }
        rows += '\n';
    }
    return rows;
}

} // namespace

// Round dots: the same 18 x 18 dots a cell, the unlit ones of the matrix
// dim, the strip's colour between them; square dots stay as they were.
TEST(ScaledGlyph, RoundDotsLightTheSameDotsOverADimMatrix) {
    StopNameStrip strip;
    // The look is taken at once: the blank strip shows its unlit matrix.
    strip.setRoundDots(true);
    const int at = 54;
    int32_t x = at;
    int32_t y = 0;
    QString unit = QStringLiteral("本");
    strip.DrawDot54(x, y, unit);
    const QImage& band = strip.Band->Image();
    std::string expected = Hon;
    for (char& c : expected)
        if (c == '.')
            c = ':';
    EXPECT_EQ(RoundDots(band, at, strip.ForeColor(), strip.BackColor()), expected);
    const double ratio = band.devicePixelRatio();
    // Between two dots, the strip's own colour.
    EXPECT_EQ(band.pixel(int(2.5 * ratio), int(1 * ratio)), platform::FromBgr(strip.BackColor()).rgb());
    // At 2 and above a dot's corner is not lit as its centre is: it is round.
    if (ratio >= 2) {
        const int left = int((at + 3 * 9) * ratio);
        const int top = int(3 * 2 * ratio);
        EXPECT_NE(band.pixel(left, top), band.pixel(left + int(ratio), top + int(ratio)));
    }
    strip.setRoundDots(false);
    EXPECT_EQ(strip.Band->Image().pixel(int(1 * ratio), int(1 * ratio)),
              platform::FromBgr(strip.BackColor()).rgb());
}
