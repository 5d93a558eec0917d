// Announcement files as a route's reset reads them. A file is taken whole or
// refused whole; what is taken has one entry a line, each of whose texts came
// from the file's own bytes.

#include "FuzzCheck.h"

#include "platform/Cp932.h"
#include "sound/BroadcastFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tape;
    if (qint64(size) > MaxBroadcastFileBytes) {
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<BroadcastEntry> entries;
    if (!ParseBroadcastFile(bytes, entries)) {
        return 0;
    }
    FUZZ_CHECK(!entries.empty());
    // No more entries than the file has lines: CR LF, a lone CR or a lone LF
    // ends one.
    QByteArray ends = bytes;
    ends.replace("\r\n", "\n");
    FUZZ_CHECK(qsizetype(entries.size()) <= ends.count('\n') + ends.count('\r') + 1);
    for (const BroadcastEntry& e : entries) {
        FUZZ_CHECK(platform::cp932::byteLength(e.AnnounceText) <= bytes.size());
    }
    return 0;
}
