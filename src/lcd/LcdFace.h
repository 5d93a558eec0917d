#pragma once
// The face of a full-colour LCD fare display, drawn from the display model:
// a header with the route, where it goes and the clock, the next stop's
// name large with its reading above it, and a grid of the 24 ticket numbers
// with their fares. It lays itself out by the size it is given (16:9, or a
// wide 32:9 panel beside the grid) and draws with the painter's device
// pixels, so that a window, a video frame and a test draw the same face.

#include "display/DisplayModel.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>

class QPainter;

namespace lcd {

// What the view adds to the model for the next stop: its reading, and the
// language its name is shown in now ("ja", "en", ...) with that name.
struct NextStop {
    QString reading;
    QString language = QStringLiteral("ja");
    QString name;
};

// Where each part stands on a face of `size`.
struct Layout {
    bool wide = false;
    QRectF header, route, destination, company, clock;
    QRectF nextLabel, reading, name;
    // Cells of frames 1 to 24 (element 0 unused): the ticket number's band and the fare's.
    std::array<QRectF, 25> number{}, fare{};
};
Layout LayoutFor(const QSizeF& size);

// The colours of the face, each text on its background at least 4.5:1.
namespace colors {
inline const QColor Background{0x0A, 0x14, 0x28};
inline const QColor Header{0x16, 0x2C, 0x52};
inline const QColor RouteBox{0xF5, 0xA0, 0x00};
inline const QColor NextBox{0xFF, 0xD2, 0x3F};
inline const QColor FareBox{0x1B, 0x2B, 0x4C};
inline const QColor Text{0xFF, 0xFF, 0xFF};
inline const QColor Reading{0xC8, 0xD6, 0xEE};
} // namespace colors

// The contrast ratio of two colours (1 to 21), by their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);
// Black or white, whichever reads better on `back` (never below 4.5:1).
QColor ReadableOn(const QColor& back);

// A fare as such displays write it: digits grouped by commas ("1,200"), or
// the frame's text as it stands; empty where the frame shows nothing (zero
// by its digits' zero mode, a blank frame). A lamp test lights every digit.
QString FareText(const display::Frame& frame, const settings::DigitFormat& format, int positions);

// How bright the face is: in full by day; dimmed once the backlight is on,
// as a vehicle's displays dim when its lamps are lit at night.
double Brightness(settings::Backlight backlight);

// Draws the face of the model on a face of `size` at the painter's origin.
void Paint(QPainter& p, const QSizeF& size, const display::DisplayModel& model, const NextStop& next);

} // namespace lcd
