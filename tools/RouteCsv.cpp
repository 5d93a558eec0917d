/*
 * Turns CSV text into route file bytes and route file bytes back into CSV, refusing what either
 * form cannot carry. On the way in, ParseCsv cuts the text into lines, splitFields cuts a line
 * into fields, and parseRow checks the name and numbers before BuildRouteFile serializes the rows.
 * On the way out, ReadRouteFile walks the records and gathers warnings, and ToCsv prints the rows.
 * The functions share no state: results go out through reference parameters, and a false return
 * comes with a message. The first fault ends the work.
 */
#include "RouteCsv.h"

#include "NameCharacters.h"

#include "fare/RouteFile.h"
#include "platform/BinaryIo.h"
#include "platform/Cp932.h"
#include "platform/CsvLine.h"

#include <QStringView>
#include <algorithm>
#include <limits>

namespace routecsv {
namespace {

// ReadRouteFile looks for this in a decoded name, to tell bytes that are not text at all from
// characters that merely change their code.
constexpr char16_t Replacement = 0xFFFD;

// Splits one line (without its line end) into fields. A quoted field does not
// run on to the next line: stop names hold no line breaks.
bool splitFields(const QString& line, QStringList& fields, QString& why) {
    platform::CsvRules rules;
    rules.quoteOnlyWhole = true;
    rules.maxFields = MaxCsvFields;
    const platform::CsvFault fault = platform::SplitCsvLine(line, fields, rules);
    // The messages count on fields holding just those finished before the fault, so the faulty one
    // is the next: with two done, it is field 3.
    const qsizetype field = fields.size() + 1;
    switch (fault) {
    case platform::CsvFault::None:
        return true;
    case platform::CsvFault::NotClosed:
        why = QStringLiteral("field %1: the quoted field is not closed").arg(field);
        break;
    case platform::CsvFault::TextAfterQuote:
        why = QStringLiteral("field %1: text follows the closing quote").arg(field);
        break;
    case platform::CsvFault::QuoteInBareField:
        why = QStringLiteral("field %1: a quote inside an unquoted field "
                             "(quote the whole field and double the quote)")
                  .arg(field);
        break;
    // The limit belongs to the whole line, so this message gives the permitted total instead of a
    // field number.
    case platform::CsvFault::TooManyFields:
        why = QStringLiteral("more than %1 fields (stop name, ticket number and %2 columns)")
                  .arg(MaxCsvFields)
                  .arg(FareColumnCount);
        break;
    }
    return false;
}

// A signed 16-bit integer in plain decimal, spaces around it allowed.
bool parseInt16(const QString& field, int16_t& value, QString& why) {
    // value is written only on success. The trimmed text is what gets parsed, while the "not an
    // integer" messages quote the field as it stood.
    const QString text = field.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Catches an empty field and also a lone sign: for "-", i is already 1 and so is the size.
    if (i >= text.size()) {
        why = QStringLiteral("\"%1\" is not an integer").arg(field);
        return false;
    }
    long long v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            why = QStringLiteral("\"%1\" is not an integer").arg(field);
            return false;
        }
        // Capped so that long digit strings cannot overflow; still out of range.
        v = std::min(v * 10 + (c - u'0'), 1000000LL);
    }
    if (negative) {
        v = -v;
    }
    // Tested after the sign is applied, because "-32768" gathers 32768, which fits only once it is
    // negated. A long digit string arrives here as 1000000 or -1000000 and is refused.
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()) {
        why = QStringLiteral("%1 is outside -32768..32767").arg(text);
        return false;
    }
    value = int16_t(v);
    return true;
}

// The name must survive the trip into code page 932 unchanged in meaning:
// the encoder would quietly turn a missing character into '?'.
bool checkName(const QString& name, QString& why) {
    const bool writable = ForEachCharacter(name, [&](char32_t c, const QString& ch) {
        if (IsControl(c)) {
            why = QStringLiteral("the stop name holds the control character %1").arg(CodePoint(c));
            return false;
        }
        // Characters are tested singly because in the encoded whole name a '?' put in for a
        // missing character looks just like one the name really holds.
        if (!InCodePage932(ch, c)) {
            why =
                QStringLiteral("the stop name holds \"%1\" (%2), which code page 932 does not have")
                    .arg(ch, CodePoint(c));
            return false;
        }
        return true;
    });
    if (!writable) {
        return false;
    }
    // The limit counts encoded bytes, since the record stores the name's length in two bytes. A
    // name of 40000 two-byte characters needs 80000 and is refused.
    const qsizetype size = platform::cp932::encode(name).size();
    if (size > 0xFFFF) {
        why = QStringLiteral("the stop name needs %1 bytes; a route file holds at most 65535")
                  .arg(size);
        return false;
    }
    return true;
}

