#pragma once
// Characters of Japanese place names that code page 932 lacks but whose
// standard form it has: 𠮷 (the "tsuchi-yoshi" form) is written 吉, 𡈽 is
// written 土. Names written with the standard form read and sound the same.

#include <span>
#include <utility>

namespace routecsv::gtfs {

struct CharacterVariant {
    char32_t variant;
    char32_t standard;
};

// The pairs known, sorted by variant.
std::span<const CharacterVariant> Cp932Variants();

// The standard form of c, or 0 when there is none in the table.
char32_t StandardForm(char32_t c);

// Variation selectors (U+FE00-FE0F, U+E0100-E01EF) only pick a glyph of the
// character before them; code page 932 has none, the character stands alone.
inline bool IsVariationSelector(char32_t c) {
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

} // namespace routecsv::gtfs
