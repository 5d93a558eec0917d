#pragma once
// Where a top-level window stands: always its frame's top-left corner, in the
// screens' logical pixels, so that a place read and a place applied mean the
// same thing with and without a window manager, and windows are kept where
// the operator can see them.

#include <QPoint>
#include <QRect>
#include <QList>
#include <QSize>
#include <functional>

class QWidget;

namespace platform {

// The window's frame in screen coordinates (the window itself where it has
// no frame, or none is known yet).
QRect FrameRect(const QWidget* window);

// When the window manager has not framed the window yet, runs `then` once it
// has, when the size of its frame is first known; never where no frame
// comes, nor when the frame is known already. A later call with the same key
// replaces the one waiting.
void AgainWhenFramed(QWidget* window, const char* key, std::function<void()> then);

// Moves the window so that its frame's top-left corner lands at `frameTopLeft`,
// also while the window manager has not framed it yet.
void PlaceFrame(QWidget* window, QPoint frameTopLeft);

// Makes the window `width` wide, frame included (as far as the frame is
// known), keeping its place.
void SetFrameWidth(QWidget* window, int width);

// Moves the window so that its frame stands wholly inside `area` as near as
// it can to `frameTopLeft` (a window larger than the area keeps its top-left
// corner inside), and again once the window manager has framed it, when the
// frame's size is first known.
void PlaceInside(QWidget* window, QRect area, QPoint frameTopLeft);

// True when more than half of `frame` lies off every screen's available area.
bool MostlyOffScreens(const QRect& frame);

// The available area of the screen nearest to `frame`.
QRect NearestAvailableArea(const QRect& frame);

// Places the window's frame at `frameTopLeft`; a place that would leave it
// mostly off every screen is brought wholly onto the nearest one. The place
// it stands at already changes nothing, not even a PlaceInside that waits
// for the frame.
void PlaceOnScreens(QWidget* window, QPoint frameTopLeft);

// A place as it is stored: the frame's top-left corner in the device pixels
// of the screen it is on, so that a window keeps its spot on the screen
// whatever the scale of the run that reads the place back.
QPoint StoredPlace(const QWidget* window);

// PlaceOnScreens at a stored place; a window whose frame would reach past
// the right or bottom edge of the screen its corner stands on (it has grown
// with the scale) is brought wholly onto that screen.
void PlaceAtStored(QWidget* window, QPoint storedPlace);

// Where a frame of `frame` size stands wholly inside `area` covering none of
// `others`: beside one of them (above, below, left or right, at either end,
// `gap` apart), the first such spot in that order that is clear; where none
// is, the spot that covers least of them.
QPoint ClearSpot(QSize frame, const QRect& area, const QList<QRect>& others, int gap);

} // namespace platform
