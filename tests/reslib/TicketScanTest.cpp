// The barcodes of the shipped plug-ins and of the format's example, read
// back from the drawn ticket by a barcode reader, each with its quiet zone.

#include "PluginFiles.h"
#include "reslib/Barcode.h"
#include "reslib/TicketDrawing.h"
#include "reslib/TicketPlugin.h"
#include "reslib/TicketPluginFile.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <zbar.h>

using reslib_test::DocumentedExample;
using reslib_test::SamplePlugin;
using namespace reslib::ticket;
// The reader's C interface lies in a namespace of its own in C++.
using namespace zbar;

namespace {

// Draws tickets from parsed plug-ins and checks their barcodes in two ways. First the ticket is
// placed on white paper and handed to zbar, and the sorted results are compared with the expected
// symbols. Then each barcode is drawn alone to find where its ink lies, and the area around that
// place is checked in the drawing of the whole ticket. Both checks use the same plug-in and ticket
// values, so the expected texts hold only for the values set in the test.
struct Read {
    zbar_symbol_type_t type;
    std::string data;
    bool operator==(const Read&) const = default;
};

void PrintTo(const Read& r, std::ostream* os) {
    *os << zbar_get_symbol_name(r.type) << " \"" << r.data << '"';
}

std::vector<Read> Scan(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    // QImage pads each scan line to a multiple of four bytes, while zbar takes width times height
    // bytes without gaps. The rows are therefore copied one by one, without their padding.
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t*)> scanner(
        zbar_image_scanner_create(), zbar_image_scanner_destroy);
    // ZBAR_NONE addresses all symbologies at once, so this enables every one before the minimum
    // lengths are set for two of them.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    // Ticket barcodes carry few digits.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_I25, ZBAR_CFG_MIN_LEN, 2);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_CODABAR, ZBAR_CFG_MIN_LEN, 2);
    std::unique_ptr<zbar_image_t, void (*)(zbar_image_t*)> image(zbar_image_create(),
                                                                 zbar_image_destroy);
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), unsigned(grey.width()), unsigned(grey.height()));
    // With a null cleanup handler zbar neither copies nor frees the pixels. They must outlive the
    // image, which holds because pixels is declared first and so destroyed last.
    zbar_image_set_data(image.get(), pixels.constData(), unsigned(pixels.size()), nullptr);
    zbar_scan_image(scanner.get(), image.get());
    std::vector<Read> out;
    for (const zbar_symbol_t* s = zbar_image_first_symbol(image.get()); s; s = zbar_symbol_next(s))
        out.push_back({zbar_symbol_get_type(s), zbar_symbol_get_data(s)});
    // Sorting by data makes the result independent of the order in which zbar finds symbols.
    // Expected lists must be in the same order: "02501220250405" comes before "A0250012B".
    std::sort(out.begin(), out.end(), [](const Read& a, const Read& b) { return a.data < b.data; });
    return out;
}

// The console draws on a white picture of the ticket's size; a reader gets
// a margin of paper around it, as around a real ticket.
QImage Ticket(const Plugin& plugin, const TicketValues& v) {
    QImage ticket(plugin.info.PreviewWidth, plugin.info.PreviewHeight, QImage::Format_RGB32);
    ticket.fill(Qt::white);
    DrawTicket(ticket, plugin, v);
    return ticket;
}

QImage OnPaper(const QImage& ticket) {
    QImage paper(ticket.width() + 40, ticket.height() + 40, QImage::Format_RGB32);
    paper.fill(Qt::white);
    for (int y = 0; y < ticket.height(); ++y)
        for (int x = 0; x < ticket.width(); ++x)
            paper.setPixel(x + 20, y + 20, ticket.pixel(x, y));
    return paper;
}

// Each barcode must have its quiet zone on the ticket itself: ten modules
// before and after a linear symbol, four all round a QR symbol, all paper.
void ExpectQuietZones(const Plugin& plugin, const TicketValues& v) {
    const QImage whole = Ticket(plugin, v);
    for (size_t i = 0; i < plugin.elements.size(); ++i) {
        const auto* code = std::get_if<BarcodeElement>(&plugin.elements[i]);
        if (!code)
            continue;
        SCOPED_TRACE("element " + std::to_string(i));
        // Drawn without its neighbours, the barcode is the only thing that differs from the
        // background, so the union of differing pixels is its exact rectangle.
        Plugin alone = plugin;
        alone.elements = {*code};
        const QImage lone = Ticket(alone, v);
        QRect symbol;
        for (int y = 0; y < lone.height(); ++y)
            for (int x = 0; x < lone.width(); ++x)
                if (lone.pixel(x, y) != plugin.background.rgb())
                    symbol |= QRect(x, y, 1, 1);
        const auto modules =
            EncodeBarcode(code->symbology, Expand(code->data, v, plugin.companies).toUtf8(),
                          code->check, code->ecc);
        ASSERT_TRUE(modules);
        ASSERT_FALSE(symbol.isEmpty());
        // The module size is taken from the width and the column count, which only works for an
        // unrotated symbol. A QR symbol 63 pixels wide with 21 columns has modules of 3 pixels and
        // needs 12 pixels of quiet zone.
        ASSERT_EQ(code->rotate, 0);
        const int module = symbol.width() / modules->columns;
        const int quiet = (modules->linear() ? 10 : 4) * module;
        const QRect zone = modules->linear() ? symbol.adjusted(-quiet, 0, quiet, 0)
                                             : symbol.adjusted(-quiet, -quiet, quiet, quiet);
        // This must hold before the loops below, which read pixels of the whole ticket across the
        // entire zone.
        ASSERT_TRUE(whole.rect().contains(zone))
            << "symbol at " << symbol.x() << "," << symbol.y() << " " << symbol.width() << "x"
            << symbol.height() << ", module " << module;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x)
                if (!symbol.contains(x, y) && whole.pixel(x, y) != plugin.background.rgb())
                    FAIL() << "ink in the quiet zone at " << x << "," << y << " (symbol at "
                           << symbol.x() << "," << symbol.y() << ", module " << module << ")";
    }
}

Plugin Parse(const QByteArray& bytes) {
    QString why;
    std::optional<Plugin> plugin = ParsePlugin(bytes, &why);
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded and the
    // test goes on with an empty plug-in.
    EXPECT_TRUE(plugin) << why.toStdString();
    return plugin.value_or(Plugin{});
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

} // namespace

TEST(TicketScan, EveryBarcodeShippedReadsBack) {
    TicketValues v;
    v.stop = QStringLiteral("市民病院前");
    v.date = QStringLiteral("04-05-2025");
    v.time = QStringLiteral("08:07:06");
    v.route = 25;
    v.ticket = 12;
    v.row = 3;
    v.company = 0;
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<Read> expected;
    };
    // The expected texts follow from the values above: route 25 and ticket 12 give 2512 in the
    // last case. Codabar reads include their start and stop letters, here A and B.
    const Case cases[] = {
        {"barcode.4SP",
         FileBytes(SamplePlugin("barcode.4SP")),
         {{ZBAR_QRCODE, "02501220250405"}, {ZBAR_CODABAR, "A0250012B"}}},
        {"the format's example", DocumentedExample(), {{ZBAR_I25, "2512"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Plugin plugin = Parse(c.bytes);
        EXPECT_EQ(Scan(OnPaper(Ticket(plugin, v))), c.expected);
        ExpectQuietZones(plugin, v);
    }
}
