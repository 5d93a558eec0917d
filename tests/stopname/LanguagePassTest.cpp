/*
 * Checks names shown in a given language: the strip's picture must equal the glyph drawing from
 * LanguageDots, cut into cells and placed dot for dot, with the prefix in its own colour. The
 * fixture pairs the strip with a virtual clock, so scrolling and holds are driven by advancing
 * time and not by waiting. The cycling tests count PassEnded to learn when a name has had its
 * turn. The last test needs no strip: it reads a sample file and asks the fonts themselves whether
 * they have the characters.
 */
#include "StripTesting.h"
#include "stopname/LanguageGlyphs.h"
#include "stopname/StopNameStrip.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace strip_testing;

namespace {

class LanguagePassTest : public ::testing::Test {
protected:
    // The strip as the dots of the prefix and then the name should light it:
    // the glyph drawing cut into cells, from dot column `start`.
    QImage expected(int width, int start, const QString& language, const QString& prefix,
                    const QString& name) const {
        // A cell is 18 dots of 3 pixels, so 54 pixels wide. A drawing 40 dots wide makes three
        // cells, the last with 4 columns in use; started at dot 52, they stand at pixels 156, 210
        // and 264.
        std::vector<Cell> cells;
        const auto add = [&](const QImage& dots, int from, uint32_t color) {
            for (int k = 0; k * 18 < dots.width(); ++k) {
                Dots d;
                for (int j = 0; j < 18; ++j) {
                    for (int i = 0; i < 18; ++i) {
                        const int x = 18 * k + i;
                        // The width is tested first because the last cell may reach past the
                        // drawing, where there is no pixel to read; those dots count as unlit.
                        // Black in the drawing means lit.
                        d.lit[j][i] = x < dots.width() && (dots.pixel(x, j) & 0xFFFFFF) == 0;
                    }
                }
                cells.push_back({3 * (from + 18 * k), d, color});
            }
        };
        // The gap is added with the prefix, so a name without one starts exactly at `start`.
        int at = start;
        if (!prefix.isEmpty()) {
            const QImage head = stopname::LanguageDots(prefix, language, false);
            add(head, at, strip.PrefixColor());
            at += head.width() + stopname::PrefixGapDots;
        }
        add(stopname::LanguageDots(name, language, false), at, strip.ForeColor());
        return ExpectedStrip(width, 56, strip.BackColor(), cells);
    }
    int lit(const QImage& dots) const {
        int n = 0;
        for (int y = 0; y < dots.height(); ++y) {
            for (int x = 0; x < dots.width(); ++x) {
                n += (dots.pixel(x, y) & 0xFFFFFF) == 0;
            }
        }
        return n;
    }

