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

// Passed to the readers as the table's place. Their errors must start with it and a colon, which
// ParseBare and Read check.
const QString Where = QStringLiteral("feed/table.txt");

void ParseBare(const QByteArray& table) {
    static constexpr std::array<CsvColumn, 3> columns{{{"a", true}, {"b", false}, {"b2", false}}};
    int lastLine = 1;
    QString error;
    const bool ok = ParseCsvTable(
        table, Where, columns,
        [&](const CsvRecord& r, QString&) {
            FUZZ_CHECK(r.fields.size() == columns.size() && r.present.size() == columns.size());
            FUZZ_CHECK(r.present[0]);
            FUZZ_CHECK(r.line > lastLine);
            lastLine = r.line;
            for (size_t c = 0; c < columns.size(); ++c) {
                FUZZ_CHECK(QByteArrayView(r.fields[c]).isValidUtf8());
                // An absent field must be empty, but a present one may be empty too, so the flag
                // is what tells them apart.
                FUZZ_CHECK(r.present[c] || r.fields[c].isEmpty());
            }
            return true;
        },
        error);
    FUZZ_CHECK(ok || error.startsWith(Where + u':'));
}

// For tables read into a vector, where nothing in the container itself rules out a repeated id.
template <typename Keyed> void CheckKeys(const Keyed& items) {
    QSet<QByteArray> ids;
    for (const auto& item : items) {
        FUZZ_CHECK(!item.id.isEmpty());
        FUZZ_CHECK(!ids.contains(item.id));
        ids.insert(item.id);
    }
}

void Read(int reader, const QByteArray& table) {
    QString error;
    bool ok = false;
    switch (reader) {
    case 1: {
        std::vector<Route> routes;
        ok = ReadRoutes(table, Where, routes, error);
        if (ok)
            CheckKeys(routes);
        break;
    }
    case 2: {
        std::vector<Trip> trips;
        ok = ReadTrips(table, Where, trips, error);
        if (ok)
            CheckKeys(trips);
        break;
    }
    case 3: {
        QHash<QByteArray, Stop> stops;
        ok = ReadStops(table, Where, stops, error);
        // A hash cannot hold a key twice, so only the empty key is left to rule out.
        if (ok)
            FUZZ_CHECK(!stops.contains(QByteArray()));
        break;
    }
    case 4: {
        // Matches two of the three trips in the seed feed, so rows of T3 have to be left out.
        static const QSet<QByteArray> keep{QByteArrayLiteral("T1"), QByteArrayLiteral("T2")};
        std::vector<StopTime> times;
        ok = ReadStopTimes(table, Where, keep, times, error);
        // Checked even after a failed read: rows stored before the error must meet the same rules.
        for (const StopTime& t : times) {
            FUZZ_CHECK(keep.contains(t.tripId) && !t.stopId.isEmpty());
            // At most ten digits, more than 32 bits can hold.
            FUZZ_CHECK(t.sequence >= 0 && t.sequence < 10000000000LL);
        }
        break;
    }
    case 5: {
        QHash<QByteArray, FarePrice> fares;
        ok = ReadFareAttributes(table, Where, fares, error);
        if (ok)
            FUZZ_CHECK(!fares.contains(QByteArray()));
        break;
    }
    case 6: {
        std::vector<FareRule> rules;
        ok = ReadFareRules(table, Where, rules, error);
        for (const FareRule& rule : rules)
            FUZZ_CHECK(!rule.fareId.isEmpty());
        break;
    }
    // Reached with 7 only, as 0 goes to ParseBare. ParseYen is not given Where, so this returns
    // before the check of the prefix. The upper bound is the largest fare an int16_t holds.
    default: {
        int yen = -1;
        ok = ParseYen(table, yen, error);
        FUZZ_CHECK(!ok || (yen >= 0 && yen <= 32767));
        FUZZ_CHECK(ok || !error.isEmpty());
        return;
    }
    }
    FUZZ_CHECK(ok || error.startsWith(Where + u':'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const QByteArray table(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    // The remainder gives each byte value a reader: 9 picks 1 and 15 picks 7.
    const int reader = data[0] % 8;
    if (reader == 0) {
        ParseBare(table);
    } else {
        Read(reader, table);
    }
    return 0;
}
