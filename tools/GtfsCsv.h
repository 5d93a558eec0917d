#pragma once
// The comma-separated tables of a transit feed: UTF-8 with or without a BOM,
// a header line naming the columns, fields quoted with double quotes where
// they hold commas, quotes or line breaks ("" is one quote inside them).

#include <QByteArray>
#include <QString>
#include <functional>
#include <span>
#include <vector>

namespace routecsv::gtfs {

// More columns than any table of the format has; a header past it is refused.
inline constexpr int MaxCsvColumns = 1000;

// A column a reader asks for, by its header name.
struct CsvColumn {
    const char* name;
    bool required;
};

// One record: the fields of the columns asked for, in the order they were
// asked for. An optional column the header lacks, and a field that a short
// record leaves out, read as empty.
struct CsvRecord {
    int line = 0; // where the record starts, 1 is the header
    std::vector<QByteArray> fields;
    // Whether the header has column i of the request.
    std::vector<bool> present;
};

// Sees each record; returns false and says why to stop the parse.
using CsvVisitor = std::function<bool(const CsvRecord&, QString& why)>;

// Parses a whole table named file (for the messages). Columns are found by
// their header names in any order; the others are skipped unread. The fields
// asked for must be valid UTF-8. Blank lines are skipped. On failure error
// reads "file:line: why" ("file: why" when no line is to blame).
bool ParseCsvTable(const QByteArray& data, const QString& file, std::span<const CsvColumn> columns,
                   const CsvVisitor& visit, QString& error);

} // namespace routecsv::gtfs
