/*
 * Parses a whole comma-separated table and shows the caller the columns it asked for, one record
 * at a time. ParseCsvTable first reads the header and builds a map from each field's position to a
 * requested column, then uses that map for every later record. Scanner does the work on the bytes:
 * it holds the position and the line count, and each call to field consumes one field and the
 * separator after it. One record object is reused throughout, so a visitor must copy what it wants
 * to keep. The first error ends the parse, and records visited before it are not taken back.
 */
#include "GtfsCsv.h"

#include <QByteArrayView>

namespace routecsv::gtfs {
namespace {

// Walks the bytes record by record. Each field is handed out as a view into
// the data, or into a scratch buffer when quotes had to be undone.
class Scanner {
public:
    // The data is held by reference and must outlive the scanner. A byte order mark is stepped
    // over, or it would become part of the first column's name.
    explicit Scanner(const QByteArray& data) : m_data(data) {
        if (m_data.startsWith("\xEF\xBB\xBF")) {
            m_pos = 3;
        }
    }

    bool atEnd() const { return m_pos >= m_data.size(); }
    int line() const { return m_line; }

    // Reads the next field. last tells whether it ended its record; keep
    // tells whether the caller wants its text in field.
    bool field(bool keep, QByteArray& field, bool& last, QString& why) {
        // Emptying with resize(0), not clear(), lets the buffer keep its memory from one record to
        // the next.
        field.resize(0);
        const qsizetype n = m_data.size();
        if (m_pos < n && m_data[m_pos] == '"') {
            ++m_pos;
            // Each pass takes the text up to the next quote. A second quote right behind it stands
            // for one literal quote and the loop goes on; otherwise the field is closed. For
            // \"a\"\"b\" the passes append a, then a quote, then b.
            while (true) {
                const qsizetype quote = m_data.indexOf('"', m_pos);
                if (quote < 0) {
                    why = QStringLiteral("a quoted field is not closed before the end of the file");
                    return false;
                }
                // Line breaks inside quotes never reach endField, so they are counted here to keep
                // later line numbers right.
                countLines(m_pos, quote);
                if (keep) {
                    field.append(m_data.constData() + m_pos, quote - m_pos);
                }
                m_pos = quote + 1;
                if (m_pos < n && m_data[m_pos] == '"') {
                    if (keep) {
                        field.append('"');
                    }
                    ++m_pos;
                    continue;
                }
                break;
            }
            // Only a separator, a line end or the end of the data may follow the closing quote;
            // even a space is refused.
            if (m_pos < n && m_data[m_pos] != ',' && m_data[m_pos] != '\n' &&
                m_data[m_pos] != '\r') {
                why = QStringLiteral("text follows the closing quote of a field");
                return false;
            }
        } else {
            qsizetype end = m_pos;
            while (end < n && m_data[end] != ',' && m_data[end] != '\n' && m_data[end] != '\r') {
                if (m_data[end] == '"') {
                    why = QStringLiteral("a quote inside an unquoted field (quote the whole field "
                                         "and double the quote)");
                    return false;
                }
                ++end;
            }
            if (keep) {
                field.append(m_data.constData() + m_pos, end - m_pos);
            }
            m_pos = end;
        }
        // Both branches leave m_pos on the separator or at the end of the data. After a comma that
        // ends the file the caller asks for one more field, gets it empty, and last then becomes
        // true.
        last = endField();
        return true;
    }

    // Whether the line holds nothing at all; if so it is passed over.
    bool skipBlankLine() {
        if (m_pos < m_data.size() && (m_data[m_pos] == '\n' || m_data[m_pos] == '\r')) {
            endField();
            return true;
        }
        return false;
    }

private:
    // Steps over the comma or the line end after a field; true at a record's end.
    bool endField() {
        const qsizetype n = m_data.size();
        if (m_pos >= n) {
            return true;
        }
        if (m_data[m_pos] == ',') {
            ++m_pos;
            return false;
        }
        // CR LF is stepped over as one line end, and a lone CR or LF also ends the record, so the
        // line count goes up by one in each case.
        if (m_data[m_pos] == '\r') {
            ++m_pos;
            if (m_pos < n && m_data[m_pos] == '\n') {
                ++m_pos;
            }
        } else {
            ++m_pos;
        }
        ++m_line;
        return true;
    }

