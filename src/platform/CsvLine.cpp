/*
 * Cuts comma-separated text into fields and writes a field back so that it survives that cutting.
 * ReadCsvTable takes the bytes of a table line by line, decodes and trims each line, passes it
 * through SplitCsvLine, and hands the fields to the caller's take only when their number fits. A
 * bad line is reported and reading goes on with the next.
 */
#include "platform/CsvLine.h"

#include <QStringDecoder>

namespace platform {

// A single index walks the line, one pass of the outer loop for each field. The line a,"b,c",
// gives a, then b,c, then an empty field; an empty line gives one empty field.
CsvFault SplitCsvLine(QStringView line, QStringList& fields, const CsvRules& rules) {
    fields.clear();
    const qsizetype n = line.size();
    qsizetype i = 0;
    const auto skipSpaces = [&] {
        while (rules.spacesAroundQuotes && i < n && line[i].isSpace()) {
            ++i;
        }
    };
    while (true) {
        QString field;
        skipSpaces();
        if (i < n && line[i] == u'"') {
            ++i;
            while (true) {
                if (i >= n) {
                    return CsvFault::NotClosed;
                }
                // Inside quotes, two quotes in a row add one and reading goes on; a lone one
                // closes the field. So "a""b" reads as a"b.
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            skipSpaces();
            if (i < n && line[i] != u',') {
                return CsvFault::TextAfterQuote;
            }
        } else {
            const qsizetype comma = line.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            const QStringView bare = line.sliced(i, end - i);
            if (rules.quoteOnlyWhole && bare.contains(u'"')) {
                return CsvFault::QuoteInBareField;
            }
            field = (rules.spacesAroundQuotes ? bare.trimmed() : bare).toString();
            i = end;
        }
        fields.append(field);
        // Checked after the append, so the extra field is already in the list, and the rest of the
        // line is not split.
        if (rules.maxFields > 0 && fields.size() > rules.maxFields) {
            return CsvFault::TooManyFields;
        }
        // A field that stops at a comma leaves i below n, even when that comma is the last
        // character. The step past it then makes i equal n, and one more pass adds the empty last
        // field.
        if (i >= n) {
            return CsvFault::None;
        }
        ++i; // the comma
    }
}

QString CsvField(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!text.contains(u',') && !text.contains(u'"') && !trimmed.startsWith(u'#') &&
        trimmed.size() == text.size()) {
        return text;
    }
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

void ReadCsvTable(QByteArrayView text, const CsvTable& table, const QString& name, int maxNamed,
                  const std::function<QString(const QStringList&)>& take, QStringList* problems) {
    int bad = 0;
    const auto problem = [&](int line, const QString& why) {
        // The count goes up only when problems is given, and goes on past maxNamed for the summary
        // at the end.
        if (problems && ++bad <= maxNamed) {
            *problems << QStringLiteral("%1:%2: %3").arg(name, QString::number(line), why);
        }
    };
    if (text.startsWith("\xEF\xBB\xBF")) {
        text = text.sliced(3);
    }
    CsvRules rules;
    rules.spacesAroundQuotes = true;
    rules.maxFields = table.fields;
    QStringList fields;
    int number = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            end = text.size();
        }
        const QByteArrayView raw = text.sliced(start, end - start);
        start = end + 1;
        ++number;

        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Trimming also takes off the carriage return of a CRLF line end.
        const QString line = QString(utf8.decode(raw)).trimmed();
        if (utf8.hasError()) {
            problem(number, QStringLiteral("not UTF-8 text"));
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const CsvFault fault = SplitCsvLine(line, fields, rules);
        if (fault == CsvFault::TooManyFields) {
            problem(number, table.tooMany);
        } else if (fault != CsvFault::None) {
            // Text after a closing quote is reported in these words too. QuoteInBareField cannot
            // occur here, as quoteOnlyWhole stays off.
            problem(number, QStringLiteral("a quote that is not closed"));
        } else if (fields.size() < table.fields) {
            problem(number, table.tooFew);
        } else if (const QString why = take(fields); !why.isEmpty()) {
            problem(number, why);
        }
    }
    // With maxNamed 3 and five bad lines, three are named and this line counts the other 2.
    if (problems && bad > maxNamed) {
        const int more = bad - maxNamed;
        *problems << QStringLiteral("%1: %2 more bad line%3 not named")
                         .arg(name, QString::number(more),
                              more == 1 ? QLatin1String("") : QLatin1String("s"));
    }
}

} // namespace platform
