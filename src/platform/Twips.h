#pragma once
// Layout is given in twips (1440 per inch); the windows draw in pixels at 96 dpi.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace platform {

inline constexpr int TwipsPerPixel = 15;

inline int Px(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / TwipsPerPixel));
}
inline int Tw(double pixels) {
    return static_cast<int>(std::lround(pixels * TwipsPerPixel));
}

inline QRect TwipsRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}
inline QSize TwipsSize(int width, int height) {
    return {Px(width), Px(height)};
}
inline QPoint TwipsPoint(int left, int top) {
    return {Px(left), Px(top)};
}

} // namespace platform