    void countLines(qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const char c = m_data[i];
            // A CR counts only when no LF follows it, so CR LF adds one line, through its LF.
            if (c == '\n' || (c == '\r' && (i + 1 >= to || m_data[i + 1] != '\n'))) {
                ++m_line;
            }
        }
    }

    const QByteArray& m_data;
    qsizetype m_pos = 0;
    int m_line = 1;
};

QString located(const QString& file, int line, const QString& why) {
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(why)
                    : QStringLiteral("%1: %2").arg(file, why);
}

} // namespace

bool ParseCsvTable(const QByteArray& data, const QString& file, std::span<const CsvColumn> columns,
                   const CsvVisitor& visit, QString& error) {
    Scanner in(data);
    QString why;

    // The header: which requested column each of its fields is, or -1.
    std::vector<int> slotOf;
    // present is filled from the header and then stays as it is; only the fields change from
    // record to record.
    CsvRecord record;
    record.fields.assign(columns.size(), QByteArray());
    record.present.assign(columns.size(), false);
    while (!in.atEnd() && in.skipBlankLine()) {
    }
    if (in.atEnd()) {
        error = located(file, 0, QStringLiteral("the file is empty; it needs a header line"));
        return false;
    }
    const int headerLine = in.line();
    for (bool last = false; !last;) {
        QByteArray name;
        if (!in.field(true, name, last, why)) {
            error = located(file, headerLine, why);
            return false;
        }
        // Tested after the field is read but before it is stored: 1000 columns pass and the 1001st
        // is refused.
        if (slotOf.size() == size_t(MaxCsvColumns)) {
            error = located(file, headerLine,
                            QStringLiteral("more than %1 columns").arg(MaxCsvColumns));
            return false;
        }
        // Header names are trimmed, so \"stop_id \" still matches. Values in the records keep
        // their spaces.
        name = name.trimmed();
        int slot = -1;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (name == columns[c].name) {
                if (record.present[c]) {
                    error = located(
                        file, headerLine,
                        QStringLiteral("the column %1 appears twice").arg(QString::fromUtf8(name)));
                    return false;
                }
                record.present[c] = true;
                slot = int(c);
            }
        }
        // Unwanted columns get a -1 too, as the map must have one entry for each header field to
        // stay in step with the records. Asking for b and a of the header a,x,b gives 1, -1, 0.
        slotOf.push_back(slot);
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].required && !record.present[c]) {
            error = located(file, headerLine,
                            QStringLiteral("no column %1").arg(QLatin1String(columns[c].name)));
            return false;
        }
    }

    QByteArray skipped;
    while (!in.atEnd()) {
        if (in.skipBlankLine()) {
            continue;
        }
        record.line = in.line();
        // Emptied before each record, or a short record would show the values of the one before
        // it. Under the header a,b,c the record 1,2 leaves c empty.
        for (QByteArray& f : record.fields) {
            f.resize(0);
        }
        size_t index = 0;
        for (bool last = false; !last; ++index) {
            // Tested before slotOf is indexed, so a record with too many fields fails here and
            // never reads past the map.
            if (index == slotOf.size()) {
                error =
                    located(file, record.line,
                            QStringLiteral("more fields than the header's %1").arg(slotOf.size()));
                return false;
            }
            const int slot = slotOf[index];
            QByteArray& target = slot >= 0 ? record.fields[size_t(slot)] : skipped;
            if (!in.field(slot >= 0, target, last, why)) {
                error = located(file, record.line, why);
                return false;
            }
            // Checked for wanted columns alone, so bad bytes in a column nobody asked for do not
            // stop the import.
            if (slot >= 0 && !QByteArrayView(target).isValidUtf8()) {
                error = located(file, record.line,
                                QStringLiteral("the field %1 is not valid UTF-8")
                                    .arg(QLatin1String(columns[size_t(slot)].name)));
                return false;
            }
        }
        // The visitor's reason is given the line where the record starts, even if a quoted field
        // runs over several lines.
        if (!visit(record, why)) {
            error = located(file, record.line, why);
            return false;
        }
    }
    return true;
}

} // namespace routecsv::gtfs
