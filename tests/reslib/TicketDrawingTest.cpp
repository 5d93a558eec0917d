// Drawing tickets: where the values land, barcodes against zint's own
// rendering, and what a bad element or a hostile file draws.

#include "PluginFiles.h"
#include "reslib/TicketPlugin.h"
#include "reslib/TicketPluginFile.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <memory>
#include <zint.h>

using reslib_test::PluginFolder;
using reslib_test::PluginJson;
using reslib_test::SamplePlugin;

namespace {

// Around the ticket, where nothing may be drawn.
const QRgb Grey = qRgb(128, 128, 128);

// The values a test prints, with a default for each field. A test changes one of them so that a
// difference between two pictures comes from that value alone. The date reads month, day, year:
// the QR check below expects 20250405 from 04-05-2025.
struct Ticket {
    QString stop = QStringLiteral("市民病院前");
    QString date = QStringLiteral("04-05-2025");
    QString time = QStringLiteral("08:07:06");
    int32_t route = 25;
    int16_t number = 12;
    int16_t row = 3;
    int16_t company = -1;
};

// The default canvas is larger than the samples drawn on it (220 by 108 and 232 by 110), so paint
// past the ticket's edge shows up as a pixel that is no longer grey.
QImage Draw(const QString& plugin, const Ticket& t, QSize size = QSize(240, 130)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Grey);
    reslib::DrawTicketPreview(image, {plugin, t.stop, t.date, t.time, t.route, t.number, t.row,
                              t.company});
    return image;
}

// Grey itself has a grey value of exactly 128 and so does not count as dark; the unpainted
// surround is not taken for ink.
bool Dark(QRgb c) {
    return qGray(c) < 128;
}

