#pragma once
// A whole import from a feed, as `routecsv gtfs` runs it, with what must hold
// of every route it writes.

#include "FuzzCheck.h"

#include "GtfsFeed.h"
#include "GtfsImport.h"
#include "fare/DataIo.h"
#include "fare/RouteFile.h"
#include "platform/Cp932.h"

#include <algorithm>

namespace fuzzing {

inline void CheckImported(const routecsv::gtfs::ImportedRoute& route, size_t stops) {
    FUZZ_CHECK(route.rows.size() == stops);
    FUZZ_CHECK(route.rows.size() >= 2 && route.rows.size() <= size_t(FareTableRows));
    FUZZ_CHECK(route.ticketNumbers >= 1 && route.ticketNumbers <= FareColumnCount);
    for (const FareRow& row : route.rows) {
        FUZZ_CHECK(row.TicketNumber >= 1 && row.TicketNumber <= route.ticketNumbers);
    }
    // What is written loads in the program as the same rows, each name as
    // code page 932 holds it.
    QByteArray file;
    FUZZ_CHECK(RouteFile::Serialize(route.rows, file));
    std::vector<FareRow> loaded;
    QString error;
    FUZZ_CHECK_SAYING(DataIo::ParseRouteFile(file, 1, loaded, error), error);
    FUZZ_CHECK(loaded.size() == route.rows.size());
    for (size_t r = 0; r < loaded.size(); ++r) {
        const FareRow& written = route.rows[r];
        FUZZ_CHECK(loaded[r].TicketNumber == written.TicketNumber);
        FUZZ_CHECK(loaded[r].Fares == written.Fares);
        FUZZ_CHECK(loaded[r].StopName ==
                   platform::cp932::decode(platform::cp932::encode(written.StopName)));
    }
}

// Lists the routes and imports the first patterns of the first routes; a
// handful of each keeps one input's cost bounded.
inline void ImportFeed(routecsv::gtfs::FeedSource& feed) {
    using namespace routecsv::gtfs;
    std::vector<RouteSummary> routes;
    QString error;
    if (!ListRoutes(feed, routes, error)) {
        FUZZ_CHECK(!error.isEmpty());
        return;
    }
    for (size_t i = 0; i < std::min<size_t>(routes.size(), 3); ++i) {
        const QByteArray& id = routes[i].route.id;
        FUZZ_CHECK(!id.isEmpty());
        RoutePatterns patterns;
        if (!ReadPatterns(feed, id, patterns, error)) {
            FUZZ_CHECK(!error.isEmpty());
            continue;
        }
        FUZZ_CHECK(!patterns.patterns.empty());
        FUZZ_CHECK(
            std::is_sorted(patterns.patterns.begin(), patterns.patterns.end(),
                           [](const Pattern& a, const Pattern& b) { return a.trips > b.trips; }));
        const int tries = int(std::min<size_t>(patterns.patterns.size(), 2));
        for (int number = 1; number <= tries; ++number) {
            ImportedRoute imported;
            if (!ImportPattern(feed, id, patterns, number, imported, error)) {
                FUZZ_CHECK(!error.isEmpty());
                continue;
            }
            CheckImported(imported, patterns.patterns[size_t(number - 1)].calls);
            // One timetable line per row, after its comment.
            FUZZ_CHECK(imported.timetable.count('\n') == qsizetype(imported.rows.size()) + 1);
            for (const auto& [name, reading] : imported.readings) {
                FUZZ_CHECK(!name.isEmpty() && !reading.isEmpty());
            }
        }
    }
}

} // namespace fuzzing
