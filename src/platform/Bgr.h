#pragma once
// Colours are stored as 0x00BBGGRR, red in the low byte.

#include <QColor>
#include <cstdint>

namespace platform {

inline QColor FromBgr(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline uint32_t ToBgr(const QColor& c) {
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}
inline constexpr uint32_t Rgb(int r, int g, int b) {
    return uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16);
}

} // namespace platform
