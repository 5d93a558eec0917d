#pragma once
// Readings: written forms that the synthesiser's dictionary misreads, with the
// kana to say in their place. A few are built in; the user adds their own in
// readings.csv files (UTF-8, "written,reading" a line, # comments).

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace speech {

inline const QString ReadingsFileName = QStringLiteral("readings.csv");
// A readings file is a list of names, far below this.
inline constexpr qint64 MaxReadingsFileBytes = qint64(4) << 20;
// Bad lines named for one file; the rest are counted.
inline constexpr int MaxNamedBadLines = 20;
// Longer written forms are refused, which keeps every replacement quick.
inline constexpr qsizetype MaxWrittenChars = 100;

// The form in which the voice says a reading as it is spelt, or empty, with
// why, when it is no reading: kana (hiragana, katakana, half-width katakana)
// with Latin letters and digits, which the voice spells out, and punctuation,
// brackets and spaces. Kana become katakana, since the dictionary takes a
// hiragana は or へ for a particle (ワ, エ); a katakana ハ or ヘ is taken for one
// too after a word it knows, so the kana before each is written in hiragana,
// which ends the word there. Punctuation inside becomes one pause (・), and is
// dropped at either end. Full-width letters and digits become plain ones, which the voice
// reads alike. Applying it twice changes nothing.
QString VoiceReading(const QString& reading, QString* why = nullptr);

// Only forms that are right wherever they match: a name read wrongly in one
// place and rightly in another belongs in a user's file.
const std::vector<std::pair<QString, QString>>& BuiltInReadings();

class ReadingTable {
public:
    // The built-in readings only.
    ReadingTable();

    // Adds the lines of one readings file, named `name` in the problems. A
    // written form given before (by an earlier file) keeps its reading; any
    // file's reading wins over the built-in one. A bad line is described in
    // problems ("name:line: why") and skipped; past MaxNamedBadLines, one
    // more problem counts the rest.
    void addFile(const QByteArray& bytes, const QString& name, QStringList* problems);

    // Replaces each written form by its reading, left to right, the longest
    // form that matches at a place first.
    QString apply(const QString& text) const;

    // The reading for exactly this written form, in the voice's form, or empty.
    QString readingOf(const QString& written) const;

    // Adds one reading, already in the voice's form, unless a file gave the
    // written form one before.
    void add(const QString& written, const QString& said);

private:
    QHash<QString, QString> m_user;
    QHash<QString, QString> m_builtIn;
    qsizetype m_longest = 0;
};

// Where readings.csv is looked for, in order: the fare folder (the current
// folder when empty, as for the route files), beside the executable, then the user's configuration folder
// (${XDG_CONFIG_HOME:-~/.config}/kobrela). A folder named twice comes once.
QStringList ReadingsFileCandidates(const QString& fareFolder);

// The built-in readings with every file of the list that exists and can be
// read, in order. Files that cannot be read and bad lines are described in
// problems.
ReadingTable LoadReadings(const QStringList& files, QStringList* problems);

} // namespace speech
