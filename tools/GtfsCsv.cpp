#include "GtfsCsv.h"

#include "platform/Files.h"

#include <QByteArrayView>
#include <algorithm>
#include <cstring>

namespace routecsv::gtfs {
namespace {

class MemoryBytes : public ByteSource {
public:
    explicit MemoryBytes(const QByteArray& data) : m_data(data) {}

    qint64 read(char* to, qint64 max, QString&) override {
        const qint64 n = std::min<qint64>(max, m_data.size() - m_pos);
        std::memcpy(to, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }

private:
    const QByteArray& m_data;
    qint64 m_pos = 0;
};

// Walks the stream record by record through a buffer of one chunk. Each
// field wanted is copied out; the others are only stepped over.
class Scanner {
public:
    explicit Scanner(ByteSource& source) : m_source(source) {
        m_buffer.resize(Chunk);
        // A BOM is the first three bytes, however few the first reads return.
        while (m_end < 3 && !m_done) {
            const qint64 got = m_source.read(m_buffer.data() + m_end, Chunk - m_end, m_failure);
            if (got <= 0) {
                stop(got);
            } else {
                m_end += qsizetype(got);
            }
        }
        if (m_end >= 3 && std::memcmp(m_buffer.constData(), "\xEF\xBB\xBF", 3) == 0) {
            m_pos = 3;
        }
        m_utf16 = platform::LooksLikeUtf16(QByteArrayView(m_buffer.constData(), m_end));
    }

    // The text is UTF-16, which would read as one column of stray bytes.
    bool utf16() const { return m_utf16; }

    bool atEnd() { return peek() < 0; }
    int line() const { return m_line; }
    // Why the source stopped early; empty when it did not.
    const QString& failure() const { return m_failure; }

    // Reads the next field. last tells whether it ended its record; keep
    // tells whether the caller wants its text in field, at most limit bytes.
    bool field(bool keep, QByteArray& field, bool& last, QString& why) {
        field.resize(0);
        if (peek() == '"') {
            ++m_pos;
            while (true) {
                if (!take(keep, field, true, why)) {
                    return false;
                }
                if (peek() != '"') {
                    why = QStringLiteral("a quoted field is not closed before the end of the file");
                    return false;
                }
                ++m_pos;
                if (peek() == '"') {
                    if (keep && !append(field, "\"", 1, why)) {
                        return false;
                    }
                    ++m_pos;
                    continue;
                }
                break;
            }
            const int c = peek();
            if (c >= 0 && c != ',' && c != '\n' && c != '\r') {
                why = QStringLiteral("text follows the closing quote of a field");
                return false;
            }
        } else {
            if (!take(keep, field, false, why)) {
                return false;
            }
            if (peek() == '"') {
                why = QStringLiteral("a quote inside an unquoted field (quote the whole field and "
                                     "double the quote)");
                return false;
            }
        }
        last = endField();
        return true;
    }

    // Whether the line holds nothing at all; if so it is passed over.
    bool skipBlankLine() {
        const int c = peek();
        if (c == '\n' || c == '\r') {
            endField();
            return true;
        }
        return false;
    }

private:
    static constexpr qsizetype Chunk = 1 << 20;
    static constexpr qsizetype Limit = MaxCsvFieldBytes;

    int peek() {
        if (m_pos < m_end || fill()) {
            return uchar(m_buffer[m_pos]);
        }
        return -1;
    }

    bool fill() {
        if (m_done) {
            return false;
        }
        const qint64 got = m_source.read(m_buffer.data(), Chunk, m_failure);
        if (got <= 0) {
            stop(got);
            return false;
        }
        m_pos = 0;
        m_end = qsizetype(got);
        return true;
    }

    // The source has ended, or failed when got is negative.
    void stop(qint64 got) {
        m_done = true;
        if (got < 0 && m_failure.isEmpty()) {
            m_failure = QStringLiteral("cannot read");
        }
    }

    bool append(QByteArray& field, const char* from, qsizetype n, QString& why) {
        if (field.size() + n > Limit) {
            why = QStringLiteral("a field is longer than %1 bytes").arg(Limit);
            return false;
        }
        field.append(from, n);
        return true;
    }

    // Takes bytes up to the closing quote (quoted) or to a comma, line end or
    // quote, counting the line breaks inside a quoted field.
    bool take(bool keep, QByteArray& field, bool quoted, QString& why) {
        while (m_pos < m_end || fill()) {
            const char* begin = m_buffer.constData() + m_pos;
            const char* end = m_buffer.constData() + m_end;
            const char* p = begin;
            if (quoted) {
                p = static_cast<const char*>(std::memchr(begin, '"', size_t(end - begin)));
                p = p ? p : end;
                countLines(begin, p);
                // A CR that ends the text before the quote is a line end of its own.
                if (p < end && m_carriage) {
                    ++m_line;
                    m_carriage = false;
                }
            } else {
                while (p < end && *p != ',' && *p != '\n' && *p != '\r' && *p != '"') {
                    ++p;
                }
            }
            if (keep && !append(field, begin, p - begin, why)) {
                return false;
            }
            m_pos += p - begin;
            if (p < end) {
                return true;
            }
        }
        return true;
    }

