/*
 * Converts fare rows to and from the bytes of a route file; ReadRecord and WriteRecord must handle
 * name, ticket number and columns in the same order, since nothing in the bytes marks a field.
 */
#include "fare/RouteFile.h"

#include <limits>

namespace RouteFile {

qsizetype MaxBytes(int rows) {
    constexpr qsizetype fixedPart = 2 + 2 + 2 * FareColumnCount;
    // For one row this is 2 + (304 + 65535) = 65841 bytes.
    return 2 + qsizetype(rows) * (fixedPart + 0xFFFF);
}

bool ReadRecord(platform::BinaryReader& in, FareRow& row) {
    row.StopName = in.readText();
    row.TicketNumber = in.readI16();
    for (int k = 1; k <= FareColumnCount; ++k) {
        row.Fares[size_t(k)] = in.readI16();
    }
    return !in.overrun();
}

bool WriteRecord(platform::BinaryWriter& out, const FareRow& row) {
    if (!out.writeText(row.StopName)) {
        return false;
    }
    out.writeI16(row.TicketNumber);
    for (int k = 1; k <= FareColumnCount; ++k) {
        out.writeI16(row.Fares[size_t(k)]);
    }
    return true;
}

bool Serialize(const std::vector<FareRow>& rows, QByteArray& out) {
    if (rows.size() > size_t(std::numeric_limits<int16_t>::max())) {
        return false;
    }
    platform::BinaryWriter w;
    w.writeI16(int16_t(rows.size()));
    for (const FareRow& r : rows) {
        if (!WriteRecord(w, r)) {
            return false;
        }
    }
    // Assigned only after every row is written, so a failure leaves out unchanged.
    out = w.data();
    return true;
}

} // namespace RouteFile
