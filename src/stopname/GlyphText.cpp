/*
 * Cuts a stop name into cells by its code page 932 bytes, then answers for each cell which face
 * and which form to draw, and for the whole name where the cells stand. The face depends on the
 * code of a unit's first character, so the units from GlyphUnits feed Cp932Code through NameFace.
 * LayoutFor needs only their number.
 */
#include "stopname/GlyphText.h"

#include "platform/Cp932.h"
#include "reslib/ResourceText.h"

#include <algorithm>

namespace stopname {
namespace {

// The bytes between the two ranges include the half-width katakana, which are single bytes.
bool isLeadByte(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

QString GothicFace() {
    return QStringLiteral("ＭＳ ゴシック");
}

QString MinchoFace() {
    return QStringLiteral("ＭＳ 明朝");
}

QStringList GlyphUnits(const QString& name) {
    const QByteArray bytes = platform::cp932::encode(name);
    const int n = int(bytes.size());
    QStringList units;
    int pos = 0;
    while (pos < n) {
        int len = 1;
        // Two bytes are taken for a full-width character or for two half-width ones. ABC gives AB
        // and C, while A before a kanji stands alone, because the next byte is a lead byte. This
        // holds only while pos is at the start of a character.
        if (pos + 1 < n && (isLeadByte(bytes[pos]) || !isLeadByte(bytes[pos + 1]))) {
            len = 2;
        }
        // MidB_ASCII counts bytes from 1, pos from 0.
        units.push_back(reslib::MidB_ASCII(name, pos + 1, len));
        pos += len;
    }
    return units;
}

int Cp932Code(const QString& unit) {
    if (unit.isEmpty()) {
        return -1;
    }
    // A surrogate pair is encoded whole, as half of one is no character.
    const qsizetype chars = unit.at(0).isHighSurrogate() && unit.size() > 1 ? 2 : 1;
    const QByteArray b = platform::cp932::encode(unit.left(chars));
    if (b.size() >= 2) {
        // The casts keep bytes above 0x7F from turning negative: あ is 0x82, 0xA0 and gives 0x82A0.
        return (static_cast<unsigned char>(b[0]) << 8) | static_cast<unsigned char>(b[1]);
    }
    return b.isEmpty() ? -1 : static_cast<unsigned char>(b[0]);
}

bool IsNonKanjiDoubleByte(int code) {
    // The lower bound shuts out single bytes and the -1 of an empty unit; 0x889F is the first
    // kanji.
    return code > 0xFF && code < 0x889F;
}

bool IsFullWidthAlphanumeric(int code) {
    // One range serves for digits, capitals and small letters, as the codes between these runs are
    // unassigned.
    return code >= 0x824F && code <= 0x829A;
}

// Half-width units are not double-byte, so in modes 2 and 3 they take the face of the kanji, and
// in mode 4 they are Mincho while full-width letters are Gothic.
QString NameFace(int16_t fontMode, const QString& unit) {
    const int code = Cp932Code(unit);
    switch (fontMode) {
    case 1:
        return MinchoFace();
    case 2:
        return IsNonKanjiDoubleByte(code) ? MinchoFace() : GothicFace();
    case 3:
        return IsNonKanjiDoubleByte(code) ? GothicFace() : MinchoFace();
    case 4:
        return IsFullWidthAlphanumeric(code) ? GothicFace() : MinchoFace();
    default:
        return GothicFace();
    }
}

QString SubstituteGlyph(const QString& unit) {
    if (unit == u"丨") {
        return QStringLiteral("ー");
    }
    if (unit == u"｜") {
        return QStringLiteral("－");
    }
    if (unit == u"↓") {
        return QStringLiteral("→");
    }
    if (unit == u"↑") {
        return QStringLiteral("←");
    }
    return unit;
}

StripLayout LayoutFor(int units, bool prefix) {
    // Up to eight cells the name is centred in the free part of the window
    // and short names are spread out; from nine cells on it scrolls.
    static constexpr StripLayout plain[] = {{0, 0, 432},    {188, 0, 432}, {135, 108, 432},
                                            {81, 108, 432}, {67, 81, 432}, {27, 81, 432},
                                            {21, 66, 432},  {18, 57, 432}, {0, 54, 432}};
    // From one unit on, no name starts before 108, the width of the two prefix cells.
    static constexpr StripLayout behindPrefix[] = {{0, 0, 432},    {242, 0, 432},  {188, 108, 432},
                                                   {162, 81, 432}, {135, 72, 432}, {135, 54, 432},
                                                   {108, 54, 432}, {108, 54, 432}, {108, 54, 432}};
    // Row 8 also serves all longer names. Two units without prefix start at 135 and 243, which
    // leaves 135 free on either side of 432.
    const int row = std::clamp(units, 0, 8);
    StripLayout layout = prefix ? behindPrefix[row] : plain[row];
    const int cells = prefix ? units + 2 : units;
    // Eight cells of 54 fill 432 exactly. Nine units, or seven behind the prefix, need 486.
    if (cells > 8) {
        layout.width = cells * CellWidth;
    }
    return layout;
}

} // namespace stopname
