/*
 * Tests how the characters of a stop name turn into dots on the strip. DrawDot54 draws one unit
 * into the 18 by 18 buffer GlyphScratch, then lights 2 by 2 pixels on Band for each black buffer
 * pixel, at a pitch of 3, so one cell is 54 pixels wide. The tests read the dots back and compare
 * them with reference glyphs or a whole expected picture. Others cover the choice of face by font
 * mode and character class, and the prefix 次は, whose face and weight are set apart from those of
 * the name.
 */
#include "StripTesting.h"
#include "stopname/StopNameStrip.h"
#include "stopname/GlyphText.h"

#include <gtest/gtest.h>

using namespace strip_testing;

namespace {

// The mask drops the alpha byte, so only colour counts, and a single grey pixel left by smoothing
// is enough to fail.
bool pureBlackOnWhite(const QImage& img) {
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) & 0xFFFFFF;
            if (c != 0 && c != 0xFFFFFF) {
                return false;
            }
        }
    }
    return true;
}

struct BufferCase {
    const char* label;
    QString unit;
    int16_t fontMode;
    bool bold;
};
// GoogleTest finds this through the type's own namespace, so it has to stay beside BufferCase.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const BufferCase& c, std::ostream* os) {
    *os << c.label;
}
class Sampling : public ::testing::TestWithParam<BufferCase> {};

} // namespace

TEST_P(Sampling, EveryBlackBufferPixelLightsOneDot) {
    const BufferCase& c = GetParam();
    StopNameStrip strip;
    strip.setFontMode(c.fontMode);
    strip.setFontBold(c.bold);
    int32_t x = 60;
    int32_t y = 0;
    QString unit = c.unit;
    strip.DrawDot54(x, y, unit);

    // The buffer keeps the glyph, drawn without smoothing.
    const QImage& buffer = strip.GlyphScratch->Image();
    // The loops below read a fixed 18 by 18 pixels, so a wrong size has to stop the test first.
    ASSERT_EQ(buffer.size(), QSize(18, 18));
    EXPECT_TRUE(pureBlackOnWhite(buffer));
    Dots fromBuffer;
    for (int j = 0; j < 18; ++j) {
        for (int i = 0; i < 18; ++i) {
            fromBuffer.lit[j][i] = (buffer.pixel(i, j) & 0xFFFFFF) == 0;
        }
    }
    // A blank glyph would match a blank strip and prove nothing.
    ASSERT_GT(fromBuffer.count(), 10);

    // 2 x 2 dots on a 3-pixel pitch, and nothing else on the strip.
    EXPECT_TRUE(strip.Band->Image() ==
                ExpectedStrip(432, 56, strip.BackColor(), {{60, fromBuffer, strip.ForeColor()}}));
}

