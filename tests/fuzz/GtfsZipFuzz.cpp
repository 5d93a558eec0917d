// A GTFS feed as a zip archive: opened from memory, each table read within
// its bound, and imported as a whole.

#include "FeedImport.h"

#include <array>

// The target needs no setup, but the replay program calls this function before feeding inputs, so
// it has to exist.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace routecsv::gtfs;
    const QByteArray archive(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::unique_ptr<FeedSource> feed =
        OpenZipFeed(archive, QStringLiteral("feed.zip"), error);
    // Bytes that are no usable archive are an ordinary outcome, provided a reason is given.
    if (!feed) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    // The last two names, a path leading upwards and an empty one, may fail but must not do so
    // silently.
    for (const char* name : {"routes.txt", "trips.txt", "stops.txt", "stop_times.txt",
                             "fare_attributes.txt", "fare_rules.txt", "../routes.txt", ""}) {
        qint64 records = 0;
        if (!ScanTable(
                *feed, QString::fromLatin1(name), {},
                [&](const CsvRecord&, QString&) {
                    ++records;
                    return true;
                },
                error)) {
            FUZZ_CHECK(!error.isEmpty());
        }
        // A record takes at least one byte, so the count cannot pass the table's byte limit. This
        // is checked after a failed scan too.
        FUZZ_CHECK(records <= MaxTableBytes);
    }
    fuzzing::ImportFeed(*feed);
    return 0;
}
