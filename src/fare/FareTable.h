#pragma once
// One route's fares, stop by stop.

#include <QString>
#include <array>
#include <cstdint>

inline constexpr int FareColumnCount = 150;
inline constexpr int FareTableRows = 301;

// One stop of a route in running order.
struct FareRow {
    QString StopName;
    int16_t TicketNumber = 0;
    // Data columns 1 to 150; element 0 is unused. Columns 1 to 24 are the
    // fares of the 24 fare frames; -1 marks a cell the digits draw by their
    // zero mode.
    std::array<int16_t, FareColumnCount + 1> Fares{};

    bool operator==(const FareRow&) const = default;
};

struct FareData {
    // Rows 1 to 301; element 0 is unused.
    std::array<FareRow, FareTableRows + 1> FareTable{};
    // Rows of the loaded route (0 before the first load).
    int16_t RowCount = 0;
    // 0-based index of the row shown: FareTable[RowCursor + 1].
    int16_t RowCursor = 0;
};
