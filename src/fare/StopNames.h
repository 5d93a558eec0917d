#pragma once
// Stop names in other languages than Japanese: the strip shows them in turn
// and the English announcement says them. A names file (UTF-8,
// "written form,language,name" a line, # comments) is the user's to edit; the
// GTFS import writes the feed's translations into one.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace fare {

inline const QString NamesFileName = QStringLiteral("names.csv");
// A names file is a list of stops, far below this.
inline constexpr qint64 MaxNamesFileBytes = qint64(4) << 20;
// Bad lines named for one file; the rest are counted.
inline constexpr int MaxNamedBadNameLines = 20;
// Longer written forms and names are refused.
inline constexpr qsizetype MaxNameChars = 100;

// The languages the strip can show, in the order they are usually shown.
const QStringList& DisplayLanguages();
// The words before the name on the strip in a language ("次は", "Next").
QString NextPrefix(const QString& language);

// The tag in its usual spelling (language in lower case, script in title
// case, region in upper case: "zh-Hans", "zh-TW"), or empty where it is no
// language tag.
QString CanonicalLanguage(const QString& tag);
// The tags of a list such as "ja,en,zh-Hans,zh-TW,ko", each once; why names
// the first one that is not a language the strip shows.
QStringList ParseLanguageList(const QString& list, QString* why = nullptr);

class StopNameTable {
public:
    // Adds the lines of one names file, named `name` in the problems. A stop
    // and language given before (by an earlier file) keep their name. A bad
    // line is described in problems ("name:line: why") and skipped; past
    // MaxNamedBadNameLines, one more problem counts the rest.
    void addFile(const QByteArray& bytes, const QString& name, QStringList* problems);
    // Adds one name unless the stop has one in that language already.
    void add(const QString& written, const QString& language, const QString& name);

    // The name of the stop written `written` in the language: the written
    // form itself for Japanese, else the name given, or empty.
    QString nameIn(const QString& written, const QString& language) const;
    bool isEmpty() const { return m_names.isEmpty(); }

private:
    QHash<QString, QHash<QString, QString>> m_names;
};

// Where names files are looked for, in order, as for the readings: the fare
// folder (the current folder when empty), beside the executable, then the
// user's configuration folder. A folder named twice comes once.
QStringList NamesFileCandidates(const QString& fareFolder);
// Every file of the list that exists and can be read, in order; files that
// cannot be read and bad lines are described in problems.
StopNameTable LoadStopNames(const QStringList& files, QStringList* problems);

// Why a names file would refuse the line, or empty when it takes it.
QString NameLineProblem(const QString& written, const QString& language, const QString& name);
// One line of a names file, with its line end.
QByteArray NameLine(const QString& written, const QString& language, const QString& name);

} // namespace fare
