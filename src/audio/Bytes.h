#pragma once
// Integers of both byte orders, read from the bytes of a sound file.

#include <cstdint>

namespace audio::bytes {

inline uint16_t U16le(const char* p) {
    return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
}
inline uint32_t U32le(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}
inline uint16_t U16be(const char* p) {
    return uint16_t(uint8_t(p[1]) | uint8_t(p[0]) << 8);
}
inline uint32_t U32be(const char* p) {
    return uint32_t(uint8_t(p[3])) | uint32_t(uint8_t(p[2])) << 8 | uint32_t(uint8_t(p[1])) << 16 |
           uint32_t(uint8_t(p[0])) << 24;
}

} // namespace audio::bytes
