/*
 * Paints the LCD face from a display model into an off-screen image and judges it by its pixels. A
 * helper puts the model in a known state, the tests vary it and paint, and the layout computed for
 * the same size tells the pixel helpers where to look, so image and layout need equal sizes. Fare
 * texts and contrast ratios are checked without painting. The window tests turn a window's
 * languages with a virtual clock and pass its place through text.
 */
#include "lcd/LcdFace.h"
#include "lcd/LcdWindow.h"
#include "support/Fakes.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using display::Frame;

QImage Face(const display::DisplayModel& m, QSize size = {960, 540}, const lcd::NextStop& next = {}) {
    // The image starts with undefined pixels, so the paint has to cover the whole of it. RGB32 is
    // also the format of the blank images it is compared with, and images of different formats
    // compare unequal.
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    lcd::Paint(p, QSizeF(size), m, next);
    return img;
}

// Pixels inside r (shrunk to whole pixels) within a few levels of colour c.
int CountOf(const QImage& img, const QRectF& r, const QColor& c) {
    int n = 0;
    // toAlignedRect grows r outwards to whole pixels; the adjustment then takes one pixel off each
    // side, which keeps blended edges out of the count. Clipping to the image keeps pixelColor in
    // range, and an empty result makes the loops run zero times.
    const QRect px = r.toAlignedRect().adjusted(1, 1, -1, -1) & img.rect();
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) <= 6 && std::abs(p.green() - c.green()) <= 6 &&
                std::abs(p.blue() - c.blue()) <= 6)
                ++n;
        }
    return n;
}

// The column of the leftmost pixel of colour c inside r, or r's right edge.
int LeftmostOf(const QImage& img, const QRectF& r, const QColor& c) {
    const QRect px = r.toAlignedRect() & img.rect();
    // Columns are the outer loop, so the first hit is the leftmost one. The match is exact and the
    // column is counted from r's own left edge, which lets cells at different places be compared.
    for (int x = px.left(); x <= px.right(); ++x)
        for (int y = px.top(); y <= px.bottom(); ++y)
            if (img.pixelColor(x, y) == c)
                return x - px.left();
    return px.width();
}

// The colour at the left edge of a rectangle, half-way down: text is centred away from it.
QColor EdgeOf(const QImage& img, const QRectF& r) {
    return img.pixelColor(int(r.left() + 3), int(r.center().y()));
}

// A route at its third stop: ticket numbers white, fares of 0 to four digits.
void AtAStop(display::DisplayModel& m) {
    m.setRouteHeader({QStringLiteral("25"), QStringLiteral("若葉台"), QStringLiteral("市営バス")});
    m.setLabelsVisible(true);
    m.setLabelStyle(0, false);
    m.setLabelColor(settings::Color::Rgb(0x30, 0xC0, 0x60));
    m.setFareDigits(4);
    // The zeros leave cells 3 to 24 without a fare; 170 and 1200 then give two texts of different
    // width for the tests to compare.
    for (int k = 1; k <= 24; ++k)
        m.setFrameValue(k, 0);
    m.setFrameValue(1, 170);
    m.setFrameValue(2, 1200);
    m.showStopName(QStringLiteral("天神橋"), 1);
    m.setClock({true, true, 9, 5});
}

} // namespace

TEST(LcdFace, FaresAreWrittenAsTheDisplayWritesThem) {
    // Grouping follows the number, not the positions: 12000 in four positions is 12,000 with
    // nothing cut off. A fully lit frame has one 8 for each position. Zero mode 0 hides a zero and
    // leaves -1 as it is, mode 1 shows the zero, and mode 2 shows -1 as 0.
    struct Case {
        Frame frame;
        int zeroMode;
        int positions;
        const char* text;
    } cases[] = {
        {Frame::Of(170), 0, 3, "170"},
        {Frame::Of(1200), 0, 4, "1,200"},
        {Frame::Of(12000), 0, 4, "12,000"},
        {Frame::Of(QStringLiteral("2400")), 0, 4, "2,400"},
        {Frame::Of(0), 0, 3, ""},
        {Frame::Of(0), 1, 3, "0"},
        {Frame::Of(-1), 2, 3, "0"},
        {Frame::Of(-1), 0, 3, "-1"},
        {Frame::Of(QStringLiteral(" ")), 0, 3, ""},
        {Frame::Of(QStringLiteral("--")), 0, 3, "--"},
        {Frame{Frame::Kind::AllLit, {}}, 0, 3, "888"},
        {Frame{Frame::Kind::AllLit, {}}, 0, 4, "8,888"},
        {Frame{Frame::Kind::Blank, {}}, 1, 3, ""},
    };
    for (const Case& c : cases) {
        settings::DigitFormat f;
        f.ZeroMode = int16_t(c.zeroMode);
        EXPECT_EQ(lcd::FareText(c.frame, f, c.positions), QString::fromUtf8(c.text))
            << c.frame.value.toString().toStdString();
    }
}

