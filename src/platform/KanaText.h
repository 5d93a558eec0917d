#pragma once

#include <QString>

namespace platform {

// Hiragana or katakana, full or half width, with the long vowel and the
// iteration marks: what a reading the voice is given may hold. Empty text
// is not a reading.
bool IsKanaReading(const QString& text);

} // namespace platform
