/*
 * Checks the seven-segment digit display by counting coloured pixels on its drawn surface. Most
 * drawing tests choose colours that cannot be mixed up, set the format, assign a value last
 * because format setters alone do not redraw, and then turn the surface into one letter for each
 * cell. Tables run values through zero modes, filling, shifting and cutting, and run faces and
 * sizes through both ways of drawing. The remaining tests cover limits, the lamp test, saved
 * properties, the cell cache and the format dialog. The cache count is shared between displays, so
 * tests compare it before and after.
 */
#include "panel/DigitDisplay.h"
#include "platform/Twips.h"
#include "support/ScriptedDialogs.h"

#include <QFontInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using testing_support::ScriptedDialogs;

namespace {

// Colours chosen so that unlit, lit and background pixels cannot be confused.
constexpr uint32_t Back = 0x000000;
// Colours are written with red in the lowest byte, then green, then blue.
constexpr uint32_t Unlit = 0x0000FF; // red
constexpr uint32_t Lit = 0x00FF00;   // green

// With a new display's own colours both pixel counters would find nothing: its lit digits have red
// 0xF8 and its unlit ones red 0x96, which miss the limits.
void UseTestColours(DigitDisplay& d) {
    d.setBackColor(Back);
    d.setBaseForeColor(Unlit);
    d.setDigitForeColor(Lit);
}

int LitPixels(const QImage& img, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Pure green passes; a half-way blend of green and red, about 128 of each, passes
            // neither here nor in the count of unlit pixels.
            n += (c.green() > 160 && c.red() < 90) ? 1 : 0;
        }
    return n;
}

int UnlitPixels(const QImage& img, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += (c.red() > 160 && c.green() < 90) ? 1 : 0;
        }
    return n;
}

int CellWidth(const DigitDisplay& d) {
    return platform::Px(DigitDisplay::CellTwips(d.DigitSize()).width());
}

// One letter per position: L where the lit colour shows, _ where it does not.
std::string LitCells(const DigitDisplay& d) {
    const QImage img = d.surface();
    const int w = CellWidth(d);
    std::string cells;
    for (int k = 0; k < d.Positions(); ++k)
        cells += LitPixels(img, k * w, (k + 1) * w) > 10 ? 'L' : '_';
    return cells;
}

// One row of the table: the format, the value, the text expected from it and the cells that light.
// Text and cells are checked apart since a position may hold a space, as in "20 " with LL_.
struct DrawCase {
    const char* name;
    int16_t keta;
    int16_t zeroMode;
    int16_t fillZero;
    int16_t shift;
    QVariant value;
    const char* shown;
    const char* cells;
};

// GoogleTest finds this by the argument's namespace and prints the name instead of the bytes of
// the row.
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

class DigitDisplayDrawTest : public ::testing::TestWithParam<DrawCase> {};

// -5 filled to three digits is -005, of which three positions keep 005 and four keep the minus as
// well. 120 shifted by one gains a space on the right and is cut to "20 ", so the rightmost cell
// stays unlit.
TEST_P(DigitDisplayDrawTest, LightsTheCellsOfTheShownText) {
    const DrawCase& c = GetParam();
    DigitDisplay d;
    UseTestColours(d);
    d.setPositions(c.keta);
    d.setZeroMode(c.zeroMode);
    d.setFillZero(c.fillZero);
    d.setShift(c.shift);
    d.setValue(c.value);
    EXPECT_EQ(d.ShownText(d.Value()).toStdString(), c.shown);
    EXPECT_EQ(LitCells(d), c.cells);
    // The value is never changed by drawing, and keeps its kind.
    EXPECT_EQ(d.Value(), c.value);
    EXPECT_EQ(d.Value().typeId(), c.value.typeId());
}

// An empty text and a space differ: in modes 1 and 3 the empty text shows 0, while the space stays
// a space in modes 0 to 3.
const QVariant Empty = QString();
const QVariant Space = QStringLiteral(" ");