// The smallest rectangle holding every pixel that passes.
template <typename Pass> QRect Bounds(const QRect& area, Pass pass) {
    // Starts as a null rectangle, and uniting that with the first 1 by 1 pixel gives that pixel's
    // rectangle. When nothing passes it stays null, which callers test with isEmpty.
    QRect r;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pass(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

QRect Ink(const QImage& image, const QRect& area) {
    return Bounds(area, [&](int x, int y) { return Dark(image.pixel(x, y)); });
}

// Walks the first picture's area only, so both pictures must have the same size.
QRect Difference(const QImage& a, const QImage& b) {
    return Bounds(a.rect(), [&](int x, int y) { return a.pixel(x, y) != b.pixel(x, y); });
}

// zint's own picture of the symbol, one pixel a module, without text or
// quiet zones: the reference the host's drawing is read against.
QImage ZintPicture(int symbology, const QByteArray& data, int option1 = -1) {
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    s->symbology = symbology;
    s->input_mode = UNICODE_MODE;
    s->option_1 = option1;
    s->show_hrt = 0;
    s->scale = 0.5f;
    s->output_options = BARCODE_NO_QUIET_ZONES;
    // Results below ZINT_ERROR are warnings that still leave a usable bitmap; from ZINT_ERROR up
    // there is none to read.
    if (ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                   int(data.size()), 0) >= ZINT_ERROR) {
        ADD_FAILURE() << s->errtxt;
        return {};
    }
    QImage out(s->bitmap_width, s->bitmap_height, QImage::Format_RGB32);
    for (int y = 0; y < s->bitmap_height; ++y) {
        for (int x = 0; x < s->bitmap_width; ++x) {
            // The bitmap holds three bytes a pixel, red, green, blue, row after row without
            // padding: at width 21, pixel (2, 1) starts at byte 3 * (1 * 21 + 2) = 69.
            const unsigned char* p = s->bitmap + 3 * (y * s->bitmap_width + x);
            out.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    }
    return out;
}

// zint's modules from the first bar to the last; a symbol may end in a gap.
std::vector<bool> Modules(const QImage& zint) {
    std::vector<bool> row;
    for (int x = 0; x < zint.width(); ++x)
        row.push_back(Dark(zint.pixel(x, 0)));
    // ReadBars measures up to the last dark pixel, so a light module at the end would make the
    // module count too high for that span.
    while (!row.empty() && !row.back())
        row.pop_back();
    return row;
}

// Reads a drawn line of bars: the span of dark pixels must be a whole number
// of pixels a module, and each module's middle pixel tells it.
std::vector<bool> ReadBars(const std::vector<bool>& pixels, size_t modules) {
    size_t first = 0, last = pixels.size();
    while (first < pixels.size() && !pixels[first])
        ++first;
    while (last > first && !pixels[last - 1])
        --last;
    const size_t span = last - first;
    // A span that does not divide evenly means modules of unequal width: 200 pixels for 99 modules
    // leaves a remainder of 2 and fails.
    if (modules == 0 || span == 0 || span % modules != 0) {
        ADD_FAILURE() << "a span of " << span << " pixels for " << modules << " modules";
        return {};
    }
    const size_t m = span / modules;
    std::vector<bool> out;
    // With m = 3 and first = 10, module 2 is read at 10 + 2 * 3 + 1 = 17, the middle of pixels 16
    // to 18.
    for (size_t i = 0; i < modules; ++i)
        out.push_back(pixels[first + i * m + m / 2]);
    return out;
}

TEST(TicketDrawing, ASampleTicketPutsTheNumberAndStopNameInTheirPlaces) {
    const QString plugin = SamplePlugin("dated.4SP");
    // Where the sample sets the number and the stop name. The two other pictures change one value
    // each, so the pixels that differ from the first show where that value is drawn.
    const QRect numberBox(8, 28, 68, 70);
    const QRect stopColumn(190, 8, 24, 92);
    const QImage a = Draw(plugin, Ticket{});
    Ticket other = Ticket{};
    other.number = 7;
    const QImage b = Draw(plugin, other);
    other = Ticket{};
    other.stop = QStringLiteral("駅");
    const QImage c = Draw(plugin, other);

    // The paper, and nothing past its edge.
    EXPECT_EQ(a.pixel(2, 104), qRgb(0xFF, 0xFB, 0xEF));
    EXPECT_EQ(Bounds(a.rect(), [&](int x, int y) { return a.pixel(x, y) != Grey; }),
              QRect(0, 0, 220, 108));

    const QRect numberChange = Difference(a, b);
    ASSERT_FALSE(numberChange.isEmpty());
    EXPECT_TRUE(numberBox.contains(numberChange)) << numberChange.x() << "," << numberChange.y();
    const QRect number = Ink(a, numberBox.adjusted(3, 3, -3, -3));
    EXPECT_NEAR(number.center().x(), numberBox.center().x(), 3);
    EXPECT_GT(number.height(), 30) << "a large number";

    const QRect stopChange = Difference(a, c);
    ASSERT_FALSE(stopChange.isEmpty());
    EXPECT_TRUE(stopColumn.contains(stopChange));
    // Written top to bottom: five characters of 17 pixels, centred.
    const QRect stop = Ink(a, stopColumn);
    // Four full characters at least, and five with two pixels to spare at most: 68 to 87 pixels of
    // the column's 92.
    EXPECT_GE(stop.height(), 4 * 17);
    EXPECT_LE(stop.height(), 5 * 17 + 2);
    EXPECT_LE(stop.width(), 20);
    EXPECT_NEAR(stop.center().y(), stopColumn.center().y(), 4);
}

TEST(TicketDrawing, TheSampleBarcodesMatchWhatZintEncodes) {
    const QImage ticket = Draw(SamplePlugin("barcode.4SP"), Ticket{});

    // NW-7 across the bottom: A, route 025, round-trip flag 0, ticket 012, B.
    const QRect nw7Box(14, 80, 204, 22);
    const std::vector<bool> nw7 = Modules(ZintPicture(BARCODE_CODABAR, "A0250012B"));
    std::vector<bool> row;
    for (int x = nw7Box.left(); x <= nw7Box.right(); ++x)
        row.push_back(Dark(ticket.pixel(x, nw7Box.center().y())));
    EXPECT_EQ(ReadBars(row, nw7.size()), nw7);
    // The bars stand the full height of their box.
    const QRect bars = Ink(ticket, nw7Box.adjusted(0, -2, 0, 0));
    // The area searched begins two rows above the box, so bars that start too high are caught
    // here.
    EXPECT_EQ(bars.top(), nw7Box.top());
    EXPECT_EQ(bars.bottom(), nw7Box.bottom());

    // QR: route, ticket and the date, module by module.
    const QImage qr = ZintPicture(BARCODE_QRCODE, "02501220250405", 2);
    ASSERT_EQ(qr.width(), 21);
    // The finder patterns in three corners reach the outer edges, so the dark bounds are the
    // bounds of the whole symbol. In an area of 58 pixels a module can be one or two pixels wide;
    // at two, module (3, 0) is read at left + 7, top + 1.
    const QRect symbol = Ink(ticket, QRect(174, 17, 58, 58));
    ASSERT_EQ(symbol.width(), symbol.height());
    ASSERT_EQ(symbol.width() % qr.width(), 0);
    const int m = symbol.width() / qr.width();
    int wrong = 0;
    for (int y = 0; y < qr.height(); ++y)
        for (int x = 0; x < qr.width(); ++x)
            wrong += Dark(qr.pixel(x, y)) != Dark(ticket.pixel(symbol.left() + x * m + m / 2,
                                                               symbol.top() + y * m + m / 2));
    EXPECT_EQ(wrong, 0);
}

TEST(TicketDrawing, ATurnedBarcodeReadsAlongItsTurn) {
    const std::vector<bool> expected = Modules(ZintPicture(BARCODE_CODE128, "ABC123"));
    PluginFolder dir;
    for (int rotate : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotate);
        // The plug-in's box is turned along with the symbol: 120 by 30 for 0 and 180, 30 by 120
        // for 90 and 270, which leaves the bars the same 120 pixels to run along each time.
        const bool sideways = rotate % 180 != 0;
        const QRect box = sideways ? QRect(10, 10, 30, 120) : QRect(10, 10, 120, 30);
        const QString path = dir.write(PluginJson(
            QStringLiteral(R"({"type": "barcode", "x": 10, "y": 10, "width": %1, "height": %2,
                             "symbology": "code128", "data": "{stop}", "rotate": %3})")
                .arg(box.width())
                .arg(box.height())
                .arg(rotate)
                .toUtf8(),
            "", R"({"PreviewWidth": 140, "PreviewHeight": 140, "CanPrintDate": 0,
                    "CanPrintTime": 0, "CanPrintRoute": 0, "CanPrintStop": 0,
                    "CanPrintBarcode": 1, "BarcodeCount": 1, "RouteRangeMax": 0,
                    "BarcodeRouteMode": 0, "StopRangeFrom": 0, "StopRangeTo": 0,
                    "CompanySwitch": 0})"));
        Ticket t;
        t.stop = QStringLiteral("ABC123");
        const QImage image = Draw(path, t, QSize(140, 140));
        EXPECT_TRUE(box.contains(Ink(image, image.rect())));
        // Read from the symbol's start: left, top, right or bottom.
        std::vector<bool> line;
        const int n = sideways ? box.height() : box.width();
        for (int i = 0; i < n; ++i) {
            // At 180 and 270 the symbol starts at the far end, so the line is read backwards: with
            // n = 120, i = 0 takes pixel 119. Without this the modules would come out mirrored.
            const int along = rotate >= 180 ? n - 1 - i : i;
            const QPoint at = sideways ? QPoint(box.center().x(), box.top() + along)
                                       : QPoint(box.left() + along, box.center().y());
            line.push_back(Dark(image.pixel(at)));
        }
        EXPECT_EQ(ReadBars(line, expected.size()), expected);
    }
}

