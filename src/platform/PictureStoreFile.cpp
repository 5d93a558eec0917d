/*
 * Turns keyed values into one run of bytes and back, and pictures into such values and back. On
 * the way out, ImageBytes flattens a picture that Storable accepts, and Format lays the entries
 * end to end; on the way in, Parse finds the entries again and ImageFromBytes wraps a picture
 * around a value. Both directions must agree on field order and padding, since nothing in the data
 * names its fields.
 */
#include "platform/PictureStoreFile.h"

#include "platform/BinaryIo.h"

#include <cstring>

namespace picture_store {
namespace {

constexpr char Magic[4] = {'K', 'B', 'P', 'S'};
// Parse refuses any other number, so a change to the layout needs a new one here.
constexpr quint32 Version = 2;
// Count, length, kind and checksum before each key.
constexpr qsizetype EntryHeader = 20;
// Six 4-byte fields take 24 bytes; rounding up to 32 keeps the pixels on a multiple of 16 within
// the file.
constexpr int ImageHeader = 32;
constexpr quint32 MaxSide = 16384;

qsizetype Align(qsizetype n, qsizetype to) {
    // For n of zero or more: 20 to 16 gives 32, and 32 stays 32.
    return (n + to - 1) / to * to;
}

// Zeros up to the next multiple of `to`.
void Pad(platform::BinaryWriter& w, qsizetype to) {
    const qsizetype n = w.data().size();
    w.writeBytes(QByteArray(Align(n, to) - n, '\0'));
}

// Passes over the padding up to the next multiple of `to`.
void SkipPad(platform::BinaryReader& r, qsizetype to) {
    r.skip(Align(r.pos(), to) - r.pos());
}

} // namespace

quint64 Checksum(const QByteArray& value) {
    // FNV-1a over 64-bit words in four independent lanes, then the tail:
    // quick enough to check the panel picture at every start.
    constexpr quint64 Prime = 0x100000001b3ULL;
    // The size goes into the seed, so values that differ only in length start from different
    // states.
    quint64 lane[4] = {0xcbf29ce484222325ULL ^ quint64(value.size()), 0x84222325cbf29ce4ULL,
                       0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL};
    const char* p = value.constData();
    qsizetype n = value.size();
    for (; n >= 32; p += 32, n -= 32) {
        for (int k = 0; k < 4; ++k) {
            quint64 w;
            // Copied rather than read through a cast pointer, as the value may start at any
            // address.
            std::memcpy(&w, p + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * Prime;
            // Multiplying carries changes only towards the high bits; the shift brings them back
            // down.
            lane[k] ^= lane[k] >> 29;
        }
    }
    quint64 h = lane[0];
    for (int k = 1; k < 4; ++k) {
        h = (h ^ lane[k]) * Prime;
    }
    // At most 31 bytes are left here: a value of 70 takes two rounds above and 6 single steps.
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
    platform::BinaryReader r(QByteArray::fromRawData(data, size));
    r.skip(4);
    const quint32 version = r.readU32();
    const quint32 fpLen = r.readU32();
    // The length is tested before the comparison, which would otherwise read past the data.
    if (r.overrun() || version != Version || r.remaining() < qsizetype(fpLen) ||
        QByteArray::fromRawData(data + r.pos(), fpLen) != fingerprint) {
        return false;
    }
    r.skip(fpLen);
    SkipPad(r, 8);
    const quint32 count = r.readU32();
    // Every entry takes at least its header.
    if (r.overrun() || count > quint32(r.remaining() / EntryHeader)) {
        return false;
    }
    std::vector<FileEntry> entries;
    // The count was held to what the remaining bytes can hold, so a damaged one cannot ask for a
    // huge reserve: 100 bytes left allow five entries.
    entries.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const quint32 keyLen = r.readU32();
        const quint32 valueLen = r.readU32();
        const quint32 kind = r.readU32();
        FileEntry e;
        e.checksum = r.readU64();
        if (r.overrun() || kind > 1 || r.remaining() < qsizetype(keyLen)) {
            return false;
        }
        // The key is a copy, unlike the value below, which is a view.
        e.key = QByteArray(data + r.pos(), keyLen);
        r.skip(keyLen);
        SkipPad(r, 16);
        if (r.overrun() || r.remaining() < qsizetype(valueLen)) {
            return false;
        }
        e.value = QByteArray::fromRawData(data + r.pos(), valueLen);
        e.isImage = kind == 1;
        entries.push_back(std::move(e));
        // The last value's padding may be cut off.
        r.skip(valueLen);
        SkipPad(r, 16);
    }
    // Reached only when every entry was read, which is how a failure leaves the caller's list
    // alone.
    out = std::move(entries);
    return true;
}

qsizetype EntryBytes(const FileEntry& entry) {
    // Exact for an entry starting on a multiple of 16, as those after the first do: a key of 10
    // and a value of 100 take 32 + 112 = 144.
    return Align(EntryHeader + entry.key.size(), 16) + Align(entry.value.size(), 16);
}

QByteArray Format(const QByteArray& fingerprint, const std::vector<FileEntry>& entries) {
    platform::BinaryWriter w;
    w.writeBytes(QByteArray(Magic, 4));
    w.writeU32(Version);
    w.writeU32(quint32(fingerprint.size()));
    w.writeBytes(fingerprint);
    Pad(w, 8);
    w.writeU32(quint32(entries.size()));
    for (const FileEntry& e : entries) {
        w.writeU32(quint32(e.key.size()));
        w.writeU32(quint32(e.value.size()));
        w.writeU32(e.isImage ? 1 : 0);
        // Computed afresh; the entry's own checksum field is not used.
        w.writeU64(Checksum(e.value));
        w.writeBytes(e.key);
        // Values start on 16 bytes, so that pixels read in place are aligned.
        Pad(w, 16);
        w.writeBytes(e.value);
        Pad(w, 16);
    }
    return w.data();
}

bool Storable(const QImage& image) {
    return !image.isNull() && image.devicePixelRatio() == 1.0 &&
           quint32(image.width()) <= MaxSide && quint32(image.height()) <= MaxSide &&
           (image.format() == QImage::Format_RGB32 ||
            image.format() == QImage::Format_ARGB32_Premultiplied);
}

QByteArray ImageBytes(const QImage& image) {
    platform::BinaryWriter w;
    w.writeU32(quint32(image.width()));
    w.writeU32(quint32(image.height()));
    w.writeU32(quint32(image.format()));
    w.writeU32(quint32(image.bytesPerLine()));
    w.writeI32(qint32(image.offset().x()));
    w.writeI32(qint32(image.offset().y()));
    Pad(w, ImageHeader);
    w.writeBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(image.constBits()),
                                         image.sizeInBytes()));
    return w.data();
}