// Needs at least one field. On failure row may be partly filled, so the caller has to drop it, as
// ParseCsv does.
bool parseRow(const QStringList& fields, FareRow& row, QString& why) {
    if (!checkName(fields[0], why)) {
        return false;
    }
    row.StopName = fields[0];
    if (fields.size() < 2 || fields[1].trimmed().isEmpty()) {
        why = QStringLiteral("no ticket number after the stop name");
        return false;
    }
    if (!parseInt16(fields[1], row.TicketNumber, why)) {
        why = QStringLiteral("ticket number: ") + why;
        return false;
    }
    // The name and ticket number come first, so field index f is column f - 1: index 2 fills
    // column 1, and a full line's last index, 151, fills column 150. Fares[0] is not written here,
    // and columns past the line's last field keep what a new FareRow holds.
    for (qsizetype f = 2; f < fields.size(); ++f) {
        const int column = int(f - 1);
        int16_t v = 0;
        // A blank field skips the parse and leaves v at 0, so an empty column is stored as zero,
        // not reported.
        if (!fields[f].trimmed().isEmpty() && !parseInt16(fields[f], v, why)) {
            why = QStringLiteral("column %1 (field %2): ").arg(column).arg(f + 1) + why;
            return false;
        }
        row.Fares[size_t(column)] = v;
    }
    return true;
}

// An empty line counts as blank too, which lets ParseCsv pass over the empty piece that follows
// the text's final newline. A full-width space does not count.
bool isBlank(const QString& line) {
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

QString hexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// In code page 932 these bytes start a two-byte character. The gap from 0xA0 to 0xDF holds the
// half-width katakana, which take one byte each.
bool isLeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Code page 932 has characters under two codes (the NEC and IBM rows); the
// encoder writes one of them, so a name read from other bytes comes back
// different after dump and build. Lists each such character.
QStringList changedOnTheWayBack(const QByteArray& raw) {
    QStringList changes;
    for (qsizetype i = 0; i < raw.size();) {
        // A lead byte at the very end has no partner and is handled as a single byte, so the walk
        // stays inside raw.
        const qsizetype len = isLeadByte(uint8_t(raw[i])) && i + 1 < raw.size() ? 2 : 1;
        const QByteArray code = raw.mid(i, len);
        const QString ch = platform::cp932::decode(code);
        const QByteArray back = platform::cp932::encode(ch);
        // Comparing bytes rather than text is what shows the change, as both codes decode to the
        // same character. A character that occurs twice is listed twice, in the order of the name.
        if (back != code) {
            changes.append(
                QStringLiteral("%1 (%2) becomes %3").arg(hexBytes(code), ch, hexBytes(back)));
        }
        i += len;
    }
    return changes;
}

} // namespace

// On failure rows may still hold the rows before the faulty line, so callers must go by the return
// value.
bool ParseCsv(const QByteArray& text, std::vector<FareRow>& rows, Problem& problem) {
    rows.clear();
    QByteArray body = text;
    // Removed before the lines are cut, so that the first line is checked and parsed without it.
    if (body.startsWith("\xEF\xBB\xBF")) {
        body.remove(0, 3);
    }
    // Cutting undecoded bytes is sound because no multi-byte UTF-8 character contains the byte
    // 0x0A. The cut ignores quotes, so a quoted field cannot span lines.
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const int lineNo = int(l + 1);
        QByteArray raw = lines[l];
        if (raw.endsWith('\r')) {
            raw.chop(1);
        }
        // Measured in bytes after the carriage return is gone, and before decoding, so an overlong
        // line costs no conversion.
        if (raw.size() > MaxCsvLineBytes) {
            problem = {lineNo,
                       QStringLiteral("the line is longer than %1 bytes").arg(MaxCsvLineBytes)};
            return false;
        }
        const QString line = QString::fromUtf8(raw);
        // Invalid sequences decode to U+FFFD and do not come back as the same bytes.
        if (line.toUtf8() != raw) {
            problem = {lineNo, QStringLiteral("the line is not valid UTF-8")};
            return false;
        }
        if (isBlank(line)) {
            continue;
        }
        // Comes after the blank-line test, so blank lines may follow a full table. They still
        // count in lineNo, which keeps the number equal to the line in the text.
        if (rows.size() == size_t(FareTableRows)) {
            problem = {lineNo, QStringLiteral("more than %1 rows").arg(FareTableRows)};
            return false;
        }
        QStringList fields;
        QString why;
        FareRow row;
        if (!splitFields(line, fields, why) || !parseRow(fields, row, why)) {
            problem = {lineNo, why};
            return false;
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        problem = {0, QStringLiteral("no rows")};
        return false;
    }
    return true;
}

bool BuildRouteFile(const QByteArray& csv, QByteArray& routeFile, Problem& problem,
                    std::vector<FareRow>* rows) {
    // Parsing into a local vector leaves the caller's rows untouched unless both parsing and
    // serializing succeed.
    std::vector<FareRow> parsed;
    if (!ParseCsv(csv, parsed, problem)) {
        return false;
    }
    if (!RouteFile::Serialize(parsed, routeFile)) {
        problem = {0, QStringLiteral("the rows cannot be written as a route file")};
        return false;
    }
    if (rows) {
        *rows = std::move(parsed);
    }
    return true;
}

