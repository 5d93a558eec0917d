#pragma once
// Where the panel's controls stand on its face, in twips. The window places
// its controls by these, and the built-in picture is drawn around them.

namespace PanelLayout {

// The fare digits stand in three rows of eight, numbered left to right and
// top to bottom; each ticket-number label stands directly above its digit.
inline constexpr int DigitLeft[8] = {525, 1461, 2397, 3333, 4269, 5205, 6141, 7080};
inline constexpr int DigitTop[3] = {1815, 2580, 3360};
inline constexpr int DigitWidth = 855;
inline constexpr int DigitHeight = 435;

inline constexpr int LabelTop[3] = {1545, 2310, 3090};
inline constexpr int LabelLeft[3][8] = {
    {562, 1498, 2434, 3370, 4306, 5242, 6178, 7117},
    {555, 1500, 2430, 3375, 4305, 5235, 6180, 7110},
    {562, 1498, 2434, 3370, 4306, 5242, 6178, 7117},
};
inline constexpr int LabelWidth = 780;
inline constexpr int LabelHeight = 240;

inline constexpr int StripLeft = 1200;
inline constexpr int StripTop = 277;
inline constexpr int StripWidth = 6480;
inline constexpr int StripHeight = 840;

} // namespace PanelLayout