TEST(LcdFace, ARouteAtAStopShowsItsHeaderCellsAndNextStop) {
    display::DisplayModel m;
    AtAStop(m);
    for (QSize size : {QSize(960, 540), QSize(1920, 540)}) {
        const QImage img = Face(m, size, {QStringLiteral("てんじんばし"), QStringLiteral("ja"), {}});
        const lcd::Layout l = lcd::LayoutFor(QSizeF(size));
        EXPECT_EQ(l.wide, size.width() > 1000);
        // The route's box, the "次は" box, the clock's white digits.
        EXPECT_EQ(EdgeOf(img, l.route), lcd::colors::RouteBox);
        EXPECT_EQ(EdgeOf(img, l.nextLabel), lcd::colors::NextBox);
        EXPECT_GT(CountOf(img, l.clock, Qt::white), 20);
        EXPECT_GT(CountOf(img, l.name, Qt::white), 200);
        EXPECT_GT(CountOf(img, l.destination, Qt::white), 50);
        EXPECT_GT(CountOf(img, l.reading, lcd::colors::Reading), 10);
        // Every number cell in the labels' colour; the numbers black on it.
        for (int k = 1; k <= 24; ++k) {
            EXPECT_EQ(EdgeOf(img, l.number[size_t(k)]), QColor(0x30, 0xC0, 0x60)) << k;
            EXPECT_GT(CountOf(img, l.number[size_t(k)], Qt::black), 5) << k;
        }
        // Fares where there is one, wider for four digits; none for a zero.
        EXPECT_GT(CountOf(img, l.fare[1], Qt::white), 20);
        // 1,200 has to start further left in its cell than 170. A cell with nothing drawn would
        // give its full width and fail here.
        EXPECT_LT(LeftmostOf(img, l.fare[2], Qt::white), LeftmostOf(img, l.fare[1], Qt::white));
        EXPECT_EQ(CountOf(img, l.fare[3], Qt::white), 0);
        // The cells stand clear of the header and of each other.
        for (int k = 1; k <= 24; ++k) {
            EXPECT_FALSE(l.fare[size_t(k)].intersects(l.header));
            EXPECT_FALSE(l.fare[size_t(k)].intersects(l.name));
            // Cells 8, 16 and 24 have no neighbour to their right to compare, and skipping 24 also
            // keeps k + 1 inside the cells.
            if (k % 8 != 0) {
                EXPECT_FALSE(l.fare[size_t(k)].intersects(l.fare[size_t(k + 1)]));
            }
        }
    }
}

TEST(LcdFace, APageTurnRedrawsTheNumbersOfTheColumnsShown) {
    display::DisplayModel m;
    AtAStop(m);
    const lcd::Layout l = lcd::LayoutFor(QSizeF(960, 540));
    const QImage first = Face(m);
    m.setLabelFirstColumn(25);
    m.setFrameValue(1, 2400);
    EXPECT_EQ(m.labelText(1), QStringLiteral("２５"));
    const QImage second = Face(m);
    // Comparing the number cell alone keeps the changed fare from passing for a changed number.
    const QRect cell = l.number[1].toAlignedRect();
    EXPECT_NE(first.copy(cell), second.copy(cell));
    EXPECT_LT(LeftmostOf(second, l.fare[1], Qt::white), LeftmostOf(first, l.fare[1], Qt::white));
}

TEST(LcdFace, AClearedDisplayShowsNothingAndTheBacklightDims) {
    display::DisplayModel m;
    AtAStop(m);
    m.setCleared(true);
    const QImage cleared = Face(m);
    QImage blank(cleared.size(), QImage::Format_RGB32);
    blank.fill(lcd::colors::Background);
    EXPECT_EQ(cleared, blank);

    // Clearing leaves the model's contents alone: the header's box returns without being set up
    // again.
    m.setCleared(false);
    const lcd::Layout l = lcd::LayoutFor(QSizeF(960, 540));
    const QColor day = EdgeOf(Face(m), l.route);
    EXPECT_EQ(day, lcd::colors::RouteBox);
    // Both states need to be darker than day; nothing is asked of the order between them.
    for (auto state : {settings::Backlight::On1, settings::Backlight::On2}) {
        m.setBacklight(state);
        EXPECT_LT(EdgeOf(Face(m), l.route).lightness(), day.lightness());
    }
}

