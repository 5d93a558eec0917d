#pragma once
// Where the console's fold-out pane puts the ticket preview, in twips, and
// the room it leaves a ticket: from the picture's corner to the open
// window's right edge across (a window manager's frame takes a few pixels
// of that width), and down to the company list below it. A larger ticket is
// drawn whole but shown cut at that room. The plug-in tool warns of one.

namespace reslib {

inline constexpr int PreviewLeftTwips = 5415;
inline constexpr int PreviewTopTwips = 390;
inline constexpr int PaneOpenWidthTwips = 9000;
inline constexpr int PaneClosedWidthTwips = 5385;
inline constexpr int CompanyListTopTwips = 2160;

inline constexpr int PreviewRoomWidth = (PaneOpenWidthTwips - PreviewLeftTwips) / 15;
inline constexpr int PreviewRoomHeight = (CompanyListTopTwips - PreviewTopTwips) / 15;

} // namespace reslib
