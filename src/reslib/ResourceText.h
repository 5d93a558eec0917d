#pragma once
// The companion library's entry points that need no window: byte-wise text
// in code page 932 and the operating system's name.

#include <QString>

namespace reslib {

// Length of the text in code page 932 bytes.
int LenB_ASCII(const QString& text);
// count code page 932 bytes of the text from the 1-based byte position start.
QString MidB_ASCII(const QString& text, int start, int count);
// A text naming the operating system.
QString GetOsInfo();

} // namespace reslib