// Zero modes by their results: 0 hides a zero and leaves -1, 1 shows a zero and leaves -1, 2 hides
// a zero and shows -1 as 0, and 3 shows both as 0. A negative mode shows 0 as it is and an empty
// text as nothing. Texts that read as numbers follow the same rules, so "7" is filled to 007 and "
// +0.0 " is hidden as a zero, while "abc" passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, DigitDisplayDrawTest,
    ::testing::Values(
        DrawCase{"LosesLeftmostDigit", 3, 0, 0, 0, 1234, "234", "LLL"},
        DrawCase{"MinusInMiddle", 3, 0, 0, 0, -5, "-5", "_LL"},
        DrawCase{"MinusBeforeZeros", 3, 0, 3, 0, -5, "005", "LLL"},
        DrawCase{"MinusKeptWhenRoom", 4, 0, 3, 0, -5, "-005", "LLLL"},
        DrawCase{"ShiftLeavesRightUnlit", 3, 0, 0, 1, 120, "20 ", "LL_"},
        DrawCase{"NumericTextGetsZeros", 3, 0, 3, 0, QStringLiteral("7"), "007", "LLL"},
        DrawCase{"RouteTextKeepsZeros", 3, 0, 0, 0, QStringLiteral("007"), "007", "LLL"},
        DrawCase{"LongTextRightmost", 3, 0, 0, 0, QStringLiteral("12345"), "345", "LLL"},
        DrawCase{"Mode0Zero", 3, 0, 0, 0, 0, "", "___"},
        DrawCase{"Mode0ZeroText", 3, 0, 0, 0, QStringLiteral("0"), "", "___"},
        // Read through the number pattern: spaces, a sign, a point.
        DrawCase{"Mode0ZeroTextSpaced", 3, 0, 0, 0, QStringLiteral(" +0.0 "), "", "___"},
        DrawCase{"Mode0MinusOne", 3, 0, 0, 0, -1, "-1", "_LL"},
        DrawCase{"Mode0Empty", 3, 0, 0, 0, Empty, "", "___"},
        DrawCase{"Mode0Space", 3, 0, 0, 0, Space, " ", "___"},
        DrawCase{"Mode1Zero", 3, 1, 0, 0, 0, "0", "__L"},
        DrawCase{"Mode1ZeroFilled", 3, 1, 3, 0, 0, "000", "LLL"},
        DrawCase{"Mode1MinusOne", 3, 1, 0, 0, -1, "-1", "_LL"},
        DrawCase{"Mode1Empty", 3, 1, 0, 0, Empty, "0", "__L"},
        DrawCase{"Mode1Space", 3, 1, 0, 0, Space, " ", "___"},
        DrawCase{"Mode2Zero", 3, 2, 0, 0, 0, "", "___"},
        DrawCase{"Mode2MinusOne", 3, 2, 0, 0, -1, "0", "__L"},
        DrawCase{"Mode2MinusOneText", 3, 2, 0, 0, QStringLiteral("-1"), "0", "__L"},
        DrawCase{"Mode2Empty", 3, 2, 0, 0, Empty, "", "___"},
        DrawCase{"Mode2Space", 3, 2, 0, 0, Space, " ", "___"},
        DrawCase{"Mode3Zero", 3, 3, 0, 0, 0, "0", "__L"},
        DrawCase{"Mode3MinusOne", 3, 3, 0, 0, -1, "0", "__L"},
        DrawCase{"Mode3Empty", 3, 3, 0, 0, Empty, "0", "__L"},
        DrawCase{"Mode3Space", 3, 3, 0, 0, Space, " ", "___"},
        DrawCase{"NegativeModeZero", 3, -1, 0, 0, 0, "0", "__L"},
        DrawCase{"NegativeModeEmpty", 3, -1, 0, 0, Empty, "", "___"},
        DrawCase{"WordIsNotZero", 3, 0, 0, 0, QStringLiteral("abc"), "abc", "LLL"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DigitDisplayTest, UnlitEightsStandUnderEveryPosition) {
    DigitDisplay d;
    UseTestColours(d);
    d.setPositions(3);
    // A space lights no segment, which leaves the unlit eights to be seen alone.
    d.setValue(QStringLiteral(" "));
    const QImage img = d.surface();
    const int w = CellWidth(d);
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(UnlitPixels(img, k * w, (k + 1) * w), 20) << "cell " << k;
    EXPECT_EQ(LitPixels(img, 0, img.width()), 0);
}

TEST(DigitDisplayTest, SettersApplyTheirLimits) {
    DigitDisplay d;
    d.setPositions(3);
    // The limits here go with the three positions: a shift stops at 2, which still leaves one
    // digit in view, and filling stops at 3.
    d.setShift(5);
    EXPECT_EQ(d.Shift(), 2);
    d.setShift(-3);
    EXPECT_EQ(d.Shift(), 0);
    d.setFillZero(9);
    EXPECT_EQ(d.FillZero(), 3);
    // Negative fill and zero mode values are kept as given, unlike a negative shift, which becomes
    // 0. A zero mode of 4 becomes 0.
    d.setFillZero(-2);
    EXPECT_EQ(d.FillZero(), -2);
    d.setZeroMode(4);
    EXPECT_EQ(d.ZeroMode(), 0);
    d.setZeroMode(-1);
    EXPECT_EQ(d.ZeroMode(), -1);
}

TEST(DigitDisplayTest, KetaOutOfRangeBecomesFourAndResizes) {
    for (int16_t keta : {int16_t(0), int16_t(20), int16_t(-1)}) {
        DigitDisplay d;
        d.setDigitSize(2);
        d.setPositions(keta);
        EXPECT_EQ(d.Positions(), 4);
        // Four cells of 285 by 435 twips; at 15 twips a pixel that is 76 by 29.
        EXPECT_EQ(d.size(), QSize(platform::Px(285 * 4), platform::Px(435)));
        EXPECT_EQ(d.surface().size(), d.size());
    }
}

TEST(DigitDisplayTest, UnknownSizeClassBecomesZero) {
    DigitDisplay d;
    d.setPositions(3);
    d.setDigitSize(7);
    EXPECT_EQ(d.DigitSize(), 0);
    EXPECT_EQ(d.size(), QSize(13 * 3, 20));
    EXPECT_EQ(DigitDisplay::FontPoints(d.DigitSize()), 18);
}

TEST(DigitDisplayTest, FormatSettersAloneDoNotRedraw) {
    DigitDisplay d;
    UseTestColours(d);
    d.setPositions(3);
    d.setValue(0);
    ASSERT_EQ(LitCells(d), "___");
    d.setZeroMode(1);
    d.setFillZero(3);
    EXPECT_EQ(LitCells(d), "___");
    // Assigning the value already held has to redraw too; a shortcut for equal values would leave
    // the new format unseen. Zero in mode 1 filled to three digits is 000.
    d.setValue(d.Value());
    EXPECT_EQ(LitCells(d), "LLL");
}

TEST(DigitDisplayTest, LampTestLightsAllAndRestoresTheFormat) {
    DigitDisplay d;
    UseTestColours(d);
    d.setPositions(3);
    // A shift of 1 would leave the right cell unlit, so LLL below shows that the lamp test draws
    // without the format.
    d.setShift(1);
    d.setZeroMode(2);
    d.setFillZero(2);
    d.ResetDigits(true);
    EXPECT_EQ(d.Value().toString(), QStringLiteral("888"));
    EXPECT_EQ(LitCells(d), "LLL");
    EXPECT_EQ(d.Shift(), 1);
    EXPECT_EQ(d.ZeroMode(), 2);
    EXPECT_EQ(d.FillZero(), 2);
    // The next redraw shows the stored 888 in the restored format.
    d.setDigitForeColor(Lit);
    EXPECT_EQ(LitCells(d), "LL_");

    d.ResetDigits(false);
    EXPECT_TRUE(d.Value().toString().isEmpty());
    EXPECT_EQ(d.Value().typeId(), QMetaType::QString);
    EXPECT_EQ(LitCells(d), "___");
}

TEST(DigitDisplayTest, NewAndSavedInstances) {
    DigitDisplay fresh;
    EXPECT_EQ(fresh.Positions(), 4);
    EXPECT_EQ(fresh.BaseForeColor(), 0x969696u);
    EXPECT_EQ(fresh.DigitForeColor(), 0x72D2F8u);
    EXPECT_EQ(fresh.BackColor(), 0x808080u);
    EXPECT_EQ(fresh.Value(), QVariant(0));
    EXPECT_TRUE(fresh.UserSet());
    EXPECT_EQ(fresh.size(), QSize(52, 20));

    // A saved instance keeps its values as stored and shows only its
    // background until something is assigned.
    DigitDisplayProperties saved;
    saved.Positions = 3;
    saved.DigitSize = 2;
    saved.DigitStyle = 1;
    // Beyond what three positions allow: the setter would bring 9 down to 2, but the constructor
    // takes it as stored.
    saved.Shift = 9;
    saved.BackColor = Back;
    saved.BaseForeColor = Unlit;
    saved.DigitForeColor = Lit;
    DigitDisplay d(saved, nullptr);
    EXPECT_EQ(d.Shift(), 9);
    EXPECT_EQ(UnlitPixels(d.surface(), 0, d.surface().width()), 0);
    // The stored 9 would shift the digits out of all three cells.
    d.setShift(0);
    d.setValue(120);
    EXPECT_EQ(LitCells(d), "LLL");
}

// Every character the panel prints fills exactly its own cell, in every face
// and size class, so a right-aligned value covers the unlit "8"s.
class DigitDisplayFaceTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(DigitDisplayFaceTest, EachCharacterStaysInItsCell) {
    const auto [style, size] = GetParam();
    DigitDisplay d;
    UseTestColours(d);
    d.setPositions(3);
    d.setDigitSize(int16_t(size));
    d.setDigitStyle(int16_t(style));
    // QFontInfo names the font really found, so a face that is not loaded shows up here as another
    // family.
    EXPECT_TRUE(QFontInfo(QFont(DigitDisplay::FaceName(int16_t(style))))
                    .family()
                    .startsWith(QStringLiteral("DSEG7")));
    d.setZeroMode(-1); // show 0 as it is
    // Puts a single character in the leftmost of the three cells, so ink that spills over its
    // right edge falls into cells that have to be free of lit pixels.
    d.setShift(2);
    const int w = CellWidth(d);
    for (QChar ch : QStringLiteral("0123456789- ")) {
        d.setValue(QString(ch));
        const QImage img = d.surface();
        EXPECT_EQ(LitPixels(img, w, 3 * w), 0) << "char " << int(ch.unicode());
        if (ch != QLatin1Char(' '))
            EXPECT_GT(LitPixels(img, 0, w), 3) << "char " << int(ch.unicode());
        else
            EXPECT_EQ(LitPixels(img, 0, w), 0);
        // The unlit 8 beside it is whole.
        EXPECT_GT(UnlitPixels(img, w, 2 * w), 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, DigitDisplayFaceTest,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::Values(0, 1, 2, 3)),
                         [](const auto& p) {
                             return "Style" + std::to_string(std::get<0>(p.param)) + "Size" +
                                    std::to_string(std::get<1>(p.param));
                         });

// Copying each position from cells rendered once gives exactly the pixels
// of printing the characters, whatever the face, size, colours and value,
// also when the host sizes the control wider or narrower than its positions.
class DigitDisplayBlitTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(DigitDisplayBlitTest, BlittedDigitsMatchPrintedOnes) {
    const auto [style, size] = GetParam();
    struct Colours {
        uint32_t back, unlit, lit;
    };
    const Colours palettes[] = {
        {0x808080, 0x969696, 0x72D2F8}, {Back, Unlit, Lit}, {0xFFFFFF, 0x202020, 0x202020}};
    const QVariant values[] = {0,
                               7,
                               -5,
                               120,
                               1234,
                               QStringLiteral("888"),
                               QStringLiteral("-005"),
                               -1,
                               Space,
                               Empty,
                               QStringLiteral("abc"),
                               QStringLiteral("1 2")};
    for (const int16_t keta : {int16_t(1), int16_t(3), int16_t(5)}) {
        // 0 keeps the display's own width. With one position keta - 1 is also 0, so that case
        // repeats the own width.
        for (const int widthCells : {0, keta + 2, keta - 1}) {
            DigitDisplay blitted;
            DigitDisplay printed;
            printed.setDrawing(DigitDisplay::Drawing::Printed);
            for (DigitDisplay* d : {&blitted, &printed}) {
                d->setPositions(keta);
                d->setDigitSize(int16_t(size));
                d->setDigitStyle(int16_t(style));
                d->setZeroMode(-1); // every value as it is
                if (widthCells > 0)
                    d->resize(widthCells * CellWidth(*d), d->height());
            }
            for (const Colours& c : palettes) {
                for (const QVariant& v : values) {
                    // The same two displays go through all palettes and values, so pixels left
                    // over from the value before would show as a difference.
                    for (DigitDisplay* d : {&blitted, &printed}) {
                        d->setBackColor(c.back);
                        d->setBaseForeColor(c.unlit);
                        d->setDigitForeColor(c.lit);
                        d->setValue(v);
                    }
                    ASSERT_EQ(blitted.surface().size(), printed.surface().size());
                    EXPECT_TRUE(blitted.surface() == printed.surface())
                        << "Positions " << keta << ", " << widthCells << " cells wide, back 0x"
                        << std::hex << c.back << ", value " << v.toString().toStdString();
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, DigitDisplayBlitTest,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::Values(0, 1, 2, 3)),
                         [](const auto& p) {
                             return "Style" + std::to_string(std::get<0>(p.param)) + "Size" +
                                    std::to_string(std::get<1>(p.param));
                         });

TEST(DigitDisplayTest, DigitsShareTheCellsOfTheirFaceAndColours) {
    // Colours no other test uses, so that every cell here is new.
    constexpr uint32_t back = 0x010203;
    std::vector<std::unique_ptr<DigitDisplay>> panel;
    for (int k = 0; k < 24; ++k) {
        auto d = std::make_unique<DigitDisplay>();
        d->setPositions(3);
        d->setDigitSize(2);
        d->setDigitStyle(1);
        d->setBackColor(back);
        panel.push_back(std::move(d));
    }
    // The count covers cells drawn by earlier tests as well, so what matters is the growth from
    // here.
    const int before = DigitDisplay::CachedCells();
    // A digit off the screen draws when its surface is read.
    for (auto& d : panel) {
        d->setValue(120);
        d->surface();
    }
    // "1", "2" and "0", each over an unlit 8.
    EXPECT_EQ(DigitDisplay::CachedCells() - before, 3);
    // 100 to 123 use all ten digits; 0, 1 and 2 are cached already, which leaves seven.
    for (int k = 0; k < 24; ++k) {
        panel[k]->setValue(100 + k);
        panel[k]->surface();
    }
    // Then only 3 to 9 are new.
    EXPECT_EQ(DigitDisplay::CachedCells() - before, 3 + 7);
}

TEST(DigitDisplayTest, ADigitOffTheScreenDrawsOnlyWhenShownOrRead) {
    QWidget window;
    auto* d = new DigitDisplay(&window);
    d->setPositions(3);
    d->setBackColor(0x030201);
    const int before = DigitDisplay::CachedCells();
    d->setValue(456);
    // Nothing is drawn while nobody can see it.
    EXPECT_EQ(DigitDisplay::CachedCells(), before);
    // The lamp test is what shows, also when the format is restored before
    // the digit is drawn.
    d->setShift(1);
    // Drawing is put off, so the 888 has to be remembered with the format it was lit in: the shift
    // of 1 is back in force before the window shows.
    d->ResetDigits(true);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_GT(DigitDisplay::CachedCells(), before);
    // Images in different formats compare unequal, so the grab is converted first.
    EXPECT_EQ(d->surface(), d->grab().toImage().convertToFormat(d->surface().format()));
    // Has no shift, so equal pixels mean that the lamp test lit the right cell too.
    DigitDisplay direct;
    direct.setPositions(3);
    direct.setBackColor(0x030201);
    direct.setValue(QStringLiteral("888"));
    EXPECT_EQ(d->surface(), direct.surface());
}

TEST(DigitDisplayTest, FormatDialogConfirmedTakesValuesAndRedraws) {
    ScriptedDialogs dialog;
    // Zero mode, shift and filling, in that order.
    dialog.format = std::array<int16_t, 3>{1, 1, 3};
    DigitDisplay d;
    UseTestColours(d);
    d.setPositions(3);
    d.setZeroMode(2);
    d.setValue(5);
    // The call returns 1 when the dialog is confirmed and 2 when it is cancelled.
    EXPECT_EQ(d.ShowSetDlg(), 1);
    EXPECT_EQ(dialog.seenKeta, 3);
    EXPECT_EQ(dialog.seenFormat, (std::array<int16_t, 3>{2, 0, 0}));
    EXPECT_EQ(d.ZeroMode(), 1);
    EXPECT_EQ(d.Shift(), 1);
    EXPECT_EQ(d.FillZero(), 3);
    // 5 with three leading digits, moved one position left.
    EXPECT_EQ(LitCells(d), "LL_");
}

TEST(DigitDisplayTest, FormatDialogCancelledChangesNothing) {
    // With no format scripted, the dialog answers as cancelled.
    ScriptedDialogs dialog;
    DigitDisplay d;
    UseTestColours(d);
    d.setPositions(3);
    d.setZeroMode(3);
    d.setFillZero(2);
    d.setValue(-1);
    const std::string before = LitCells(d);
    EXPECT_EQ(d.ShowSetDlg(), 2);
    EXPECT_EQ(d.ZeroMode(), 3);
    EXPECT_EQ(d.Shift(), 0);
    EXPECT_EQ(d.FillZero(), 2);
    EXPECT_EQ(LitCells(d), before);
}

TEST(DigitDisplayTest, DoubleClickRaisesDblClick) {
    DigitDisplay d;
    int clicks = 0;
    QObject::connect(&d, &DigitDisplay::DblClick, [&] { ++clicks; });
    // One double click holds two presses, yet the signal has to come once.
    QTest::mouseDClick(&d, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

} // namespace
