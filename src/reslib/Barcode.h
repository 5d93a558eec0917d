#pragma once
// Barcode symbols for the tickets, encoded by zint. The host draws the
// modules itself, so a symbol lands on whole pixels of the ticket.

#include "reslib/TicketPluginFile.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace reslib::ticket {

// Data longer than this is refused before it reaches the encoder.
inline constexpr int MaxBarcodeBytes = 256;

struct BarcodeModules {
    int rows = 0;
    int columns = 0;
    std::vector<bool> dark; // row by row

    bool at(int row, int column) const { return dark[size_t(row * columns + column)]; }
    // Linear symbols have one row of bars drawn to the full height.
    bool linear() const { return rows == 1; }
};

// The symbol for UTF-8 data, or nullopt with the encoder's reason in *error.
// check asks NW-7, ITF and Code 39 for their optional check character; ecc
// is the QR error correction level 1 (L) to 4 (H).
std::optional<BarcodeModules> EncodeBarcode(Symbology symbology, const QByteArray& utf8, bool check,
                                            int ecc, QString* error = nullptr);

} // namespace reslib::ticket
