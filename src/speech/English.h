#pragma once
// The English line said after a Japanese announcement that names a stop:
// "The next stop is …", "This is the last stop, …", "This bus is bound
// for …", with each stop's English name, or else its reading in Latin
// letters.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace speech {

// A reading in kana (hiragana, katakana or both) in Latin letters by ICU's
// transliterators, each word with a capital: ホンマチイッチョウメ as
// "Honmachiitchoume", しんかわ・ばし as "Shinkawa Bashi". Long vowels lose
// their marks, which the English voice does not read. Empty when nothing in
// it is kana, or when it holds what is not (kanji).
QString RomanisedReading(const QString& reading);

// One part of an English line: words, or a stop whose name the voice still
// has to find (its written form; the announcer reads it and romanises that).
struct EnglishPart {
    QString text;
    QString unnamed;
};

struct EnglishLine {
    std::vector<EnglishPart> parts;
    bool isEmpty() const { return parts.empty(); }
    // The line with the unnamed stops as given by nameOf, in order.
    QString text(const std::function<QString(const QString& written)>& nameOf = {}) const;
};

// The English line for the Japanese text of an announcement, one sentence for
// each sentence of it that names a stop ("次は、…です", "次は、終点、…です",
// "終点、…です", "このバスは、…行きです"), empty when none does. nameOf gives a
// stop's English name by its written form, or empty when it has none.
EnglishLine EnglishLineFor(const QString& japanese,
                           const std::function<QString(const QString& written)>& nameOf);

} // namespace speech
