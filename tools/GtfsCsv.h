#pragma once
// The comma-separated tables of a transit feed: UTF-8 with or without a BOM,
// a header line naming the columns, fields quoted with double quotes where
// they hold commas, quotes or line breaks ("" is one quote inside them).
// Tables are read as streams: only the record being looked at is held.

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace routecsv::gtfs {

// More columns than any table of the format has; a header past it is refused.
inline constexpr int MaxCsvColumns = 1000;
// The longest field a reader keeps. Names, ids and readings are far shorter;
// the bound keeps one record's cost small whatever the table holds.
inline constexpr qsizetype MaxCsvFieldBytes = 1024 * 1024;

// Where a table's bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to max bytes into to; 0 at the end; -1 with why set on a failure.
    virtual qint64 read(char* to, qint64 max, QString& why) = 0;
};

// The bytes held in data, which must outlive the source.
std::unique_ptr<ByteSource> MemorySource(const QByteArray& data);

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

// Parses a table named file (for the messages). Columns are found by their
// header names in any order; the others are skipped unread. The fields asked
// for must be valid UTF-8. Blank lines are skipped. On failure error reads
// "file:line: why" ("file: why" when no line is to blame).
bool ParseCsvStream(ByteSource& in, const QString& file, std::span<const CsvColumn> columns,
                    const CsvVisitor& visit, QString& error);

// The same for a table held whole.
bool ParseCsvTable(const QByteArray& data, const QString& file, std::span<const CsvColumn> columns,
                   const CsvVisitor& visit, QString& error);

// Ids kept in the standard containers: their growth reports a failed
// allocation as an exception, where the toolkit's hash ends the program.
struct IdHash {
    size_t operator()(const QByteArray& id) const noexcept { return qHash(id); }
};
template <typename T> using IdMap = std::unordered_map<QByteArray, T, IdHash>;
using IdSet = std::unordered_set<QByteArray, IdHash>;

// A field as a kept copy of its own, no larger than its text: fields handed
// to a visitor share a buffer sized for the longest field seen.
QByteArray Kept(const QByteArray& field);

} // namespace routecsv::gtfs
