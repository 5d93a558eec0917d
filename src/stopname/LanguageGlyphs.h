#pragma once
// Names in other languages than Japanese on the strip: Latin, Hangul and
// Chinese drawn from the Noto CJK faces in the strip's 18 rows of dots, as
// one run of text rather than cell by cell, since Latin letters are of many
// widths.

#include <QImage>
#include <QString>

namespace stopname {

inline constexpr int CellDots = 18;
// Dots between the prefix ("Next") and the name.
inline constexpr int PrefixGapDots = 6;

// The Noto CJK face with the regional forms of the language's glyphs.
QString LanguageFace(const QString& language);

// text as dots: an image CellDots high, one pixel a dot, black where a dot is
// lit and white elsewhere, as wide as the text. The same text always gives the
// same dots, whatever the screen's scale.
QImage LanguageDots(const QString& text, const QString& language, bool bold);

} // namespace stopname