QImage ImageFromBytes(const QByteArray& bytes) {
    platform::BinaryReader r(bytes);
    const quint32 w = r.readU32();
    const quint32 h = r.readU32();
    const quint32 format = r.readU32();
    const quint32 bpl = r.readU32();
    const qint32 ox = r.readI32();
    const qint32 oy = r.readI32();
    const char* pixels = bytes.constData() + ImageHeader;
    // The size must match exactly: 100 by 50 at 400 bytes a line needs 20032 bytes. The address is
    // tested too, because QImage needs 32-bit aligned lines and the padding aligns only relative
    // to the data's start.
    if (r.overrun() ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        w == 0 || h == 0 || w > MaxSide || h > MaxSide || bpl % 4 != 0 || bpl < w * 4 ||
        bpl > MaxSide * 4 || qsizetype(h) * bpl != bytes.size() - ImageHeader ||
        reinterpret_cast<quintptr>(pixels) % 4 != 0) {
        return {};
    }
    // The const pointer makes the buffer read-only to QImage, so painting on the picture copies it
    // first.
    QImage image(reinterpret_cast<const uchar*>(pixels), int(w), int(h), int(bpl),
                 QImage::Format(format));
    image.setOffset(QPoint(ox, oy));
    return image;
}

} // namespace picture_store