bool ReadRouteFile(const QByteArray& data, std::vector<FareRow>& rows, QString& error,
                   QStringList* warnings) {
    // Every failure below leaves rows empty. Warnings are added to whatever the list already
    // holds, and those given before a failure stay in it.
    rows.clear();
    auto warn = [&](const QString& w) {
        if (warnings) {
            warnings->append(w);
        }
    };
    if (data.size() < 2) {
        error = QStringLiteral("%1 bytes: too short to hold the row count").arg(data.size());
        return false;
    }
    platform::BinaryReader in(data);
    const int16_t n = in.readI16();
    // The count is signed, so a stored 0xFFFF reads as -1 and is refused here, before it can reach
    // the reserve below.
    if (n < 1 || n > FareTableRows) {
        error = QStringLiteral("the row count is %1; a route file holds 1 to %2 rows")
                    .arg(n)
                    .arg(FareTableRows);
        return false;
    }
    rows.reserve(size_t(n));
    for (int r = 1; r <= n; ++r) {
        // Kept because both the diagnosis of a failed read and the check of the raw name bytes go
        // back to where the record began.
        const qsizetype start = in.pos();
        FareRow row;
        if (!RouteFile::ReadRecord(in, row)) {
            rows.clear();
            const qsizetype left = data.size() - start;
            if (left < 2) {
                error = QStringLiteral("row %1 of %2: the file ends before the row").arg(r).arg(n);
                return false;
            }
            // The length is read again from the data, low byte first, to find which part was cut
            // short. The casts keep a byte such as 0x80 from turning negative. With bytes 05 00
            // and four bytes left, the name wants 5 but only 2 follow, so the name is blamed.
            const int nameLength = uint8_t(data[start]) | (uint8_t(data[start + 1]) << 8);
            if (nameLength > left - 2) {
                error = QStringLiteral("row %1 of %2: the stop name length %3 runs past the end "
                                       "of the file (%4 bytes follow)")
                            .arg(r)
                            .arg(n)
                            .arg(nameLength)
                            .arg(left - 2);
            } else {
                error = QStringLiteral("row %1 of %2: the file ends inside the ticket number "
                                       "and columns")
                            .arg(r)
                            .arg(n);
            }
            return false;
        }
        // An error rather than a warning, because ParseCsv would cut the row in two at a newline,
        // even inside quotes.
        if (row.StopName.contains(u'\n') || row.StopName.contains(u'\r')) {
            rows.clear();
            error = QStringLiteral("row %1: the stop name holds a line break, which the CSV "
                                   "form cannot carry")
                        .arg(r);
            return false;
        }
        if (row.StopName.contains(QChar(Replacement))) {
            warn(QStringLiteral("row %1: the stop name holds bytes that are not code page 932 "
                                "text (shown as U+FFFD)")
                     .arg(r));
        } else {
            // The record is the name's count, the name, the ticket number and the columns.
            const qsizetype nameLength = in.pos() - start - (2 + 2 + 2 * FareColumnCount);
            // With 150 columns the fixed part is 2 + 2 + 300 = 304 bytes, so a record of 314 bytes
            // has a 10-byte name, starting just after its two-byte count.
            const QByteArray raw = data.mid(start + 2, nameLength);
            const QStringList changes = changedOnTheWayBack(raw);
            if (!changes.isEmpty()) {
                warn(QStringLiteral(
                         "row %1: building the CSV again changes the stop name's bytes: %2")
                         .arg(r)
                         .arg(changes.join(QStringLiteral(", "))));
            }
        }
        // Only a warning here, but checkName refuses such a name when the CSV is built again.
        // Control characters are single UTF-16 units, so no surrogate pairs need joining.
        if (std::any_of(row.StopName.begin(), row.StopName.end(),
                        [](QChar c) { return IsControl(c.unicode()); })) {
            warn(QStringLiteral("row %1: the stop name holds control characters").arg(r));
        }
        rows.push_back(std::move(row));
    }
    if (!in.atEnd()) {
        warn(QStringLiteral("%1 bytes after the last row are ignored").arg(in.remaining()));
    }
    return true;
}

QByteArray ToCsv(const std::vector<FareRow>& rows) {
    // Finds the highest column in use over all rows. Each scan runs down from the top and stops at
    // last, so it can only raise it: if one row ends at column 3 and the next at 5, last goes from
    // 3 to 5. When all columns are zero it stays 0, and lines hold just the name and ticket
    // number.
    int last = 0;
    for (const FareRow& row : rows) {
        for (int k = FareColumnCount; k > last; --k) {
            if (row.Fares[size_t(k)] != 0) {
                last = k;
                break;
            }
        }
    }
    QByteArray out;
    for (const FareRow& row : rows) {
        out += platform::CsvField(row.StopName).toUtf8();
        out += ',';
        out += QByteArray::number(row.TicketNumber);
        for (int k = 1; k <= last; ++k) {
            out += ',';
            out += QByteArray::number(row.Fares[size_t(k)]);
        }
        out += '\n';
    }
    return out;
}

} // namespace routecsv
