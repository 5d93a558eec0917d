// A whole GTFS import from a feed held in memory. The input holds the tables
// one after another, each ended by a NUL byte, in this order: routes, trips,
// stops, stop times, fare attributes, fare rules, translations; tables past the input's end
// are missing.

#include "FeedImport.h"

#include <QHash>
#include <array>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::array<QString, 7> names{
        QStringLiteral("routes.txt"),          QStringLiteral("trips.txt"),
        QStringLiteral("stops.txt"),           QStringLiteral("stop_times.txt"),
        QStringLiteral("fare_attributes.txt"), QStringLiteral("fare_rules.txt"),
        QStringLiteral("translations.txt")};
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QHash<QString, QByteArray> tables;
    qsizetype from = 0;
    for (const QString& name : names) {
        if (from >= bytes.size()) {
            break;
        }
        qsizetype end = bytes.indexOf('\0', from);
        if (end < 0) {
            end = bytes.size();
        }
        tables.insert(name, bytes.mid(from, end - from));
        from = end + 1;
    }
    const std::unique_ptr<routecsv::gtfs::FeedSource> feed =
        routecsv::gtfs::OpenMemoryFeed(std::move(tables), QStringLiteral("feed"));
    fuzzing::ImportFeed(*feed);
    return 0;
}
