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
