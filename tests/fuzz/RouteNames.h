#pragma once
// The raw name bytes of each row of a route file whose layout has already
// been checked, and whether a name is one the CSV form can carry.

#include "fare/FareTable.h"
#include "platform/BinaryIo.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <vector>

namespace fuzzing {

inline std::vector<QByteArray> RawNames(const QByteArray& routeFile) {
    platform::BinaryReader in(routeFile);
    const int n = in.readI16();
    std::vector<QByteArray> names;
    for (int r = 0; r < n && !in.overrun(); ++r) {
        names.push_back(in.readTextBytes());
        in.readBytes(2 + 2 * FareColumnCount);
    }
    return names;
}

// No control character and nothing that failed to decode.
inline bool CsvCanCarry(const QString& name) {
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F || c.unicode() == 0xFFFD;
    });
}

inline bool SameNumbers(const FareRow& a, const FareRow& b) {
    return a.TicketNumber == b.TicketNumber && a.Fares == b.Fares;
}

} // namespace fuzzing
