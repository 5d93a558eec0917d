// Picture store files as a start reads them. Whatever the bytes, reading
// stays inside them, every picture made over them lies inside them, and the
// entries of a file that parses write back to a file that parses to the same
// entries.

#include "FuzzCheck.h"

#include "platform/PictureStoreFile.h"

#include <vector>

namespace {
// The fingerprint the seeds are written under.
const QByteArray Fingerprint = QByteArrayLiteral("fuzz");
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    std::vector<picture_store::FileEntry> entries;
    if (!picture_store::Parse(bytes, qsizetype(size), Fingerprint, entries)) {
        return 0;
    }
    for (const picture_store::FileEntry& e : entries) {
        FUZZ_CHECK(e.value.constData() >= bytes &&
                   e.value.constData() + e.value.size() <= bytes + size);
        const QImage image = picture_store::ImageFromBytes(e.value);
        if (!image.isNull()) {
            const auto* first = reinterpret_cast<const char*>(image.constBits());
            FUZZ_CHECK(first >= e.value.constData() &&
                       first + image.sizeInBytes() <= e.value.constData() + e.value.size());
            // Every pixel is read, so that the sanitizer sees any stray one.
            quint32 sum = 0;
            for (int y = 0; y < image.height(); ++y) {
                const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    sum += line[x];
                }
            }
            (void)sum;
            FUZZ_CHECK(picture_store::Storable(image));
            // Written again, the picture reads back the same (the header's
            // unused bytes aside).
            const QByteArray rewritten = picture_store::ImageBytes(image);
            FUZZ_CHECK(rewritten.size() == e.value.size());
            const QImage back = picture_store::ImageFromBytes(rewritten);
            FUZZ_CHECK(back == image && back.offset() == image.offset());
        }
        (void)picture_store::Checksum(e.value);
    }
    const QByteArray again = picture_store::Format(Fingerprint, entries);
    std::vector<picture_store::FileEntry> reread;
    FUZZ_CHECK(picture_store::Parse(again.constData(), again.size(), Fingerprint, reread));
    FUZZ_CHECK(reread.size() == entries.size());
    for (size_t i = 0; i < reread.size(); ++i) {
        FUZZ_CHECK(reread[i].key == entries[i].key);
        FUZZ_CHECK(reread[i].value == entries[i].value);
        FUZZ_CHECK(reread[i].isImage == entries[i].isImage);
        FUZZ_CHECK(reread[i].checksum == picture_store::Checksum(entries[i].value));
    }
    return 0;
}
