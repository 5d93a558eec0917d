#include "platform/PictureStoreFile.h"

#include <cstring>

namespace picture_store {
namespace {

constexpr char Magic[4] = {'K', 'B', 'P', 'S'};
constexpr quint32 Version = 2;
// Count, length, kind and checksum before each key.
constexpr qsizetype EntryHeader = 20;
constexpr int ImageHeader = 32;
constexpr quint32 MaxSide = 16384;

qsizetype Align(qsizetype n, qsizetype to) {
    return (n + to - 1) / to * to;
}

void PutU32(QByteArray& out, quint32 v) {
    // The file stays on the machine that wrote it: native byte order.
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

bool GetU32(const char* data, qsizetype size, qsizetype& at, quint32& v) {
    if (at < 0 || at > size || size - at < qsizetype(sizeof v)) {
        return false;
    }
    std::memcpy(&v, data + at, sizeof v);
    at += qsizetype(sizeof v);
    return true;
}

void PutU64(QByteArray& out, quint64 v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

bool GetU64(const char* data, qsizetype size, qsizetype& at, quint64& v) {
    if (at < 0 || at > size || size - at < qsizetype(sizeof v)) {
        return false;
    }
    std::memcpy(&v, data + at, sizeof v);
    at += qsizetype(sizeof v);
    return true;
}

void Pad(QByteArray& out, qsizetype to) {
    out.append(Align(out.size(), to) - out.size(), '\0');
}

} // namespace

quint64 Checksum(const QByteArray& value) {
    // FNV-1a over 64-bit words in four independent lanes, then the tail:
    // quick enough to check the panel picture at every start.
    constexpr quint64 Prime = 0x100000001b3ULL;
    quint64 lane[4] = {0xcbf29ce484222325ULL ^ quint64(value.size()), 0x84222325cbf29ce4ULL,
                       0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL};
    const char* p = value.constData();
    qsizetype n = value.size();
    for (; n >= 32; p += 32, n -= 32) {
        for (int k = 0; k < 4; ++k) {
            quint64 w;
            std::memcpy(&w, p + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * Prime;
            lane[k] ^= lane[k] >> 29;
        }
    }
    quint64 h = lane[0];
    for (int k = 1; k < 4; ++k) {
        h = (h ^ lane[k]) * Prime;
    }
    for (; n > 0; ++p, --n) {
        h = (h ^ quint8(*p)) * Prime;
    }
    return h;
}

bool Parse(const char* data, qsizetype size, const QByteArray& fingerprint,
           std::vector<FileEntry>& out) {
    if (!data || size < 4 || std::memcmp(data, Magic, 4) != 0) {
        return false;
    }
    qsizetype at = 4;
    quint32 version = 0, fpLen = 0, count = 0;
    if (!GetU32(data, size, at, version) || version != Version ||
        !GetU32(data, size, at, fpLen) || size - at < qsizetype(fpLen)) {
        return false;
    }
    if (QByteArray::fromRawData(data + at, fpLen) != fingerprint) {
        return false;
    }
    at = Align(at + fpLen, 8);
    // Every entry takes at least its header.
    if (!GetU32(data, size, at, count) || count > quint32((size - at) / EntryHeader)) {
        return false;
    }
    std::vector<FileEntry> entries;
    entries.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        quint32 keyLen = 0, valueLen = 0, kind = 0;
        quint64 checksum = 0;
        if (!GetU32(data, size, at, keyLen) || !GetU32(data, size, at, valueLen) ||
            !GetU32(data, size, at, kind) || kind > 1 || !GetU64(data, size, at, checksum) ||
            size - at < qsizetype(keyLen)) {
            return false;
        }
        FileEntry e;
        e.checksum = checksum;
        e.key = QByteArray(data + at, keyLen);
        at = Align(at + keyLen, 16);
        if (at > size || size - at < qsizetype(valueLen)) {
            return false;
        }
        e.value = QByteArray::fromRawData(data + at, valueLen);
        e.isImage = kind == 1;
        entries.push_back(std::move(e));
        at = Align(at + valueLen, 16);
    }
    out = std::move(entries);
    return true;
}

qsizetype EntryBytes(const FileEntry& entry) {
    return Align(EntryHeader + entry.key.size(), 16) + Align(entry.value.size(), 16);
}

QByteArray Format(const QByteArray& fingerprint, const std::vector<FileEntry>& entries) {
    QByteArray out;
    out.append(Magic, 4);
    PutU32(out, Version);
    PutU32(out, quint32(fingerprint.size()));
    out.append(fingerprint);
    Pad(out, 8);
    PutU32(out, quint32(entries.size()));
    for (const FileEntry& e : entries) {
        PutU32(out, quint32(e.key.size()));
        PutU32(out, quint32(e.value.size()));
        PutU32(out, e.isImage ? 1 : 0);
        PutU64(out, Checksum(e.value));
        out.append(e.key);
        // Values start on 16 bytes, so that pixels read in place are aligned.
        Pad(out, 16);
        out.append(e.value);
        Pad(out, 16);
    }
    return out;
}

bool Storable(const QImage& image) {
    return !image.isNull() && image.devicePixelRatio() == 1.0 &&
           quint32(image.width()) <= MaxSide && quint32(image.height()) <= MaxSide &&
           (image.format() == QImage::Format_RGB32 ||
            image.format() == QImage::Format_ARGB32_Premultiplied);
}

QByteArray ImageBytes(const QImage& image) {
    QByteArray out;
    out.reserve(ImageHeader + image.sizeInBytes());
    PutU32(out, quint32(image.width()));
    PutU32(out, quint32(image.height()));
    PutU32(out, quint32(image.format()));
    PutU32(out, quint32(image.bytesPerLine()));
    PutU32(out, quint32(qint32(image.offset().x())));
    PutU32(out, quint32(qint32(image.offset().y())));
    Pad(out, ImageHeader);
    out.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return out;
}

QImage ImageFromBytes(const QByteArray& bytes) {
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    quint32 w = 0, h = 0, format = 0, bpl = 0, ox = 0, oy = 0;
    if (!GetU32(data, size, at, w) || !GetU32(data, size, at, h) ||
        !GetU32(data, size, at, format) || !GetU32(data, size, at, bpl) ||
        !GetU32(data, size, at, ox) || !GetU32(data, size, at, oy)) {
        return {};
    }
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        w == 0 || h == 0 || w > MaxSide || h > MaxSide || bpl % 4 != 0 || bpl < w * 4 ||
        bpl > MaxSide * 4 || qsizetype(h) * bpl != size - ImageHeader ||
        reinterpret_cast<quintptr>(data + ImageHeader) % 4 != 0) {
        return {};
    }
    QImage image(reinterpret_cast<const uchar*>(data + ImageHeader), int(w), int(h), int(bpl),
                 QImage::Format(format));
    image.setOffset(QPoint(qint32(ox), qint32(oy)));
    return image;
}

} // namespace picture_store
