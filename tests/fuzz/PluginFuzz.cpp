// Ticket plug-in files. Parsing keeps within the file format's bounds, and a
// parsed plug-in draws nothing outside its ticket: the image is larger than
// the ticket, and its margin must come out as it went in.

#include "FuzzCheck.h"

#include "platform/Fonts.h"
#include "reslib/TicketDrawing.h"
#include "reslib/TicketPluginFile.h"

#include <QGuiApplication>
#include <QImage>

namespace {

using namespace reslib::ticket;

constexpr int Margin = 12;
constexpr QRgb Untouched = 0xFF123456;

void CheckBounds(const Plugin& p) {
    FUZZ_CHECK(p.info.PreviewWidth >= 1 && p.info.PreviewWidth <= MaxTicketSide);
    FUZZ_CHECK(p.info.PreviewHeight >= 1 && p.info.PreviewHeight <= MaxTicketSide);
    FUZZ_CHECK(p.elements.size() <= size_t(MaxElements));
    FUZZ_CHECK(p.companies.size() <= MaxCompanies);
    for (const QString& name : p.companies) {
        FUZZ_CHECK(name.size() <= MaxCompanyChars);
    }
    FUZZ_CHECK(p.notes.size() <= MaxNotesChars);
    FUZZ_CHECK(p.problems.size() <= MaxElements);
    int barcodes = 0;
    for (const Element& e : p.elements) {
        barcodes += std::holds_alternative<BarcodeElement>(e) ? 1 : 0;
        if (const auto* text = std::get_if<TextElement>(&e)) {
            FUZZ_CHECK(text->face.size() <= MaxFaceChars);
            FUZZ_CHECK(text->text.size() <= size_t(MaxTemplateChars));
        }
    }
    FUZZ_CHECK(barcodes <= MaxBarcodes);
}

} // namespace

// fontconfig's font sets, which the text drawing fills once, are held where
// LeakSanitizer does not look and would be reported at every exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "plugin_fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the font caches it holds stay reachable, not leaked.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    Q_UNUSED(app);
    platform::InstallFontSubstitutions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<Plugin> plugin = ParsePlugin(bytes, &error);
    if (!plugin) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    CheckBounds(*plugin);

    const int w = plugin->info.PreviewWidth;
    const int h = plugin->info.PreviewHeight;
    QImage image(w + Margin, h + Margin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Untouched);
    TicketValues values;
    values.stop = QStringLiteral("市役所前（北口）ー中央ターミナル");
    values.date = QStringLiteral("04-01-2024");
    values.time = QStringLiteral("07:05:09");
    values.route = 12;
    values.ticket = 3;
    values.row = 2;
    values.company = 0;
    DrawTicket(image, *plugin, values);
    FUZZ_CHECK(image.width() == w + Margin && image.height() == h + Margin);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = y < h ? w : 0; x < image.width(); ++x) {
            FUZZ_CHECK_SAYING(line[x] == Untouched, QStringLiteral("pixel %1,%2").arg(x).arg(y));
        }
    }
    return 0;
}
