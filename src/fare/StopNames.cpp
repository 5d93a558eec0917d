/*
 * Checks, stores and looks up stop names by written form and language, and brings language tags
 * and comma lists into one spelling. LoadStopNames hands the bytes of each file to addFile, which
 * has the CSV lines judged by NameLineProblem and stores the accepted ones through add.
 * CanonicalLanguage ties the parts together: addFile stores names under its spelling and nameIn
 * compares languages exactly, so a lookup needs that same spelling. The order of the files
 * matters, because the first name given for a stop and language stays.
 */
#include "fare/StopNames.h"

#include "platform/AppInfo.h"
#include "platform/CsvLine.h"
#include "platform/Files.h"

#include <QStringDecoder>

namespace fare {

const QStringList& DisplayLanguages() {
    static const QStringList languages = {QStringLiteral("ja"), QStringLiteral("en"),
                                          QStringLiteral("zh-Hans"), QStringLiteral("zh-TW"),
                                          QStringLiteral("ko")};
    return languages;
}

QString NextPrefix(const QString& language) {
    if (language == u"en") {
        return QStringLiteral("Next");
    }
    if (language == u"zh-Hans" || language == u"zh-TW") {
        return QStringLiteral("下一站");
    }
    if (language == u"ko") {
        return QStringLiteral("다음");
    }
    return QStringLiteral("次は");
}

// Splits the tag at its hyphens and recases each part by position and length: the first as
// language, a later one of four characters as script, of two as region, others in lower case. So "
// ZH-hans" becomes "zh-Hans" and "zh-tw" becomes "zh-TW". One bad part makes the whole result
// empty.
QString CanonicalLanguage(const QString& tag) {
    const QStringList parts = tag.trimmed().split(QLatin1Char('-'));
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // An empty tag splits into one empty part and a doubled hyphen leaves one in the middle,
        // so both are refused here.
        if (part.isEmpty() || part.size() > 8) {
            return {};
        }
        for (const QChar c : part) {
            if (c.unicode() >= 0x80 || !c.isLetterOrNumber()) {
                return {};
            }
        }
        if (i == 0) {
            if (part.size() < 2 || part.size() > 3) {
                return {};
            }
            out << part.toLower();
        } else if (part.size() == 4) {
            out << part.left(1).toUpper() + part.mid(1).toLower();
        } else if (part.size() == 2) {
            out << part.toUpper();
        } else {
            out << part.toLower();
        }
    }
    return out.join(QLatin1Char('-'));
}

QStringList ParseLanguageList(const QString& list, QString* why) {
    QStringList languages;
    for (const QString& given : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString tag = CanonicalLanguage(given);
        // All or nothing: one unknown tag discards the languages collected so far. The split drops
        // empty pieces, so "ja,,en" passes, but a piece made of spaces is kept and refused here.
        if (!DisplayLanguages().contains(tag)) {
            if (why) {
                *why = QStringLiteral("\"%1\" is not one of %2")
                           .arg(given.trimmed(), DisplayLanguages().join(QLatin1Char(',')));
            }
            return {};
        }
        if (!languages.contains(tag)) {
            languages << tag;
        }
    }
    if (languages.isEmpty() && why) {
        *why = QStringLiteral("no language");
    }
    return languages;
}

QString NameLineProblem(const QString& written, const QString& language, const QString& name) {
    const QString tag = CanonicalLanguage(language);
    if (written.isEmpty()) {
        return QStringLiteral("no written form");
    }
    if (written.size() > MaxNameChars) {
        return QStringLiteral("a written form longer than %1 characters").arg(MaxNameChars);
    }
    if (tag.isEmpty()) {
        return QStringLiteral("\"%1\" is not a language tag").arg(language);
    }
    // nameIn answers "ja" without consulting the table, so a name stored under it could not be
    // found. The hyphen in the prefix keeps other tags that merely begin with these two letters
    // out of this case.
    if (tag == u"ja" || tag.startsWith(u"ja-")) {
        return QStringLiteral("Japanese is the written form itself, and readings go in "
                              "readings.csv");
    }
    if (name.isEmpty()) {
        return QStringLiteral("no name for \"%1\"").arg(written);
    }
    if (name.size() > MaxNameChars) {
        return QStringLiteral("a name longer than %1 characters").arg(MaxNameChars);
    }
    // Line breaks and tabs count as control characters too, so an accepted name stays on one line.
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            return QStringLiteral("a control character in the name of \"%1\"").arg(written);
        }
    }
    return {};
}

// Checks nothing itself: a language that is no tag comes out as an empty field, which
// NameLineProblem refuses on reading. The language goes unquoted because a canonical tag holds
// just letters, digits and hyphens.
QByteArray NameLine(const QString& written, const QString& language, const QString& name) {
    return (platform::CsvField(written) + u',' + CanonicalLanguage(language) + u',' +
            platform::CsvField(name))
               .toUtf8() +
           '\n';
}

// The language becomes the key exactly as given, so callers pass the canonical spelling.
void StopNameTable::add(const QString& written, const QString& language, const QString& name) {
    QHash<QString, QString>& names = m_names[written];
    if (!names.contains(language)) {
        names.insert(language, name);
    }
}

QString StopNameTable::nameIn(const QString& written, const QString& language) const {
    if (language == u"ja") {
        return written;
    }
    // constFind leaves the table unchanged for an unknown stop, where operator[] in add creates an
    // entry.
    const auto stop = m_names.constFind(written);
    return stop == m_names.cend() ? QString() : stop->value(language);
}

void StopNameTable::addFile(const QByteArray& bytes, const QString& name, QStringList* problems) {
    const platform::CsvTable table{3, QStringLiteral("more than three fields"),
                                   QStringLiteral("not written form, language and name")};
    platform::ReadCsvTable(
        bytes, table, name, MaxNamedBadNameLines,
        [&](const QStringList& fields) {
            // The returned text is the verdict on the line: empty once the name is stored, else
            // the reason to report.
            const QString why = NameLineProblem(fields[0], fields[1], fields[2]);
            if (why.isEmpty()) {
                add(fields[0], CanonicalLanguage(fields[1]), fields[2]);
            }
            return why;
        },
        problems);
}

QStringList NamesFileCandidates(const QString& fareFolder) {
    return platform::UserFileCandidates(fareFolder, NamesFileName);
}

StopNameTable LoadStopNames(const QStringList& files, QStringList* problems) {
    StopNameTable table;
    platform::ReadEachSmallFile(files, MaxNamesFileBytes, problems,
                                [&](const QByteArray& bytes, const QString& file) {
                                    table.addFile(bytes, file, problems);
                                });
    return table;
}

} // namespace fare
