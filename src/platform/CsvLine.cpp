#include "platform/CsvLine.h"

namespace platform {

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
        if (rules.maxFields > 0 && fields.size() > rules.maxFields) {
            return CsvFault::TooManyFields;
        }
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

} // namespace platform