    // LF, CR LF and a lone CR are one line end each; a CR may end a chunk.
    void countLines(const char* from, const char* to) {
        for (const char* q = from; q < to; ++q) {
            if (m_carriage && *q != '\n') {
                ++m_line;
            }
            m_carriage = *q == '\r';
            if (*q == '\n') {
                ++m_line;
            }
        }
    }

    // Steps over the comma or the line end after a field; true at a record's end.
    bool endField() {
        const int c = peek();
        if (c < 0) {
            return true;
        }
        ++m_pos;
        if (c == ',') {
            return false;
        }
        if (c == '\r' && peek() == '\n') {
            ++m_pos;
        }
        ++m_line;
        return true;
    }

    ByteSource& m_source;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    bool m_utf16 = false;
    bool m_done = false;
    bool m_carriage = false;
    QString m_failure;
    int m_line = 1;
};

QString located(const QString& file, int line, const QString& why) {
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(file, QString::number(line), why)
                    : QStringLiteral("%1: %2").arg(file, why);
}

} // namespace

std::unique_ptr<ByteSource> MemorySource(const QByteArray& data) {
    return std::make_unique<MemoryBytes>(data);
}

QByteArray Kept(const QByteArray& field) {
    return QByteArray(field.constData(), field.size());
}

bool ParseCsvStream(ByteSource& source, const QString& file, std::span<const CsvColumn> columns,
                    const CsvVisitor& visit, QString& error) {
    Scanner in(source);
    QString why;
    // A source that stops early explains itself, whatever the parse made of
    // the bytes it had.
    auto fail = [&](int line, const QString& reason) {
        error =
            in.failure().isEmpty() ? located(file, line, reason) : located(file, 0, in.failure());
        return false;
    };

    // The header: which requested column each of its fields is, or -1.
    std::vector<int> slotOf;
    CsvRecord record;
    record.fields.assign(columns.size(), QByteArray());
    record.present.assign(columns.size(), false);
    if (in.utf16()) {
        return fail(0, QStringLiteral("UTF-16 text; GTFS tables are UTF-8"));
    }
    while (!in.atEnd() && in.skipBlankLine()) {
    }
    if (in.atEnd()) {
        return fail(0, QStringLiteral("the file is empty; it needs a header line"));
    }
    const int headerLine = in.line();
    QByteArray name;
    for (bool last = false; !last;) {
        if (!in.field(true, name, last, why)) {
            return fail(headerLine, why);
        }
        if (slotOf.size() == size_t(MaxCsvColumns)) {
            return fail(headerLine, QStringLiteral("more than %1 columns").arg(MaxCsvColumns));
        }
        const QByteArray trimmed = name.trimmed();
        int slot = -1;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (trimmed == columns[c].name) {
                if (record.present[c]) {
                    return fail(headerLine, QStringLiteral("the column %1 appears twice")
                                                .arg(QString::fromUtf8(trimmed)));
                }
                record.present[c] = true;
                slot = int(c);
            }
        }
        slotOf.push_back(slot);
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].required && !record.present[c]) {
            return fail(headerLine,
                        QStringLiteral("no column %1").arg(QLatin1String(columns[c].name)));
        }
    }

    QByteArray skipped;
    while (!in.atEnd()) {
        if (in.skipBlankLine()) {
            continue;
        }
        record.line = in.line();
        for (QByteArray& f : record.fields) {
            f.resize(0);
        }
        size_t index = 0;
        for (bool last = false; !last; ++index) {
            if (index == slotOf.size()) {
                return fail(record.line,
                            QStringLiteral("more fields than the header's %1").arg(slotOf.size()));
            }
            const int slot = slotOf[index];
            QByteArray& target = slot >= 0 ? record.fields[size_t(slot)] : skipped;
            if (!in.field(slot >= 0, target, last, why)) {
                if (slot >= 0 && target.size() > 0 && why.startsWith(u"a field is longer")) {
                    why = QStringLiteral("the field %1 is longer than %2 bytes")
                              .arg(QLatin1String(columns[size_t(slot)].name))
                              .arg(MaxCsvFieldBytes);
                }
                return fail(record.line, why);
            }
            if (slot >= 0 && !QByteArrayView(target).isValidUtf8()) {
                return fail(record.line, QStringLiteral("the field %1 is not valid UTF-8")
                                             .arg(QLatin1String(columns[size_t(slot)].name)));
            }
        }
        if (!in.failure().isEmpty()) {
            return fail(0, QString());
        }
        if (!visit(record, why)) {
            error = located(file, record.line, why);
            return false;
        }
    }
    if (!in.failure().isEmpty()) {
        return fail(0, QString());
    }
    return true;
}

bool ParseCsvTable(const QByteArray& data, const QString& file, std::span<const CsvColumn> columns,
                   const CsvVisitor& visit, QString& error) {
    const std::unique_ptr<ByteSource> source = MemorySource(data);
    return ParseCsvStream(*source, file, columns, visit, error);
}

} // namespace routecsv::gtfs
