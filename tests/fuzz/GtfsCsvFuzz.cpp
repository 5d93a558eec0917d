// The tables of a GTFS feed. The first byte picks the reader, the rest is the
// table: the bare CSV parser, one of the table readers, or a price.

#include "FuzzCheck.h"

#include "GtfsCsv.h"
#include "GtfsTables.h"

#include <QByteArrayView>
#include <QSet>
#include <array>

namespace {

using namespace routecsv::gtfs;

// Given to the parser as the table's name and expected back, followed by a colon, at the front of
// its errors.
const QString Where = QStringLiteral("feed/table.txt");

// The callback accepts each record, so a failed parse comes from the parser itself and must carry
// an error that names the table.
void ParseBare(const QByteArray& table) {
    static constexpr std::array<CsvColumn, 3> columns{{{"a", true}, {"b", false}, {"b2", false}}};
    int lastLine = 1;
    QString error;
    const bool ok = ParseCsvTable(
        table, Where, columns,
        [&](const CsvRecord& r, QString&) {
            FUZZ_CHECK(r.fields.size() == columns.size() && r.present.size() == columns.size());
            // Column a is the required one, so a record without it must not get this far.
            FUZZ_CHECK(r.present[0]);
            FUZZ_CHECK(r.line > lastLine);
            lastLine = r.line;
            for (size_t c = 0; c < columns.size(); ++c) {
                FUZZ_CHECK(QByteArrayView(r.fields[c]).isValidUtf8());
                // A missing column has to read as empty. With the header a,b,c the column b2 is
                // absent, so its field must hold nothing.
                FUZZ_CHECK(r.present[c] || r.fields[c].isEmpty());
            }
            return true;
        },
        error);
    FUZZ_CHECK(ok || error.startsWith(Where + u':'));
}

// Takes 1 to 7. The price reader, 7, returns before names is indexed, as that array has only six
// entries. The others read a feed holding a single table.
void Read(int reader, const QByteArray& table) {
    static const char* const names[] = {"routes.txt",     "trips.txt",           "stops.txt",
                                        "stop_times.txt", "fare_attributes.txt", "fare_rules.txt"};
    if (reader > 6) {
        // Starts outside the valid range, so a success that leaves the value unset is caught
        // below. The upper bound is the largest int16_t.
        int yen = -1;
        QString error;
        const bool ok = ParseYen(table, yen, error);
        FUZZ_CHECK(!ok || (yen >= 0 && yen <= 32767));
        FUZZ_CHECK(ok || !error.isEmpty());
        return;
    }
    const QString name = QLatin1String(names[reader - 1]);
    const std::unique_ptr<FeedSource> feed =
        OpenMemoryFeed({{name, table}}, QStringLiteral("feed"));
    QString error;
    bool ok = false;
    switch (reader) {
    case 1: {
        std::vector<Route> routes;
        ok = ReadRoutes(*feed, routes, error);
        QSet<QByteArray> ids;
        // Runs even when the read failed, so rows gathered before the error must meet the same
        // rules.
        for (const Route& r : routes) {
            FUZZ_CHECK(!r.id.isEmpty() && !ids.contains(r.id));
            ids.insert(r.id);
        }
        break;
    }
    case 2: {
        RouteText text;
        ok = ReadTrips(*feed, "R1", text, error);
        QSet<QByteArray> ids;
        for (quint32 t = 0; t < text.trips.size(); ++t) {
            const QByteArray id = text.trips.at(t);
            FUZZ_CHECK(!id.isEmpty() && !ids.contains(id));
            // Looking up an id must give back the position it was read from, since other tables
            // refer to trips by that number.
            FUZZ_CHECK(text.trips.find(id) == t);
            ids.insert(id);
        }
        break;
    }
    case 3: {
        // The table may list other stops, but only these two may come back.
        static const IdSet keep{QByteArrayLiteral("S1"), QByteArrayLiteral("S2")};
        IdMap<Stop> stops;
        ok = ReadStops(*feed, keep, stops, error);
        for (const auto& [id, stop] : stops) {
            FUZZ_CHECK(keep.contains(id));
        }
        break;
    }
    case 4: {
        RouteText text;
        // These take positions 0 and 1, hence the bound on t.trip below. Stops are not seeded: the
        // reader adds them, and each stop time must point at one of those.
        text.trips.insert("T1");
        text.trips.insert("T2");
        std::vector<StopTime> times;
        ok = ReadStopTimes(*feed, text, times, error);
        for (const StopTime& t : times) {
            FUZZ_CHECK(t.trip <= 1 && t.stop < text.stops.size());
            FUZZ_CHECK(!text.stops.at(t.stop).isEmpty());
            // Allows ten digits, up to 9999999999, which is more than 32 bits hold.
            FUZZ_CHECK(t.sequence >= 0 && t.sequence < 10000000000LL);
        }
        break;
    }
    case 5: {
        IdIndex keep;
        keep.insert("F1");
        FarePrices prices;
        ok = ReadFarePrices(*feed, keep, prices, error);
        // One kept fare means one slot in each list, even after a failed read. A slot may be -1,
        // though a parsed price starts at 0.
        FUZZ_CHECK(prices.yen.size() == 1 && prices.line.size() == 1);
        FUZZ_CHECK(prices.yen[0] >= -1 && prices.yen[0] <= 32767);
        break;
    }
    // Only reader 6 arrives here.
    default: {
        ok = ScanFareRules(
            *feed,
            [](const FareRule& rule, QString&) {
                FUZZ_CHECK(!rule.fareId.isEmpty());
                return true;
            },
            error);
        break;
    }
    }
    FUZZ_CHECK(ok || error.startsWith(QStringLiteral("feed/") + name + u':'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        // Without this there is no selector byte, and size - 1 would wrap around.
        return 0;
    }
    const QByteArray table(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    // The remainder gives each byte value a reader, so 8 picks the bare parser just as 0 does.
    const int reader = data[0] % 8;
    if (reader == 0) {
        ParseBare(table);
    } else {
        Read(reader, table);
    }
    return 0;
}
