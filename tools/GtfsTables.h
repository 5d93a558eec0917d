#pragma once
// The tables of a transit feed that a route import needs, each read as a
// stream that keeps only the rows asked for. A failure reads
// "where:line: why", where names the table ("feed/stops.txt").

#include "GtfsFeed.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <vector>

namespace routecsv::gtfs {

// The tables of a feed by their file names.
inline const QString RoutesTxt = QStringLiteral("routes.txt");
inline const QString TripsTxt = QStringLiteral("trips.txt");
inline const QString StopsTxt = QStringLiteral("stops.txt");
inline const QString StopTimesTxt = QStringLiteral("stop_times.txt");
inline const QString FareAttributesTxt = QStringLiteral("fare_attributes.txt");
inline const QString FareRulesTxt = QStringLiteral("fare_rules.txt");
inline const QString TranslationsTxt = QStringLiteral("translations.txt");

// What one import keeps at most of a feed's rows. Far beyond any real
// route, they keep what a hostile feed can make the import hold well within
// the memory of a small machine; past them the feed is refused.
inline constexpr int MaxListedRoutes = 500000;
inline constexpr int MaxRouteTrips = 1000000;
inline constexpr int MaxRouteStopTimes = 4000000;
// A route of 301 stops has 45,150 pairs a way: a fare of its own for each
// pair of either way is far below this.
inline constexpr int MaxRouteFares = 200000;
// The platforms of the stations a route calls at: a station has a handful.
inline constexpr int MaxStationStops = 100000;
// A stop name longer than this in UTF-8 needs more than a route file's 65535
// bytes in code page 932, whatever it holds.
inline constexpr qsizetype MaxStopNameBytes = 3 * 65535;

// Text as the table holds it, UTF-8.
struct Route {
    QByteArray id;
    QByteArray shortName;
    QByteArray longName;
};

struct Trip {
    QByteArray id;
    QByteArray headsign;
};

struct Stop {
    QString name;
    QByteArray zone;
    // The station the stop is a platform of; empty when none.
    QByteArray parent;
};

// A stop of a station, as its sibling platforms see it.
struct Platform {
    QByteArray id;
    QString name;
    QByteArray zone;
};

// Texts kept end to end, by number: a route's million ids cost their bytes
// and four more each, where a container of strings costs several dozen.
class TextArena {
public:
    quint32 add(QByteArrayView text);
    QByteArrayView at(quint32 i) const {
        const quint32 from = i == 0 ? 0 : m_end[i - 1];
        return QByteArrayView(m_text.constData() + from, m_end[i] - from);
    }
    size_t size() const { return m_end.size(); }
    qint64 bytes() const { return m_text.size(); }

private:
    QByteArray m_text;
    std::vector<quint32> m_end;
};

// Ids as small numbers, in the order they were first met, found again by
// their text through a table of numbers.
class IdIndex {
public:
    // The id's number, and whether it is new.
    std::pair<quint32, bool> insert(QByteArrayView id);
    // The id's number, or -1.
    qint64 find(QByteArrayView id) const;
    QByteArray at(quint32 i) const { return m_ids.at(i).toByteArray(); }
    QByteArrayView view(quint32 i) const { return m_ids.at(i); }
    size_t size() const { return m_ids.size(); }
    qint64 bytes() const { return m_ids.bytes(); }

private:
    size_t slotOf(QByteArrayView id) const;
    void grow();

    TextArena m_ids;
    // Each slot holds a number + 1, or 0 when free.
    std::vector<quint32> m_slots;
};

// What the ids and names one route keeps may hold in all. A route calls at
// a few hundred stops and runs a few thousand trips, a few hundred KiB of
// text; the bound keeps what a hostile feed makes the import hold small.
inline constexpr qint64 MaxRouteTextBytes = 128LL * 1024 * 1024;

// The ids and names a route's patterns are read with.
struct RouteText {
    IdIndex trips;
    // The trips.txt line of each trip.
    std::vector<int> tripLines;
    IdIndex stops;
    // The stop_times.txt line that first named each stop.
    std::vector<int> firstLine;
    // Each stop's name, and the stops.txt line it was read from (0: not yet).
    TextArena names;
    std::vector<quint32> nameOf;
    std::vector<int> nameLine;

