#pragma once
// Code page 932 text (Microsoft's Shift_JIS table, "windows-31j"). Files and the
// byte-wise helpers count and cut text by these bytes.

#include <QByteArray>
#include <QString>

namespace platform::cp932 {

// Characters outside the code page become '?', as the platform's own
// conversion does. The JIS forms of the characters that Microsoft's table maps
// elsewhere (U+301C wave dash, U+2212 minus, U+2016 double bar, ...) are taken
// as their code page 932 counterparts.
QByteArray encode(const QString& text);

// Bytes that form no character decode to U+FFFD.
QString decode(const QByteArray& bytes);

// The length of the text in code page 932 bytes.
int byteLength(const QString& text);

// The stretch of count bytes from the 1-based byte position start, decoded
// again. A start before 1 counts from 1; a stretch past the end stops there.
QByteArray midBytesRaw(const QByteArray& bytes, int start, int count);
QString midBytes(const QString& text, int start, int count);

} // namespace platform::cp932