TEST(TicketDrawing, ABarcodeThatCannotBeDrawnLeavesOnlyItsBoxBlank) {
    struct Case {
        const char* what;
        const char* barcode;
        QString stop;
    };
    // The texts fail for different reasons. ITF holds digits only; NW-7 needs a letter A to D at
    // each end; and the 24 characters in Code 128 need 11 modules each, 264 before start, check
    // and stop, against a box 44 pixels wide.
    const Case cases[] = {
        {"ITF of letters", R"("symbology": "itf", "data": "{stop}")", QStringLiteral("駅前")},
        {"NW-7 without start and stop", R"("symbology": "nw7", "data": "{ticket}")", QString()},
        {"data past the limit", R"("symbology": "qr", "data": "{stop}{stop}")",
         QString(200, u'長')},
        {"too wide for its box", R"("symbology": "code128", "data": "{stop}")",
         QStringLiteral("TOO-LONG-FOR-A-SMALL-BOX")},
        {"QR too large for its box", R"("symbology": "qr", "data": "{stop}")", QString(300, u'7')},
    };
    PluginFolder dir;
    const QRect codeBox(4, 4, 44, 44);
    // The text beside the barcode is the witness that the ticket was drawn at all; without it a
    // refused file would also leave the code box free of ink.
    const QRect textBox(60, 10, 50, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.write(
            PluginJson(R"({"type": "barcode", "x": 4, "y": 4, "width": 44, "height": 44, )" +
                       QByteArray(c.barcode) +
                       R"(}, {"type": "text", "x": 60, "y": 10, "width": 50, "height": 30,
                  "text": "{ticket}", "size": 24})"));
        Ticket t;
        t.stop = c.stop;
        const QImage image = Draw(path, t);
        EXPECT_TRUE(Ink(image, codeBox).isEmpty());
        EXPECT_FALSE(Ink(image, textBox).isEmpty()) << "the rest of the ticket still draws";
    }
}

