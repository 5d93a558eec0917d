#pragma once
// The layout of a route fare file (*.hy3): a signed 16-bit row count, then
// per row a 16-bit name byte count, the code page 932 name, the 16-bit ticket
// number and 150 signed 16-bit columns. Little-endian, no header.

#include "fare/FareTable.h"
#include "platform/BinaryIo.h"

#include <QByteArray>
#include <vector>

namespace RouteFile {

// Largest number of bytes a file of N rows can use.
qsizetype MaxBytes(int rows);

// Reads one row record; false when the data end before the record does.
bool ReadRecord(platform::BinaryReader& in, FareRow& row);

// Writes one row record; false when the name needs more than 65535 bytes.
bool WriteRecord(platform::BinaryWriter& out, const FareRow& row);

// A whole file of these rows; false when a row cannot be written or the
// count does not fit its 16 bits. How many rows a route may have is the
// loader's business.
bool Serialize(const std::vector<FareRow>& rows, QByteArray& out);

} // namespace RouteFile
