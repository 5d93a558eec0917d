#include "platform/KanaText.h"

#include <algorithm>

namespace platform {
namespace {

bool IsKana(char16_t c) {
    return (c >= 0x3041 && c <= 0x3096) || // hiragana
           c == 0x309D || c == 0x309E ||   // ゝ ゞ
           (c >= 0x30A1 && c <= 0x30FA) || // katakana
           (c >= 0x30FC && c <= 0x30FE) || // ー ヽ ヾ
           (c >= 0xFF66 && c <= 0xFF9F);   // half-width katakana and its marks
}

} // namespace

bool IsKanaReading(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return IsKana(c.unicode()); });
}

} // namespace platform