TEST(TicketDrawing, BoxesAndRulesKeepToTheirPixels) {
    PluginFolder dir;
    const QString path = dir.write(PluginJson(
        R"({"type": "box", "x": 10, "y": 10, "width": 20, "height": 20, "line": 2,
            "color": "#0000FF", "fill": "#FF0000"},
           {"type": "line", "x1": 40, "y1": 50, "x2": 99, "y2": 50, "width": 1,
            "color": "#00FF00"})"));
    const QImage image = Draw(path, Ticket{});
    // The box covers pixels 10 to 29 both ways. Its line of 2 lies inside that: blue on 10, 11, 28
    // and 29, red from 12 to 27. The rule covers both its end points, x 40 to 99, and row 50 only.
    const QRgb white = qRgb(255, 255, 255), blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0);
    const struct {
        QPoint at;
        QRgb colour;
    } spots[] = {
        {{9, 10}, white},
        {{10, 10}, blue},
        {{11, 11}, blue},
        {{12, 12}, red},
        {{27, 20}, red},
        {{28, 20}, blue},
        {{29, 29}, blue},
        {{30, 30}, white},
        {{40, 50}, qRgb(0, 255, 0)},
        {{99, 50}, qRgb(0, 255, 0)},
        {{70, 49}, white},
        {{70, 51}, white},
        {{100, 50}, white},
    };
    for (const auto& s : spots)
        EXPECT_EQ(image.pixel(s.at), s.colour) << s.at.x() << "," << s.at.y();
}

