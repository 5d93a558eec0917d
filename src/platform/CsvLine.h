#pragma once
// One line of comma-separated fields, as the small text files beside the
// route files write them: a field in double quotes may hold commas, and a
// doubled quote inside it stands for one quote. A quoted field ends on its
// line, since none of these files holds a line break inside a field.

#include <QByteArrayView>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace platform {

// Where the readers differ in what they accept.
struct CsvRules {
    // Spaces may stand around a quoted field, and an unquoted one is trimmed.
    bool spacesAroundQuotes = false;
    // A quote inside an unquoted field is a fault rather than a character.
    bool quoteOnlyWhole = false;
    // The line is refused once it holds more fields than this; 0 for no bound.
    qsizetype maxFields = 0;
};

enum class CsvFault {
    None,
    NotClosed,        // a quoted field runs to the end of the line
    TextAfterQuote,   // something other than a comma follows a closing quote
    QuoteInBareField, // only with quoteOnlyWhole
    TooManyFields,    // only with maxFields
};

// Splits line (without its line end) into fields. A comma at the end starts
// one more, empty field. On a fault, fields holds those read before the
// faulty one (for TooManyFields, one more than the bound).
CsvFault SplitCsvLine(QStringView line, QStringList& fields, const CsvRules& rules = {});

// text as one field of a line: quoted, with its quotes doubled, where it
// holds a comma or a quote, where a line starting with it would read as a
// comment (#), or where it starts or ends with a space, which readers that
// trim their fields keep only inside quotes.
QString CsvField(const QString& text);

// The shape of a small UTF-8 table of such lines, as the readings and the
// names files are: the faults of a line that has too many or too few fields.
struct CsvTable {
    qsizetype fields;
    QString tooMany;
    QString tooFew;
};

// Reads text as such a table: a byte-order mark, blank lines and # comments
// are skipped, fields may have spaces around their quotes. take gets each
// line's fields and returns why it refuses the line, or an empty text. The
// first maxNamed bad lines are named in problems ("name:line: why") and the
// rest counted in one more, so that a file of nothing but bad lines costs no
// more than its own size to report.
void ReadCsvTable(QByteArrayView text, const CsvTable& table, const QString& name, int maxNamed,
                  const std::function<QString(const QStringList&)>& take, QStringList* problems);

} // namespace platform
