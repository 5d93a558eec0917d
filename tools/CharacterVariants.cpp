#include "CharacterVariants.h"

#include <algorithm>
#include <array>

namespace routecsv::gtfs {
namespace {

// Forms met in the names of stops, towns and rivers, each with the form of
// the national standard that code page 932 holds.
constexpr std::array<CharacterVariant, 19> Variants{{
    {U'㟢', U'崎'}, // 山㟢
    {U'俱', U'倶'}, // 俱知安
    {U'剝', U'剥'},
    {U'卽', U'即'},
    {U'塡', U'填'},
    {U'槗', U'橋'},
    {U'硏', U'研'},
    {U'蔣', U'蒋'},
    {U'頰', U'頬'},
    {U'顚', U'顛'},
    {U'鷗', U'鴎'}, // 鷗町
    {U'𠀋', U'丈'},
    {U'𠝏', U'剣'},
    {U'𠮟', U'叱'},
    {U'𠮷', U'吉'}, // 𠮷田, 𠮷野
    {U'𡈽', U'土'}, // 𡈽浦
    {U'𡋽', U'塚'},
    {U'𣘺', U'橋'}, // 𣘺本
    {U'𦚰', U'脇'}, // 𦚰田
}};

} // namespace

std::span<const CharacterVariant> Cp932Variants() {
    return Variants;
}

char32_t StandardForm(char32_t c) {
    const auto it = std::lower_bound(
        Variants.begin(), Variants.end(), c,
        [](const CharacterVariant& v, char32_t key) { return v.variant < key; });
    return it != Variants.end() && it->variant == c ? it->standard : 0;
}

} // namespace routecsv::gtfs
