#pragma once
// The picture store's file: a fingerprint and a list of entries, each a key
// and its bytes, which are a picture's or a measurement's. Pictures keep
// their pixels as they lie in memory, so that a start paints straight from
// the mapped file.

#include <QByteArray>
#include <QImage>
#include <vector>

namespace picture_store {

struct FileEntry {
    QByteArray key;
    QByteArray value;
    bool isImage = false;
    // Of the value as written; Parse leaves checking it to the first use,
    // so that a start reads only the values it needs.
    quint64 checksum = 0;
};

// The checksum of a value.
quint64 Checksum(const QByteArray& value);

// The entries of a store file of this fingerprint. False, with `out` left
// alone, for anything else: another fingerprint, another version, a file cut
// short or whose layout is damaged. The values point into `data`, which must
// outlive them. Format writes each value's checksum.
bool Parse(const char* data, qsizetype size, const QByteArray& fingerprint,
           std::vector<FileEntry>& out);

QByteArray Format(const QByteArray& fingerprint, const std::vector<FileEntry>& entries);

// The bytes a file entry of `entries` takes.
qsizetype EntryBytes(const FileEntry& entry);

// Only 32-bit pictures at one device pixel per pixel are stored.
bool Storable(const QImage& image);

// A storable picture as bytes, its offset() included.
QByteArray ImageBytes(const QImage& image);

// The picture over the bytes, without copying them (they must outlive it);
// null when they do not make one.
QImage ImageFromBytes(const QByteArray& bytes);

} // namespace picture_store
