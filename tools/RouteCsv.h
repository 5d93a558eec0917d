#pragma once
// Route fare files (*.hy3) to and from an editable CSV form: UTF-8, one stop
// a line, stop name, ticket number, then the data columns.

#include "fare/FareTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <iosfwd>
#include <vector>

namespace routecsv {

// What went wrong and on which line (1-based; 0 when no single line is to blame).
struct Problem {
    int line = 0;
    QString message;
};

// Fields of one CSV row: name, ticket number and 150 columns at most.
inline constexpr int MaxCsvFields = 2 + FareColumnCount;

// What a CSV route may hold. The longest line that can be valid (a quoted
// name of 65535 half-width katakana, three UTF-8 bytes each, and 150 columns
// of "-32768") needs about 193 KiB, so 301 of them fit the file bound.
inline constexpr qsizetype MaxCsvLineBytes = 256 * 1024;
inline constexpr qsizetype MaxCsvBytes = 64 * 1024 * 1024;

// The rows of a CSV text. An optional UTF-8 BOM, blank lines and CRLF line
// ends are accepted; missing or empty data columns are 0. A line longer than
// MaxCsvLineBytes is refused.
bool ParseCsv(const QByteArray& text, std::vector<FareRow>& rows, Problem& problem);

// A CSV text straight to the bytes of a route file; rows, when given, takes
// the rows parsed.
bool BuildRouteFile(const QByteArray& csv, QByteArray& routeFile, Problem& problem,
                    std::vector<FareRow>* rows = nullptr);

// The rows of a route file, checked as the program's loader checks them.
// Warnings name what the loader would pass over silently.
bool ReadRouteFile(const QByteArray& data, std::vector<FareRow>& rows, QString& error,
                   QStringList* warnings = nullptr);

// The CSV form of rows. Every line carries the same number of columns: up to
// the last column that is non-zero in any row.
QByteArray ToCsv(const std::vector<FareRow>& rows);

// What the panel cannot show of rows as it is laid out by default: every
// stop and ticket number whose fare has more than three digits, and ticket
// numbers above the 24 frames. Empty when it shows everything.
QStringList PanelWarnings(const std::vector<FareRow>& rows);

// The command line without the program name. Returns the exit code: 0 done,
// 1 bad input or a file that cannot be read or written, 2 bad arguments.
int Run(const QStringList& args, std::ostream& out, std::ostream& err);

} // namespace routecsv