// Two texts that differ only in their last character: squeezed into the box
// the difference shows; cut at the box's edge it does not.
TEST(TicketDrawing, ATextTooLongForItsBoxIsSqueezedOrCut) {
    PluginFolder dir;
    for (const bool vertical : {false, true}) {
        for (const bool fit : {true, false}) {
            SCOPED_TRACE(testing::Message() << "vertical " << vertical << " fit " << fit);
            // The ten characters need about 200 pixels at size 20 and the box offers 70 along the
            // line of writing, so the last one, where the two texts differ, falls well outside.
            const QRect box = vertical ? QRect(20, 4, 24, 70) : QRect(20, 20, 70, 24);
            const QString path = dir.write(PluginJson(
                QStringLiteral(R"({"type": "text", "x": %1, "y": %2, "width": %3, "height": %4,
                                   "text": "{stop}", "size": 20, "align": "left",
                                   "valign": "top", "vertical": %5, "fit": %6})")
                    .arg(box.x())
                    .arg(box.y())
                    .arg(box.width())
                    .arg(box.height())
                    .arg(vertical ? "true" : "false")
                    .arg(fit ? "true" : "false")
                    .toUtf8()));
            Ticket one, two;
            one.stop = QStringLiteral("一二三四五六七八九十");
            two.stop = QStringLiteral("一二三四五六七八九口");
            const QImage a = Draw(path, one);
            const QImage b = Draw(path, two);
            EXPECT_TRUE(box.contains(Ink(a, a.rect())));
            // Squeezed, the last character is in the box and the pictures differ; cut, it is lost
            // and they are equal, pixel for pixel.
            EXPECT_EQ(Difference(a, b).isEmpty(), !fit);
        }
    }
}

TEST(TicketDrawing, AnImageSmallerThanTheTicketGetsWhatFits) {
    const QString plugin = SamplePlugin("barcode.4SP");
    const QImage small = Draw(plugin, Ticket{}, QSize(30, 12));
    // The last pixel of the small picture equals the same spot on the large one, so the ticket is
    // cut off and not scaled down.
    EXPECT_EQ(small.pixel(29, 11), Draw(plugin, Ticket{}).pixel(29, 11));
    QImage none;
    reslib::DrawTicketPreview(none, {plugin, QString(), QString(), QString(), 1, 1, 1, 0});
    EXPECT_TRUE(none.isNull());
}

// Random damage to a sample: whatever still parses draws on its ticket only.
TEST(TicketDrawing, DamagedFilesNeverDrawPastTheirTicket) {
    QFile f(SamplePlugin("barcode.4SP"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    // The fixed seed gives the same damage on each run, so a failure can be repeated.
    QRandomGenerator random(4242);
    const QByteArray alphabet = "0123456789{}[]\":,-.e #ABCxyz\\";
    PluginFolder dir;
    int parsed = 0;
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes = original;
        const int edits = 1 + int(random.bounded(4));
        for (int e = 0; e < edits; ++e) {
            const int at = int(random.bounded(int(bytes.size())));
            bytes[at] = alphabet[int(random.bounded(int(alphabet.size())))];
        }
        const auto plugin = reslib::ticket::ParsePlugin(bytes);
        if (!plugin)
            continue;
        ++parsed;
        ASSERT_GE(plugin->info.PreviewWidth, 1);
        ASSERT_LE(plugin->info.PreviewWidth, reslib::ticket::MaxTicketSide);
        QImage image(240, 130, QImage::Format_RGB32);
        image.fill(Grey);
        // The drawing code keeps a parsed file while its size and time stay the same, and these
        // files are all of one length, so each round draws from a new path.
        const QString path = dir.write(bytes);
        reslib::DrawTicketPreview(image, {path, QStringLiteral("駅前"), QStringLiteral("01-02-2025"),
                                  QStringLiteral("10:11:12"), 999, 255, 301, 2});
        // Damage to the digits can change the ticket's size, so the expected area comes from the
        // parsed plug-in and may be larger than the canvas.
        const QRect ticket(0, 0, plugin->info.PreviewWidth, plugin->info.PreviewHeight);
        const QRect drawn =
            Bounds(image.rect(), [&](int x, int y) { return image.pixel(x, y) != Grey; });
        ASSERT_TRUE(ticket.contains(drawn) || drawn.isEmpty()) << bytes.toStdString();
    }
    EXPECT_GT(parsed, 0) << "some damage leaves a valid file";
}

} // namespace
