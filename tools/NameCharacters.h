#pragma once
// Walking a stop name character by character, as the route file's code page
// 932 sees it: both the CSV reader and the feed import check every character
// a name holds before it is written.

#include "platform/Cp932.h"

#include <QChar>
#include <QString>
#include <QStringView>

namespace routecsv {

// "U+20BB7": how messages name a character.
inline QString CodePoint(char32_t c) {
    return QStringLiteral("U+") +
           QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// Characters no display can show.
inline bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

// Whether code page 932 has the character: its encoder turns one it lacks
// into '?' without a word.
inline bool InCodePage932(const QString& ch, char32_t c) {
    const QByteArray bytes = platform::cp932::encode(ch);
    return !bytes.isEmpty() && (bytes != "?" || c == u'?');
}

// Hands see each character of text (a surrogate pair is one) as its code
// point and its text, until see returns false; returns whether it never did.
template <typename See> bool ForEachCharacter(QStringView text, See see) {
    for (qsizetype i = 0; i < text.size();) {
        qsizetype len = 1;
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            len = 2;
        }
        const QString ch = text.mid(i, len).toString();
        i += len;
        if (!see(c, ch)) {
            return false;
        }
    }
    return true;
}

} // namespace routecsv
