/*
 * Encodes a text as a barcode through the zint library and returns it as a grid of dark and light
 * modules, without drawing anything. EncodeBarcode checks the input, fills in a zint symbol, lets
 * zint encode it and unpacks the bits. Each failure returns nothing and, if the caller gave a
 * string, puts the reason in it.
 */
#include "reslib/Barcode.h"

#include <memory>
#include <zint.h>

namespace reslib::ticket {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

int ZintSymbology(Symbology s) {
    switch (s) {
    case Symbology::Nw7:
        return BARCODE_CODABAR;
    case Symbology::Itf:
        return BARCODE_C25INTER;
    case Symbology::Code39:
        return BARCODE_CODE39;
    case Symbology::Code128:
        return BARCODE_CODE128;
    case Symbology::Qr:
        return BARCODE_QRCODE;
    }
    // Reached only by a value outside the cases above.
    return BARCODE_CODE128;
}

} // namespace

std::optional<BarcodeModules> EncodeBarcode(Symbology symbology, const QByteArray& utf8, bool check,
                                            int ecc, QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (utf8.isEmpty())
        return fail(QStringLiteral("no data"));
    if (utf8.size() > MaxBarcodeBytes)
        return fail(QStringLiteral("more than %1 bytes of data").arg(MaxBarcodeBytes));

    // The deleter frees the symbol on each return below, so errtxt has to be copied before
    // leaving.
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return fail(QStringLiteral("out of memory"));
    symbol->symbology = ZintSymbology(symbology);
    symbol->input_mode = UNICODE_MODE;
    // For QR, option_1 is the error correction level. Code 128 has a check character of its own,
    // so `check` changes nothing there.
    if (symbology == Symbology::Qr)
        symbol->option_1 = ecc;
    else if (check && symbology != Symbology::Code128)
        symbol->option_2 = 1;
    const int result = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()));
    // Warnings (a QR of kanji without an ECI, say) still give a usable symbol.
    if (result >= ZINT_ERROR)
        return fail(QString::fromUtf8(symbol->errtxt));

    BarcodeModules m;
    m.rows = symbol->rows;
    m.columns = symbol->width;
    constexpr int maxRows = int(sizeof symbol->encoded_data / sizeof symbol->encoded_data[0]);
    constexpr int maxColumns = int(sizeof symbol->encoded_data[0]) * 8;
    // Keeps the loops below inside zint's fixed array, which packs eight modules into a byte.
    if (m.rows < 1 || m.columns < 1 || m.rows > maxRows || m.columns > maxColumns)
        return fail(QStringLiteral("no symbol"));
    m.dark.resize(size_t(m.rows) * size_t(m.columns));
    for (int r = 0; r < m.rows; ++r) {
        for (int c = 0; c < m.columns; ++c) {
            // One bit a module, the lowest bit first.
            const unsigned char byte = symbol->encoded_data[r][c >> 3];
            // Row by row: column 10 is bit 2 of byte 1.
            m.dark[size_t(r * m.columns + c)] = ((byte >> (c & 7)) & 1) != 0;
        }
    }
    return m;
}

} // namespace reslib::ticket