INSTANTIATE_TEST_SUITE_P(Units, Sampling,
                         ::testing::Values(
                             // The box-drawing lines run across the whole em: the 19th row and
                             // column still stay dark.
                             BufferCase{"verticalLine", QStringLiteral("│"), 0, false},
                             BufferCase{"horizontalLine", QStringLiteral("─"), 0, false},
                             BufferCase{"kanjiGothicBold", QStringLiteral("駅"), 0, true},
                             BufferCase{"kanjiMincho", QStringLiteral("駅"), 1, false},
                             BufferCase{"kanaMinchoBold", QStringLiteral("の"), 1, true},
                             BufferCase{"twoHalfWidth", QStringLiteral("Aｱ"), 0, false}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(Glyph, FullEmLinesStopAtTheCellsLastDot) {
    const Dots vertical = GlyphDots(QStringLiteral("│"));
    const Dots horizontal = GlyphDots(QStringLiteral("─"));
    // A cell has 18 dots each way, numbered 0 to 17, so each line must touch both ends.
    EXPECT_EQ(vertical.top(), 0);
    EXPECT_EQ(vertical.bottom(), 17);
    EXPECT_EQ(horizontal.left(), 0);
    EXPECT_EQ(horizontal.right(), 17);
}

TEST(Glyph, AnEmptyUnitOnlyClearsTheBuffer) {
    StopNameStrip strip;
    int32_t x = 0;
    int32_t y = 0;
    // A real character is drawn first, so that the buffer has something to clear and the band
    // something to keep.
    QString unit = QStringLiteral("駅");
    strip.DrawDot54(x, y, unit);
    // Held by value: with a reference, the second draw would change both sides of the comparison.
    const QImage before = strip.Band->Image();
    QString empty;
    strip.DrawDot54(x, y, empty);
    EXPECT_TRUE(strip.GlyphScratch->Image() == ExpectedStrip(18, 18, 0xFFFFFF, {}));
    EXPECT_TRUE(strip.Band->Image() == before);
}

namespace {
struct Substitution {
    QString unit;
    QString shown;
};
void PrintTo(const Substitution& s, std::ostream* os) {
    *os << s.unit.toStdString() << " -> " << s.shown.toStdString();
}
class Substitutions : public ::testing::TestWithParam<Substitution> {};
} // namespace

TEST_P(Substitutions, VerticalFormsAreShownHorizontally) {
    const Substitution& s = GetParam();
    StopNameStrip strip;
    int32_t x = 0;
    int32_t y = 0;
    // DrawDot54 writes the substitute back into its argument, so it gets a copy and the parameter
    // stays as it was.
    QString unit = s.unit;
    strip.DrawDot54(x, y, unit);
    EXPECT_EQ(unit, s.shown);
    const Dots shown = GlyphDots(s.shown);
    EXPECT_EQ(DotsAt(strip.Band->Image(), 0, 0, strip.ForeColor()), shown);
    EXPECT_GT(shown.count(), 0);
}

// The last two units have no substitute and must come through unchanged.
INSTANTIATE_TEST_SUITE_P(Units, Substitutions,
                         ::testing::Values(Substitution{"丨", "ー"}, Substitution{"｜", "－"},
                                           Substitution{"↓", "→"}, Substitution{"↑", "←"},
                                           Substitution{"ー", "ー"}, Substitution{"AB", "AB"}));

namespace {
struct FaceCase {
    int16_t fontMode;
    QString unit;
    bool gothic;
};
void PrintTo(const FaceCase& c, std::ostream* os) {
    *os << "FontMode " << c.fontMode << " " << c.unit.toStdString();
}
class Faces : public ::testing::TestWithParam<FaceCase> {};
} // namespace

TEST_P(Faces, FontModeChoosesTheFaceByCharacterClass) {
    const FaceCase& c = GetParam();
    // Modes 0 and 1 serve as the references for the two faces. If both looked alike, for instance
    // because one font stood in for the other, either answer would pass, so that is ruled out
    // before the real check.
    const Dots gothic = GlyphDots(c.unit, 0);
    const Dots mincho = GlyphDots(c.unit, 1);
    ASSERT_NE(gothic, mincho);
    EXPECT_EQ(GlyphDots(c.unit, c.fontMode), c.gothic ? gothic : mincho);
    EXPECT_EQ(stopname::NameFace(c.fontMode, c.unit),
              c.gothic ? stopname::GothicFace() : stopname::MinchoFace());
}

// Mode 2 sets only the kana の in mincho and the rest in gothic, mode 3 does the reverse, and mode
// 4 keeps gothic for full-width letters. The values -1 and 5 give gothic, as 0 does.
INSTANTIATE_TEST_SUITE_P(
    Classes, Faces,
    ::testing::Values(FaceCase{0, "の", true}, FaceCase{-1, "駅", true}, FaceCase{5, "の", true},
                      FaceCase{1, "駅", false}, FaceCase{1, "AB", false}, FaceCase{2, "駅", true},
                      FaceCase{2, "の", false}, FaceCase{2, "AB", true}, FaceCase{2, "ｱｲ", true},
                      FaceCase{3, "駅", false}, FaceCase{3, "の", true}, FaceCase{3, "AB", false},
                      FaceCase{4, "Ａ", true}, FaceCase{4, "ｚ", true}, FaceCase{4, "A", false},
                      FaceCase{4, "の", false}, FaceCase{4, "駅", false}));

namespace {
struct ClassCase {
    QString unit;
    int code;
    bool nonKanji;
    bool alphanumeric;
};
void PrintTo(const ClassCase& c, std::ostream* os) {
    *os << c.unit.toStdString();
}
class Classes : public ::testing::TestWithParam<ClassCase> {};
} // namespace

TEST_P(Classes, ByTheCodeOfTheFirstCharacter) {
    const ClassCase& c = GetParam();
    EXPECT_EQ(stopname::Cp932Code(c.unit), c.code);
    EXPECT_EQ(stopname::IsNonKanjiDoubleByte(c.code), c.nonKanji);
    EXPECT_EQ(stopname::IsFullWidthAlphanumeric(c.code), c.alphanumeric);
}

// The codes sit near the edges of the ranges. ０ at 0x824F and ｚ at 0x829A are alphanumeric, while
// ／ at 0x815E and ぁ at 0x829F are not. ① at 0x8740 still counts as non-kanji, and 亜 at 0x889F no
// longer does. AB is judged by its A alone, 0x41.
INSTANTIATE_TEST_SUITE_P(
    Bounds, Classes,
    ::testing::Values(ClassCase{"AB", 0x41, false, false}, ClassCase{"ｱ", 0xB1, false, false},
                      ClassCase{"／", 0x815E, true, false}, ClassCase{"０", 0x824F, true, true},
                      ClassCase{"ｚ", 0x829A, true, true}, ClassCase{"ぁ", 0x829F, true, false},
                      ClassCase{"┼", 0x84A9, true, false}, ClassCase{"①", 0x8740, true, false},
                      ClassCase{"亜", 0x889F, false, false},
                      ClassCase{"熙", 0xEAA4, false, false}));

namespace {
struct PrefixCase {
    int16_t prefixFontMode;
    bool tsugiGothic;
    bool haGothic;
};
void PrintTo(const PrefixCase& c, std::ostream* os) {
    *os << "PrefixFontMode " << c.prefixFontMode;
}
class PrefixFaces : public ::testing::TestWithParam<PrefixCase> {};
} // namespace

// Each of the two characters is compared with a name glyph drawn in mode 0 or 1, so prefix and
// name must share the same two faces.
TEST_P(PrefixFaces, PrefixFontModeMixesTheFaces) {
    const PrefixCase& c = GetParam();
    const PrefixDots p = PrefixGlyphs(2, c.prefixFontMode);
    EXPECT_EQ(p.tsugi, GlyphDots(QStringLiteral("次"), c.tsugiGothic ? 0 : 1));
    EXPECT_EQ(p.ha, GlyphDots(QStringLiteral("は"), c.haGothic ? 0 : 1));
}

// Modes 0 and 2 use one face for both characters. Mode 1 pairs a gothic 次 with a mincho は, and
// mode 3 is the other way round.
INSTANTIATE_TEST_SUITE_P(Modes, PrefixFaces,
                         ::testing::Values(PrefixCase{0, true, true}, PrefixCase{1, true, false},
                                           PrefixCase{2, false, false},
                                           PrefixCase{3, false, true}));

TEST(Prefix, AnUnknownFontMixKeepsTheFaceLastUsed) {
    StopNameStrip strip;
    strip.setFontMode(1);
    int32_t x = 200;
    int32_t y = 0;
    QString unit = QStringLiteral("駅");
    // Leaves mincho behind as the face last used. At x 200 the unit is clear of the prefix cells,
    // which start at 0 and 54 and end before 108.
    strip.DrawDot54(x, y, unit);
    strip.setPrefixMode(2);
    // 7 is none of the modes 0 to 3 tested above, so it selects no face of its own.
    strip.setPrefixFontMode(7);
    strip.DrawPrefix();
    const QImage& img = strip.Band->Image();
    EXPECT_EQ(DotsAt(img, 0, 0, strip.PrefixColor()), GlyphDots(QStringLiteral("次"), 1));
    EXPECT_EQ(DotsAt(img, 54, 0, strip.PrefixColor()), GlyphDots(QStringLiteral("は"), 1));
}

TEST(Prefix, TheSmallHaSitsLower) {
    // Prefix mode 1 has the small は and mode 2 the full-sized one; 次 is the same in both. The
    // small one must start at least 3 dots lower, be narrower and have fewer dots.
    const PrefixDots small = PrefixGlyphs(1);
    const PrefixDots full = PrefixGlyphs(2);
    EXPECT_EQ(small.tsugi, full.tsugi);
    EXPECT_EQ(full.ha, GlyphDots(QStringLiteral("は")));
    EXPECT_GE(small.ha.top(), full.ha.top() + 3);
    EXPECT_LT(small.ha.right() - small.ha.left(), full.ha.right() - full.ha.left());
    EXPECT_LT(small.ha.count(), full.ha.count());
}

TEST(Prefix, BoldnessOfNameAndPrefixIsSeparate) {
    StopNameStrip strip;
    strip.setPrefixMode(1);
    // Only the name is made bold here, so the prefix must still match the plain glyphs.
    strip.setFontBold(true);
    strip.SetStopName(QStringLiteral("駅"));
    const QImage& img = strip.Band->Image();
    const PrefixDots plain = PrefixGlyphs(1);
    EXPECT_EQ(DotsAt(img, 0, 0, strip.PrefixColor()), plain.tsugi);
    EXPECT_EQ(DotsAt(img, 54, 0, strip.PrefixColor()), plain.ha);
    // A single character lands at x 242, about the middle of the 324 pixels to the right of the
    // prefix.
    const Dots boldName = DotsAt(img, 242, 0, strip.ForeColor());
    EXPECT_EQ(boldName, GlyphDots(QStringLiteral("駅"), 0, true));
    // The check for equality would also hold if bold changed nothing, so the bold glyph must have
    // more dots than the plain one.
    EXPECT_GT(boldName.count(), GlyphDots(QStringLiteral("駅")).count());

    // The other direction: the prefix's own bold setting must thicken both of its characters.
    const PrefixDots bold = PrefixGlyphs(1, 0, true);
    EXPECT_GT(bold.tsugi.count(), plain.tsugi.count());
    EXPECT_GT(bold.ha.count(), plain.ha.count());
}
