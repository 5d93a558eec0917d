/*
 * Turns integers and counted texts into bytes, lowest byte first, and back. The reader does not
 * step past its data: a short read takes what remains and sets a flag that stays set, so a caller
 * can read a whole record and check overrun() once at the end.
 */
#include "platform/BinaryIo.h"

#include "platform/Cp932.h"

namespace platform {

uint16_t BinaryReader::readU16() {
    uint16_t v = 0;
    for (int i = 0; i < 2; ++i) {
        if (atEnd()) {
            m_overrun = true;
            // Keeps the bytes already read: a lone 0x34 gives 0x0034.
            return v;
        }
        v = uint16_t(v | (uint16_t(byteAt(m_pos++)) << (8 * i)));
    }
    return v;
}

uint32_t BinaryReader::readU32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (atEnd()) {
            m_overrun = true;
            return v;
        }
        v |= uint32_t(byteAt(m_pos++)) << (8 * i);
    }
    return v;
}

uint64_t BinaryReader::readU64() {
    // Read in its own statement because the operands of | have no fixed order, and the low half
    // comes first.
    const uint64_t low = readU32();
    return low | (uint64_t(readU32()) << 32);
}

void BinaryReader::skip(qsizetype n) {
    // A negative count is ignored, so the position never moves back.
    if (n <= 0) {
        return;
    }
    if (n > remaining()) {
        m_overrun = true;
        n = remaining();
    }
    m_pos += n;
}

QByteArray BinaryReader::readBytes(qsizetype n) {
    if (n <= 0) {
        return {};
    }
    if (n > remaining()) {
        m_overrun = true;
        n = remaining();
    }
    QByteArray out = m_data.mid(m_pos, n);
    m_pos += n;
    return out;
}

QByteArray BinaryReader::readTextBytes() {
    const uint16_t n = readU16();
    return readBytes(n);
}

QString BinaryReader::readText() {
    return cp932::decode(readTextBytes());
}

void BinaryWriter::writeU16(uint16_t v) {
    m_data.append(char(v & 0xFF));
    m_data.append(char(v >> 8));
}

void BinaryWriter::writeU32(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        m_data.append(char((v >> (8 * i)) & 0xFF));
    }
}

void BinaryWriter::writeU64(uint64_t v) {
    writeU32(uint32_t(v));
    writeU32(uint32_t(v >> 32));
}

bool BinaryWriter::writeTextBytes(const QByteArray& bytes) {
    // Checked before the count is written, so a refusal leaves no partial text.
    if (bytes.size() > 0xFFFF) {
        return false;
    }
    writeU16(uint16_t(bytes.size()));
    m_data.append(bytes);
    return true;
}

bool BinaryWriter::writeText(const QString& text) {
    return writeTextBytes(cp932::encode(text));
}

} // namespace platform