    qint64 bytes() const { return trips.bytes() + stops.bytes() + names.bytes(); }
};

struct StopTime {
    quint32 trip = 0; // numbers in RouteText
    quint32 stop = 0;
    qint64 sequence = 0;
};

// One call of one trip, with its times as the table gives them.
struct TripCall {
    QByteArray stopId;
    qint64 sequence = 0;
    QByteArray arrival;
    QByteArray departure;
};

struct FareRule {
    QByteArray fareId;
    QByteArray routeId;
    QByteArray originId;
    QByteArray destinationId;
    QByteArray containsId;
    int line = 0;
};

// Every route, in file order; an id that appears twice is refused.
bool ReadRoutes(FeedSource& feed, std::vector<Route>& routes, QString& error);
// Whether routes.txt has the route; the route's id twice is refused.
bool FindRoute(FeedSource& feed, const QByteArray& routeId, bool& found, QString& error);
// Adds to each count the trips of its route.
bool CountTrips(FeedSource& feed, IdMap<int>& counts, QString& error);
// The trips of one route into text.trips, in file order; a trip id twice is
// refused, and so is text past MaxRouteTextBytes.
bool ReadTrips(FeedSource& feed, const QByteArray& routeId, RouteText& text, QString& error);
// One trip of the route, with its head sign; found tells whether trips.txt
// has it.
bool ReadTrip(FeedSource& feed, const QByteArray& routeId, const QByteArray& tripId, Trip& trip,
              bool& found, QString& error);
// The stop times of text.trips, their stops into text.stops.
bool ReadStopTimes(FeedSource& feed, RouteText& text, std::vector<StopTime>& stopTimes,
                   QString& error);
// The stop_times.txt lines where the trip calls at sequence, in file order.
bool FindStopTimeLines(FeedSource& feed, const QByteArray& tripId, qint64 sequence,
                       std::vector<int>& lines, QString& error);
// The names of text.stops; a stop that stops.txt lacks keeps nameLine 0.
bool ReadStopNames(FeedSource& feed, RouteText& text, QString& error);
// The calls of one trip, in file order.
bool ReadTripCalls(FeedSource& feed, const QByteArray& tripId, std::vector<TripCall>& calls,
                   QString& error);
// The stops named in keep.
bool ReadStops(FeedSource& feed, const IdSet& keep, IdMap<Stop>& stops, QString& error);
// The stops whose parent_station is in stations, by it, in file order. At
// most MaxStationStops are kept.
bool ReadStationStops(FeedSource& feed, const IdSet& stations, IdMap<std::vector<Platform>>& stops,
                      QString& error);
// The prices of the fares in keep, by their numbers there: each one's yen
// (-1 where its price is none ParseYen takes) and the line it stands on (0
// where fare_attributes.txt lacks it).
struct FarePrices {
    std::vector<int> yen;
    std::vector<int> line;
};
bool ReadFarePrices(FeedSource& feed, const IdIndex& keep, FarePrices& prices, QString& error);
// Why ParseYen refuses the price on the line of fare_attributes.txt.
bool PriceFault(FeedSource& feed, int line, QString& why, QString& error);
// Hands each rule to see, which returns false and says why to stop.
bool ScanFareRules(FeedSource& feed, const std::function<bool(const FareRule&, QString&)>& see,
                   QString& error);

// A price in whole yen that a route file can hold (0 to 32767); "170" and
// "170.0" are both 170. Fails with why.
bool ParseYen(const QByteArray& price, int& yen, QString& why);

} // namespace routecsv::gtfs