TEST(LcdFace, TextsReadAgainstTheirBackgroundsLitAndDimmed) {
    using namespace lcd::colors;
    for (double light : {1.0, lcd::Brightness(settings::Backlight::On1)}) {
        const auto S = [light](const QColor& c) {
            return QColor::fromRgbF(float(c.redF() * light), float(c.greenF() * light),
                                    float(c.blueF() * light));
        };
        for (auto [text, back] : {std::pair{Text, Background}, {Text, Header}, {Text, FareBox},
                                  {Reading, Background}, {Reading, Header}})
            EXPECT_GE(lcd::ContrastRatio(S(text), S(back)), 4.5);
        // The text colour is picked for the dimmed box and is itself not dimmed.
        for (const QColor& box : {RouteBox, NextBox})
            EXPECT_GE(lcd::ContrastRatio(lcd::ReadableOn(S(box)), S(box)), 4.5);
    }
    // Any colour the labels may take: its numbers read in black or white.
    for (int v = 0; v < 256; v += 5)
        for (const QColor& c : {QColor(v, v, v), QColor(v, 255 - v, 0), QColor(0, v, 255)})
            EXPECT_GE(lcd::ContrastRatio(lcd::ReadableOn(c), c), 4.5) << c.name().toStdString();
}

TEST(LcdFace, LateNightFaresAndTheLampTestAreDrawnAsTheFramesHoldThem) {
    display::DisplayModel m;
    AtAStop(m);
    const lcd::Layout l = lcd::LayoutFor(QSizeF(960, 540));
    // Cells 3 to 24 held zeros and showed nothing, so their white pixels here come from the lamp
    // test.
    m.lightAll();
    const QImage lamp = Face(m);
    for (int k = 1; k <= 24; ++k)
        EXPECT_GT(CountOf(lamp, l.fare[size_t(k)], Qt::white), 20) << k;
    m.blankAll();
    const QImage blank = Face(m);
    for (int k = 1; k <= 24; ++k)
        EXPECT_EQ(CountOf(blank, l.fare[size_t(k)], Qt::white), 0) << k;
}

TEST(LcdWindow, TheNextStopShowsTheStripsPassesAndTurnsThemWithoutThePanel) {
    display::DisplayModel m;
    fare::StopNameTable names;
    names.add(QStringLiteral("天神橋"), QStringLiteral("en"), QStringLiteral("Tenjinbashi"));
    names.add(QStringLiteral("天神橋"), QStringLiteral("ko"), QStringLiteral("덴진바시"));
    m.setStopNames(names);
    m.setStripLanguages({"ja", "en", "ko"});
    testing_support::VirtualClock clock{QDateTime(QDate(2026, 12, 20), QTime(9, 5, 0))};
    LcdWindow w(m);
    // A name the source does not know comes back as it was written, and the view then gives an
    // empty reading, as the last check shows.
    w.setReadingSource([](const QString& written) {
        return written == QStringLiteral("天神橋") ? QStringLiteral("てんじんばし") : written;
    });
    m.showStopName(QStringLiteral("天神橋"), 1);
    EXPECT_EQ(w.Languages(), (QStringList{"ja", "en", "ko"}));
    EXPECT_EQ(w.NextStop().name, QStringLiteral("天神橋"));
    EXPECT_EQ(w.NextStop().reading, QStringLiteral("てんじんばし"));
    // The panel turns the passes; the view follows.
    m.nextStripPass();
    EXPECT_EQ(w.NextStop().language, QStringLiteral("en"));
    EXPECT_EQ(w.NextStop().name, QStringLiteral("Tenjinbashi"));
    // Two full periods pass and the language stays English, since by default the window leaves the
    // turning to the panel.
    clock.advance(LcdWindow::LanguageTurnMs * 2);
    EXPECT_EQ(w.Language(), QStringLiteral("en"));
    // Without the panel, the view turns them itself.
    w.setTurnsPasses(true);
    // One period turns one pass: en to ko, then round from the last to ja.
    clock.advance(LcdWindow::LanguageTurnMs);
    EXPECT_EQ(w.Language(), QStringLiteral("ko"));
    clock.advance(LcdWindow::LanguageTurnMs);
    EXPECT_EQ(w.Language(), QStringLiteral("ja"));
    // A stop without other names stays in Japanese, with no reading known.
    m.showStopName(QStringLiteral("錦町"), 1);
    // The strip languages still name three; those the stop has no name in are dropped.
    EXPECT_EQ(w.Languages(), QStringList{"ja"});
    EXPECT_EQ(w.NextStop().name, QStringLiteral("錦町"));
    EXPECT_TRUE(w.NextStop().reading.isEmpty());
}

TEST(LcdWindow, ItsPlaceAndSizeGoToTextAndBack) {
    display::DisplayModel m;
    LcdWindow w(m);
    // The text holds x, y, width and height.
    w.ApplyPlaceText(QStringLiteral("40,60,1280,360"));
    EXPECT_EQ(w.size(), QSize(1280, 360));
    EXPECT_EQ(w.PlaceText(), QStringLiteral("40,60,1280,360"));
    // Nothing, too few parts, no numbers, a size too small and one too large: each is refused as a
    // whole, and the earlier place stays.
    for (const char* bad : {"", "1,2,3", "a,b,c,d", "0,0,10,10", "0,0,99999,400"}) {
        w.ApplyPlaceText(QString::fromLatin1(bad));
        EXPECT_EQ(w.PlaceText(), QStringLiteral("40,60,1280,360")) << bad;
    }
}
