// The panel's room for long routes: four smaller fare digits centred in
// each frame, and labels that name other ticket columns.

#include "panel/ControlNames.h"
#include "panel/FareDisplayWindow.h"
#include "platform/ControlName.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The low byte is red and the middle byte is green, so 0x0000FF is red and not blue.
constexpr uint32_t Back = 0x000000;
constexpr uint32_t Unlit = 0x0000FF; // red
constexpr uint32_t Lit = 0x00FF00;   // green

// One letter per position of a digit: L where the lit colour shows.
std::string LitCells(const QImage& img, int positions) {
    // The whole-number division drops a remainder, so up to positions - 1 columns at the right
    // edge go unread.
    const int w = img.width() / positions;
    std::string cells;
    for (int k = 0; k < positions; ++k) {
        int lit = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = k * w; x < (k + 1) * w; ++x) {
                const QColor c = img.pixelColor(x, y);
                // Strong green with little red counts only the lit colour. The unlit red fails on
                // both channels, and a half-and-half blend at an edge fails on green.
                lit += (c.green() > 160 && c.red() < 90) ? 1 : 0;
            }
        // A few stray pixels reaching over from the neighbouring position must not count as lit,
        // so more than 10 are needed.
        cells += lit > 10 ? 'L' : '_';
    }
    return cells;
}

QWidget* Digit(FareDisplayWindow& panel, int k) {
    return panel.findChild<QWidget*>(platform::ControlName(panel_names::fareDigit, k));
}

} // namespace

TEST(LongRoutePanel, FourDigitFaresShowWholeAndCentredInTheirFrames) {
    FareDisplayWindow panel;
    panel.SetFareDigitColors(Back, Unlit, Lit);
    // Taken before any SetFareDigits call, this is the full frame that each later case is measured
    // against.
    const QRect frame = Digit(panel, 9)->geometry();
    struct Case {
        int positions;
        int fare;
        const char* cells;
    };
    // The cases run in order on one panel. The last one goes back from four positions to three, so
    // it also checks that the digit regains its full frame. With four positions, 210 leaves the
    // leading place unlit.
    const Case cases[] = {
        {3, 1050, "LLL"},  // the thousand is lost, as the panel was designed
        {4, 1050, "LLLL"},
        {4, 210, "_LLL"},
        {3, 210, "LLL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.positions << " " << c.fare);
        panel.SetFareDigits(c.positions);
        panel.SetFareValue(9, c.fare);
        QWidget* d = Digit(panel, 9);
        EXPECT_EQ(LitCells(d->grab().toImage(), c.positions), c.cells);
        // QRect::center() rounds to whole pixels, so an odd and an even width about the same
        // middle can differ by one.
        EXPECT_LE(std::abs(d->geometry().center().x() - frame.center().x()), 1);
        EXPECT_LE(std::abs(d->geometry().center().y() - frame.center().y()), 1);
        if (c.positions == 4) {
            EXPECT_LT(d->width(), frame.width());
            // Round the smaller digit the frame shows the digits' background, not the picture.
            const QImage shot = panel.grab(frame).toImage();
            EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black));
            EXPECT_EQ(shot.pixelColor(frame.width() - 1, frame.height() - 1), QColor(Qt::black));
        } else {
            EXPECT_EQ(d->geometry(), frame);
        }
    }
}

TEST(LongRoutePanel, LabelsNameTheColumnsOfThePageInTheStyle) {
    FareDisplayWindow panel;
    struct Case {
        int16_t style, pad;
        int first;
        const char* label1;
        const char* label24;
    };
    const Case cases[] = {
        {0, 0, 1, "１", "２４"},   {0, 0, 25, "２５", "４８"}, {1, 1, 25, "２４", "４７"},
        {3, 0, 25, "２５", "４８"}, {3, 0, 1, "な し", "２４"}, {2, 0, 7, "６", "２９"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.first);
        // Each case starts again from column 1, so the style is set on the first page and the
        // later move must renumber in that style. Style 2 from column 7 gives label 1 the number 6
        // and label 24 the number 7 + 23 - 1 = 29. Style 3 shows its word only while label 1
        // stands for column 1; from column 25 it shows the number.
        panel.SetTicketLabelFirstColumn(1);
        panel.SetTicketLabelStyle(c.style, c.pad);
        panel.SetTicketLabelFirstColumn(c.first);
        EXPECT_EQ(panel.TicketLabelText(1), QString::fromUtf8(c.label1));
        EXPECT_EQ(panel.TicketLabelText(24), QString::fromUtf8(c.label24));
    }
}
