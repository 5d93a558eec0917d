// How long the heaviest tickets the plug-in reader accepts take to draw. For
// each kind of element, as large as the format allows, the ticket holds as
// many as the drawing budget lets through; it is drawn once with glyphs never
// drawn before (as a new stop name brings) and then again. Every figure must
// stay under the 50 ms a step may spend on its preview.
//
// Usage: ticket_draw [runs per case, default 3]
// Prints "measure: value unit" lines and "#" comment lines.
// It runs on the offscreen platform unless QT_QPA_PLATFORM names another.

#include "platform/Fonts.h"
#include "reslib/TicketDrawing.h"
#include "reslib/TicketPluginFile.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace reslib::ticket;

namespace {

// Kanji in order, each handed out once in the run, so that no glyph is in
// the toolkit's cache when its ticket is first drawn.
QString FreshKanji(int count) {
    static char16_t next = 0x4E00;
    QString s;
    for (int i = 0; i < count; ++i) {
        s += QChar(next);
        next = next >= 0x9FA0 ? char16_t(0x4E00) : char16_t(next + 1);
    }
    return s;
}

QByteArray File(const QByteArrayList& elements) {
    return R"({"format": "kobrela-ticket-plugin", "version": 1, "info": {"PreviewWidth": 2000,
        "PreviewHeight": 2000, "CanPrintDate": 0, "CanPrintTime": 0, "CanPrintRoute": 0,
        "CanPrintStop": 0, "CanPrintBarcode": 0, "BarcodeCount": 0, "RouteRangeMax": 0,
        "BarcodeRouteMode": 0, "StopRangeFrom": 0, "StopRangeTo": 0, "CompanySwitch": 0},
        "ticket": {"elements": [)" +
           elements.join(",") + "]}}";
}

using ElementAt = std::function<QByteArray(int)>;

struct Case {
    const char* name;
    ElementAt element;
    int most = MaxElements;
};

QByteArray Text(int size, bool vertical, bool fit, const QString& text) {
    return QStringLiteral(R"({"type": "text", "x": 0, "y": 0, "width": 2000, "height": 2000,
        "size": %1, "vertical": %2, "fit": %3, "text": "%4"})")
        .arg(size)
        .arg(vertical ? "true" : "false", fit ? "true" : "false", text)
        .toUtf8();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::InstallFontSubstitutions();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    const int small = CachedGlyphSize, large = CachedGlyphSize + 1;
    const int chars = MaxTemplateChars;
    const std::vector<Case> cases = {
        {"text small", [&](int) { return Text(small, false, false, FreshKanji(chars)); }},
        {"text small squeezed", [&](int) { return Text(small, false, true, FreshKanji(chars)); }},
        {"text small vertical", [&](int) { return Text(small, true, false, FreshKanji(chars)); }},
        {"text large", [&](int) { return Text(large, false, false, FreshKanji(chars)); }},
        {"text largest", [&](int) { return Text(400, false, false, FreshKanji(chars)); }},
        {"text largest vertical", [&](int) { return Text(400, true, false, FreshKanji(chars)); }},
        // A font of its own for every element: a size and weight each.
        {"text fonts",
         [&](int i) {
             return QStringLiteral(R"({"type": "text", "x": 0, "y": 0, "width": 2000,
                 "height": 2000, "size": %1, "weight": %2, "text": "%3"})")
                 .arg(4 + i % 61)
                 .arg(100 + 100 * (i / 61))
                 .arg(FreshKanji(1))
                 .toUtf8();
         }},
        {"text stop names",
         [&](int) { return Text(small, false, false, QStringLiteral("{stop}")); }},
        {"boxes filled",
         [](int) {
             return QByteArray(R"({"type": "box", "x": 0, "y": 0, "width": 2000,
                 "height": 2000, "line": 50, "fill": "#808080"})");
         }},
        {"boxes rounded",
         [](int) {
             return QByteArray(R"({"type": "box", "x": 0, "y": 0, "width": 2000,
                 "height": 2000, "line": 50, "radius": 200, "fill": "#808080"})");
         }},
        {"rules slanted",
         [](int) {
             return QByteArray(R"({"type": "line", "x1": 0, "y1": 0, "x2": 2000,
                 "y2": 1999, "width": 50})");
         }},
        {"rules dotted",
         [](int i) {
             return QStringLiteral(R"({"type": "line", "x1": 0, "y1": %1, "x2": 2000,
                 "y2": %1, "style": "dotted"})")
                 .arg(i * 7)
                 .toUtf8();
         }},
        {"barcodes qr",
         [](int) {
             return QByteArray(R"({"type": "barcode", "x": 0, "y": 0, "width": 2000,
                 "height": 2000, "symbology": "qr", "ecc": "H", "data": ")") +
                    QByteArray("0123456789ABCDEFGHIJ").repeated(10) + "\"}";
         },
         MaxBarcodes},
        {"barcodes code128",
         [](int) {
             return QByteArray(R"({"type": "barcode", "x": 0, "y": 0, "width": 2000,
                 "height": 2000, "symbology": "code128", "data": ")") +
                    QByteArray("0123456789abcdefghij").repeated(4) + "\"}";
         },
         MaxBarcodes},
    };

    TicketValues values;
    values.date = QStringLiteral("04-05-2025");
    values.time = QStringLiteral("08:07:06");
    double worst = 0;
    for (const Case& c : cases) {
        // The most elements of this kind the reader takes.
        std::optional<Plugin> plugin;
        int count = 0;
        for (int n = c.most; n >= 1 && !plugin; --n) {
            QByteArrayList elements;
            for (int i = 0; i < n; ++i)
                elements << c.element(i);
            plugin = ParsePlugin(File(elements));
            count = n;
        }
        if (!plugin) {
            std::printf("# %s: no ticket of this kind is accepted\n", c.name);
            continue;
        }
        // A stop name as long as a filled-in text may be, new at every draw.
        QImage target(plugin->info.PreviewWidth, plugin->info.PreviewHeight, QImage::Format_RGB32);
        std::vector<double> ms;
        double first = 0;
        for (int r = 0; r <= runs; ++r) {
            values.stop = FreshKanji(MaxExpandedChars);
            target.fill(Qt::white);
            QElapsedTimer t;
            t.start();
            DrawTicket(target, *plugin, values);
            const double took = double(t.nsecsElapsed()) / 1e6;
            if (r == 0)
                first = took;
            else
                ms.push_back(took);
        }
        std::sort(ms.begin(), ms.end());
        const double again = ms[ms.size() / 2];
        worst = std::max({worst, first, again});
        std::printf("# %s: %d elements, drawing cost %.0f of %d\n", c.name, count,
                    DrawCost(*plugin), DrawBudget);
        std::printf("ticket %s first: %.1f ms\n", c.name, first);
        std::printf("ticket %s again: %.1f ms\n", c.name, again);
    }
    std::printf("ticket worst accepted: %.1f ms\n", worst);
    return 0;
}
