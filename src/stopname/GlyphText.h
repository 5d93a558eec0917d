#pragma once
// How a stop name is cut into cells, where the cells stand on the strip, and
// which face draws each cell.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace stopname {

inline constexpr int CellWidth = 54;

// The design's face names; the font substitution maps them onto installed faces.
QString GothicFace();
QString MinchoFace();

// The name cut into glyph units of at most two code page 932 bytes: one
// full-width character, or up to two half-width ones. A half-width character
// followed by a full-width one takes a cell alone, so no character is ever
// split between two cells.
QStringList GlyphUnits(const QString& name);

// Code page 932 code of the unit's first character: lead byte * 256 + trail
// byte for a double-byte character, the byte itself otherwise; -1 when empty.
int Cp932Code(const QString& unit);
// Punctuation, symbols, kana, full-width Latin and the like (below the kanji).
bool IsNonKanjiDoubleByte(int code);
// Full-width 0-9, A-Z and a-z.
bool IsFullWidthAlphanumeric(int code);

// The face of a name's unit by the control's FontMode.
QString NameFace(int16_t fontMode, const QString& unit);

// Vertical strokes and arrows have no place on a one-line strip; they are
// shown in their horizontal forms.
QString SubstituteGlyph(const QString& unit);

struct StripLayout {
    int start = 0;
    int pitch = 0;
    int width = 432;
};
// Where the units stand, and how wide the strip is, for a name of the given
// number of units, with or without the two prefix cells.
StripLayout LayoutFor(int units, bool prefix);

} // namespace stopname