    // Declared before the strip, so the virtual clock is there first and is destroyed last.
    VirtualScrollTimers timers;
    StopNameStrip strip;
};

// A Latin and a Hangul pass that fit stand centred, prefix first; a Chinese
// one without a prefix too.
TEST_F(LanguagePassTest, APassIsTheGlyphDrawingInTheStripsDots) {
    struct Case {
        const char* language;
        const char* prefix;
        const char* name;
    };
    const Case cases[] = {
        {"en", "Next", "City Hall"},
        {"ko", "다음", "시청 앞"},
        {"zh-Hans", "", "站前"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromUtf8(c.language);
        const QString prefix = QString::fromUtf8(c.prefix);
        const QString name = QString::fromUtf8(c.name);
        strip.SetStopNameIn(language, name, prefix);
        EXPECT_EQ(strip.text(), name);
        EXPECT_FALSE(strip.isScrolling());
        EXPECT_EQ(strip.StripLeft(), 0);
        const int dots = (prefix.isEmpty() ? 0
                                           : stopname::LanguageDots(prefix, language, false).width() +
                                                 stopname::PrefixGapDots) +
                         stopname::LanguageDots(name, language, false).width();
        // The window is 432 / 3 = 144 dots wide. A wider pass would make the centring below
        // negative, so the case stops here.
        ASSERT_LE(dots, 144);
        EXPECT_EQ(strip.Band->Image(),
                  expected(432, (144 - dots) / 2, language, prefix, name));
        // Letters, not a blank or a box or two.
        EXPECT_GT(lit(stopname::LanguageDots(name, language, false)), 40);
    }
}

TEST_F(LanguagePassTest, ALongNameScrollsAndEndsItsPassWhileCycling) {
    strip.setCycling(true);
    strip.setSpeed(200); // a pixel a millisecond
    QSignalSpy ended(&strip, &StopNameStrip::PassEnded);
    const QString name = QStringLiteral("Civic Culture Hall / Library");
    strip.SetStopNameIn(QStringLiteral("en"), name, QStringLiteral("Next"));
    ASSERT_TRUE(strip.isScrolling());
    const int width = strip.Band->width();
    EXPECT_EQ(width % 54, 0);
    EXPECT_GT(width, 432);
    // Beyond the right edge at first, the whole name drawn from dot 0.
    EXPECT_EQ(strip.Band->Image(), expected(width, 0, QStringLiteral("en"),
                                            QStringLiteral("Next"), name));
    // Once the whole strip has crossed the window, and no sooner.
    double lastLeft = strip.StripLeft();
    // Time moves in 10 ms slices so that lastLeft holds the position just before the signal; the
    // bound after the loop then shows that the pass did not end early. The 10000 rounds keep a
    // signal that never comes from hanging the test.
    for (int i = 0; i < 10000 && ended.isEmpty(); ++i) {
        lastLeft = strip.StripLeft();
        timers.advance(10);
    }
    ASSERT_EQ(ended.size(), 1);
    EXPECT_LT(lastLeft, -width + 60);
    EXPECT_FALSE(strip.isScrolling());
    // While cycling, a long name passes once and stays finished: five more seconds bring no second
    // signal.
    timers.advance(5000);
    EXPECT_EQ(ended.size(), 1);
}

TEST_F(LanguagePassTest, AStillNameHoldsItsTurnOnlyWhileCycling) {
    QSignalSpy ended(&strip, &StopNameStrip::PassEnded);
    strip.SetStopNameIn(QStringLiteral("ko"), QStringLiteral("역앞"), QStringLiteral("다음"));
    timers.advance(StopNameStrip::PassHoldMs * 2);
    EXPECT_TRUE(ended.isEmpty());

    strip.setCycling(true);
    strip.SetStopName(QStringLiteral("駅前"));
    // The hold also applies to a name set without a language. It is bracketed: no signal 100 ms
    // before PassHoldMs, one signal 100 ms after it.
    timers.advance(StopNameStrip::PassHoldMs - 100);
    EXPECT_TRUE(ended.isEmpty());
    timers.advance(200);
    EXPECT_EQ(ended.size(), 1);
    // A new name before the hold ends starts a hold of its own.
    strip.SetStopNameIn(QStringLiteral("en"), QStringLiteral("Station"), QStringLiteral("Next"));
    timers.advance(StopNameStrip::PassHoldMs - 100);
    strip.SetStopNameIn(QStringLiteral("zh-TW"), QStringLiteral("站前"), QStringLiteral("下一站"));
    timers.advance(200);
    EXPECT_EQ(ended.size(), 1);
    timers.advance(StopNameStrip::PassHoldMs);
    EXPECT_EQ(ended.size(), 2);
}

// Every character of the sample names is in the face of its language, so
// that none is drawn as a box.
TEST(LanguageGlyphs, TheSampleNamesHaveEveryGlyph) {
    QFile file(QStringLiteral(KOBRELA_SOURCE_DIR "/samples/names.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList prefixes = {QStringLiteral("Next"), QStringLiteral("下一站"),
                                  QStringLiteral("다음")};
    int checked = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(raw).split(u',');
        // Blank lines split into a single field and are skipped here with the # lines.
        if (fields.size() != 3 || fields[0].startsWith(u'#')) {
            continue;
        }
        const QFontMetrics metrics(QFont(stopname::LanguageFace(fields[1])));
        for (const QString& text : QStringList{fields[2]} + prefixes) {
            // Whole code points are asked for, since a character outside the basic plane is two
            // units in a QString and neither half has a glyph.
            for (const char32_t c : text.toUcs4()) {
                EXPECT_TRUE(metrics.inFontUcs4(c)) << fields[2].toStdString() << " in "
                                                   << fields[1].toStdString();
            }
        }
        ++checked;
    }
    // Without this, a file whose lines no longer have three fields would pass with nothing
    // checked.
    EXPECT_GT(checked, 50);
}

} // namespace
