#pragma once
// The one reader and writer of the program's binary files: little-endian
// 16-, 32- and 64-bit integers, raw bytes, and texts held as a 16-bit byte
// count followed by that many code page 932 bytes.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>

namespace platform {

class BinaryReader {
public:
    explicit BinaryReader(QByteArray data) : m_data(std::move(data)) {}

    int16_t readI16() { return int16_t(readU16()); }
    uint16_t readU16();
    int32_t readI32() { return int32_t(readU32()); }
    uint32_t readU32();
    uint64_t readU64();
    // A text's count may promise more bytes than remain: what is there is
    // taken and the reader is marked overrun.
    QByteArray readTextBytes();
    QString readText();
    QByteArray readBytes(qsizetype n);
    // Passes over n bytes; past the end marks the reader overrun.
    void skip(qsizetype n);

    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    // True once any read wanted bytes that were not there; missing bytes read as 0.
    bool overrun() const { return m_overrun; }

private:
    uint8_t byteAt(qsizetype i) const { return uint8_t(m_data[i]); }

    QByteArray m_data;
    qsizetype m_pos = 0;
    bool m_overrun = false;
};

class BinaryWriter {
public:
    void writeI16(int16_t v) { writeU16(uint16_t(v)); }
    void writeU16(uint16_t v);
    void writeI32(int32_t v) { writeU32(uint32_t(v)); }
    void writeU32(uint32_t v);
    void writeU64(uint64_t v);
    void writeBytes(const QByteArray& bytes) { m_data.append(bytes); }
    // Returns false (and writes nothing) when the text needs more than 65535 bytes.
    bool writeTextBytes(const QByteArray& bytes);
    bool writeText(const QString& text);

    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

} // namespace platform
