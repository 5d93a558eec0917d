#pragma once
// A route of a GTFS-JP feed as a route fare file and an announcement file:
// the stops of one stop pattern in running order, ticket numbers as bus
// operators give them, and the fares of the feed's fare rules.

#include "GtfsFeed.h"
#include "GtfsTables.h"
#include "fare/FareTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <iosfwd>
#include <vector>

namespace routecsv::gtfs {

// Stands in, in names written as code page 932, for a character the code
// page does not have.
inline constexpr char16_t Unwritable = u'〓';

struct RouteSummary {
    Route route;
    int trips = 0;
};

// Every route of routes.txt, in file order, with its number of trips.
bool ListRoutes(FeedSource& feed, std::vector<RouteSummary>& routes, QString& error);

// One ordered sequence of stops and the trips that run it.
struct Pattern {
    std::vector<QByteArray> stops;
    int trips = 0;
};

struct RoutePatterns {
    // Most trips first; of equal ones, the one whose first trip comes first
    // in trips.txt. Trips without stop times are in none.
    std::vector<Pattern> patterns;
    QHash<QByteArray, Stop> stops;
};

bool ReadPatterns(FeedSource& feed, const QByteArray& routeId, RoutePatterns& result,
                  QString& error);

struct ImportedRoute {
    std::vector<FareRow> rows;
    int ticketNumbers = 0;
    // The announcement file: code page 932, CR LF.
    QByteArray announcements;
    // What the operator should know: names with characters replaced, pairs
    // of stops without a fare.
    QStringList warnings;
};

// Builds the rows of pattern number (1-based, as ReadPatterns orders them).
bool ImportPattern(FeedSource& feed, const QByteArray& routeId, const RoutePatterns& patterns,
                   int number, ImportedRoute& result, QString& error);

// The gtfs commands (args without "gtfs"); exit codes as Run's.
int RunGtfs(const QStringList& args, std::ostream& out, std::ostream& err);

} // namespace routecsv::gtfs
