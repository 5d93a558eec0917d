/*
 * Turns the tables of a transit feed into the rows and announcements of one route. ListRoutes
 * stands alone; the import itself takes two calls, ReadPatterns to group a route's trips by the
 * stops they serve, and ImportPattern to convert one of those groups. ImportPattern looks up a
 * fare for each pair of stops, gives stops with equal onward fares a shared ticket number, and
 * fills each row with the fares due there. Problems that still allow a usable result become
 * warnings, while the others stop the work with a message that names the table or the pattern.
 */
#include "GtfsImport.h"

#include "fare/RouteFile.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringView>
#include <algorithm>
#include <map>
#include <optional>
#include <ostream>

namespace routecsv::gtfs {
namespace {

const QString RoutesTxt = QStringLiteral("routes.txt");
const QString TripsTxt = QStringLiteral("trips.txt");
const QString StopsTxt = QStringLiteral("stops.txt");
const QString StopTimesTxt = QStringLiteral("stop_times.txt");
const QString FareAttributesTxt = QStringLiteral("fare_attributes.txt");
const QString FareRulesTxt = QStringLiteral("fare_rules.txt");

QString text(const QByteArray& utf8) {
    return QString::fromUtf8(utf8);
}

// Pads to at least four hex digits and lets longer values run on: a tab gives U+0009, an emoji
// U+1F600.
QString codePoint(char32_t c) {
    return QStringLiteral("U+") +
           QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// The parser runs only if the read worked, so error holds the message of whichever step failed
// first.
bool readRoutes(FeedSource& feed, std::vector<Route>& routes, QString& error) {
    QByteArray data;
    return feed.read(RoutesTxt, data, error) &&
           ReadRoutes(data, feed.where(RoutesTxt), routes, error);
}

bool readTrips(FeedSource& feed, std::vector<Trip>& trips, QString& error) {
    QByteArray data;
    return feed.read(TripsTxt, data, error) && ReadTrips(data, feed.where(TripsTxt), trips, error);
}

// The name with every character that code page 932 lacks (and every control
// character, which no display can show) replaced; each one is listed.
QString writableName(const QString& name, QStringList& replaced) {
    QString out;
    const QStringView view(name);
    for (qsizetype i = 0; i < view.size();) {
        qsizetype len = 1;
        char32_t c = view[i].unicode();
        // A surrogate pair is taken as one character. Split in two, an emoji would be looked up as
        // two broken halves and replaced twice.
        if (view[i].isHighSurrogate() && i + 1 < view.size() && view[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(view[i], view[i + 1]);
            len = 2;
        }
        const QString ch = view.mid(i, len).toString();
        i += len;
        if (c < 0x20 || c == 0x7F) {
            replaced.append(QStringLiteral("the control character %1").arg(codePoint(c)));
            out += QChar(Unwritable);
            continue;
        }
        const QByteArray bytes = platform::cp932::encode(ch);
        // A lone question mark from encode counts as a missing character unless the name really
        // has a question mark there. That is why characters are encoded one at a time: in a whole
        // encoded name the two cases would look alike.
        if (bytes.isEmpty() || (bytes == "?" && c != u'?')) {
            replaced.append(QStringLiteral("\"%1\" (%2)").arg(ch, codePoint(c)));
            out += QChar(Unwritable);
            continue;
        }
        out += ch;
    }
    return out;
}

// The lowest price of the rules that can match, by origin and destination
// zone; an empty zone in a key stands for a rule that leaves it open.
class FareIndex {
public:
    void add(const QByteArray& origin, const QByteArray& destination, int yen) {
        // try_emplace leaves an existing price alone, so a repeated pair of zones has to be
        // lowered by hand. The order of the rules in the table therefore does not matter.
        auto [it, fresh] = m_lowest.try_emplace({origin, destination}, yen);
        if (!fresh) {
            it->second = std::min(it->second, yen);
        }
    }

    // A rule matches when each of its zones is open or the stop's zone.
    std::optional<int> fare(const QByteArray& from, const QByteArray& to) const {
        std::optional<int> best;
        const QByteArray open;
        // Tries up to four keys: both zones, either one left open, and both open. The cheapest
        // wins, not the most specific: with 300 for A to B and 250 for A to anywhere, A to B costs
        // 250. A stop without a zone has the same key as an open one, so only rules open on that
        // side match it.
        for (const QByteArray& o : {from, open}) {
            for (const QByteArray& d : {to, open}) {
                const auto it = m_lowest.find({o, d});
                if (it != m_lowest.end() && (!best || it->second < *best)) {
                    best = it->second;
                }
            }
        }
        return best;
    }

private:
    std::map<std::pair<QByteArray, QByteArray>, int> m_lowest;
};

bool readFares(FeedSource& feed, const QByteArray& routeId, FareIndex& index, int& containing,
               QString& error) {
    QByteArray data;
    QHash<QByteArray, FarePrice> prices;
    if (!feed.read(FareAttributesTxt, data, error) ||
        !ReadFareAttributes(data, feed.where(FareAttributesTxt), prices, error)) {
        return false;
    }
    std::vector<FareRule> rules;
    if (!feed.read(FareRulesTxt, data, error) ||
        !ReadFareRules(data, feed.where(FareRulesTxt), rules, error)) {
        return false;
    }
    containing = 0;
    for (const FareRule& rule : rules) {
        // Rules of other routes are not read further: their faults are not this route's.
        if (!rule.routeId.isEmpty() && rule.routeId != routeId) {
            continue;
        }
        // Prices are looked up and parsed only for rules that apply to this route. A rule with an
        // empty routeId applies to every route and passes the test above.
        const auto price = prices.constFind(rule.fareId);
        if (price == prices.constEnd()) {
            error = QStringLiteral("%1:%2: the fare_id %3 has no price in %4")
                        .arg(feed.where(FareRulesTxt))
                        .arg(rule.line)
                        .arg(text(rule.fareId), FareAttributesTxt);
            return false;
        }
        int yen = 0;
        QString why;
        if (!ParseYen(price->price, yen, why)) {
            error = QStringLiteral("%1:%2: the fare_id %3: %4")
                        .arg(feed.where(FareAttributesTxt))
                        .arg(price->line)
                        .arg(text(rule.fareId), why);
            return false;
        }
        // The count only feeds a warning in ImportPattern; the rule itself is indexed by its two
        // zones like the rest.
        if (!rule.containsId.isEmpty()) {
            ++containing;
        }
        index.add(rule.originId, rule.destinationId, yen);
    }
    return true;
}

// Ticket numbers as operators give them: a stop shares the number of the
// stop before it when boarding at either costs the same to every later stop.
std::vector<int> ticketNumbers(int n, const std::vector<int>& fare) {
    // Numbers start at 1 and rise by at most 1 per stop, so the last entry is also the highest.
    // Take four stops with fares to the third and fourth of 200 and 250 from the first, 180 and
    // 250 from the second, and 250 from the third to the fourth. The second stop differs, the
    // third does not, and the tickets are 1, 2, 2, 2. The last stop has no later stops to compare
    // and always shares the number before it.
    std::vector<int> ticket(size_t(n), 1);
    for (int i = 1; i < n; ++i) {
        bool same = true;
        for (int j = i + 1; j < n && same; ++j) {
            same = fare[size_t(i * n + j)] == fare[size_t((i - 1) * n + j)];
        }
        ticket[size_t(i)] = ticket[size_t(i - 1)] + (same ? 0 : 1);
    }
    return ticket;
}

QString stopLabel(const Stop& stop, const QByteArray& id) {
    return QStringLiteral("%1 [%2]").arg(stop.name, text(id));
}

// One line of the announcement file. The text is quoted so that commas in a
// name stay in it; the file has no escape for a quote, so a quote in a name
// becomes its full-width form.
QByteArray announcement(const QString& name) {
    QString spoken = name;
    // Each plain quote is swapped before the text is put between quotes, or it would end the
    // quoted text early.
    spoken.replace(u'"', u'＂');
    return '"' +
           platform::cp932::encode(QStringLiteral("次は、") + spoken + QStringLiteral("です。")) +
           "\",1,1\r\n";
}

} // namespace

bool ListRoutes(FeedSource& feed, std::vector<RouteSummary>& routes, QString& error) {
    routes.clear();
    std::vector<Route> all;
    std::vector<Trip> trips;
    if (!readRoutes(feed, all, error) || !readTrips(feed, trips, error)) {
        return false;
    }
    QHash<QByteArray, int> count;
    for (const Trip& t : trips) {
        ++count[t.routeId];
    }
    for (Route& r : all) {
        // The count is looked up before r is moved from, as the lookup needs its id. A route
        // without trips gets 0 and stays in the list.
        const int n = count.value(r.id);
        routes.push_back({std::move(r), n});
    }
    return true;
}

bool ReadPatterns(FeedSource& feed, const QByteArray& routeId, RoutePatterns& result,
                  QString& error) {
    result = {};
    std::vector<Route> routes;
    if (!readRoutes(feed, routes, error)) {
        return false;
    }
    if (std::none_of(routes.begin(), routes.end(),
                     [&](const Route& r) { return r.id == routeId; })) {
        error = QStringLiteral("%1: no route with the route_id %2")
                    .arg(feed.where(RoutesTxt), text(routeId));
        return false;
    }
    std::vector<Trip> trips;
    if (!readTrips(feed, trips, error)) {
        return false;
    }
    // The vector keeps the order of the trips table, which later decides between patterns with
    // equal trips. The set holds the same ids for ReadStopTimes.
    std::vector<QByteArray> tripOrder;
    QSet<QByteArray> tripIds;
    for (const Trip& t : trips) {
        if (t.routeId == routeId) {
            tripOrder.push_back(t.id);
            tripIds.insert(t.id);
        }
    }
    if (tripOrder.empty()) {
        error =
            QStringLiteral("%1: no trips of the route %2").arg(feed.where(TripsTxt), text(routeId));
        return false;
    }

    QByteArray data;
    if (!feed.read(StopsTxt, data, error) ||
        !ReadStops(data, feed.where(StopsTxt), result.stops, error)) {
        return false;
    }
    std::vector<StopTime> stopTimes;
    if (!feed.read(StopTimesTxt, data, error) ||
        !ReadStopTimes(data, feed.where(StopTimesTxt), tripIds, stopTimes, error)) {
        return false;
    }
    // Lets go of the raw stop times, which may be as large as MaxTableBytes, before the grouping
    // below needs memory of its own.
    data.clear();

    // The pointers refer into stopTimes, which must not grow or be reordered from here on.
    QHash<QByteArray, std::vector<const StopTime*>> byTrip;
    for (const StopTime& st : stopTimes) {
        if (!result.stops.contains(st.stopId)) {
            error = QStringLiteral("%1:%2: the stop_id %3 is not in %4")
                        .arg(feed.where(StopTimesTxt))
                        .arg(st.line)
                        .arg(text(st.stopId), StopsTxt);
            return false;
        }
        byTrip[st.tripId].push_back(&st);
    }

    std::map<std::vector<QByteArray>, size_t> seen;
    for (const QByteArray& tripId : tripOrder) {
        auto found = byTrip.find(tripId);
        // A trip without stop times is passed over and counts towards no pattern. The route fails
        // only when this holds for all its trips.
        if (found == byTrip.end()) {
            continue;
        }
        std::vector<const StopTime*>& calls = *found;
        // The records of a trip may stand in any order in the table. Sorting also brings equal
        // sequence numbers next to each other, so the loop below finds a repeat by looking at one
        // neighbour.
        std::stable_sort(calls.begin(), calls.end(), [](const StopTime* a, const StopTime* b) {
            return a->sequence < b->sequence;
        });
        std::vector<QByteArray> sequence;
        sequence.reserve(calls.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            if (i > 0 && calls[i]->sequence == calls[i - 1]->sequence) {
                error = QStringLiteral("%1:%2: the trip %3 has the stop_sequence %4 twice")
                            .arg(feed.where(StopTimesTxt))
                            .arg(std::max(calls[i]->line, calls[i - 1]->line))
                            .arg(text(tripId))
                            .arg(calls[i]->sequence);
                return false;
            }
            sequence.push_back(calls[i]->stopId);
        }
        // The value is the pattern's place in result.patterns. The map keeps its own copy of the
        // sequence, so the original can be moved into the pattern afterwards. Trips over stops
        // 1-2-3, 1-3 and 1-2-3 give two patterns with 2 trips and 1 trip.
        auto [it, fresh] = seen.try_emplace(sequence, result.patterns.size());
        if (fresh) {
            result.patterns.push_back({std::move(sequence), 0});
        }
        ++result.patterns[it->second].trips;
    }
    if (result.patterns.empty()) {
        error = QStringLiteral("%1: no stop times for the trips of the route %2")
                    .arg(feed.where(StopTimesTxt), text(routeId));
        return false;
    }
    // Sorting has to wait until all trips are counted, because seen refers to patterns by their
    // old places. A stable sort keeps ties in the order of the trips table, so a pattern number
    // stays the same from one run to the next on the same feed.
    std::stable_sort(result.patterns.begin(), result.patterns.end(),
                     [](const Pattern& a, const Pattern& b) { return a.trips > b.trips; });
    return true;
}

// patterns must come from ReadPatterns on the same feed and route, as only their stop ids and stop
// table are used here. number counts from 1 in their sorted order.
bool ImportPattern(FeedSource& feed, const QByteArray& routeId, const RoutePatterns& patterns,
                   int number, ImportedRoute& result, QString& error) {
    result = {};
    if (number < 1 || size_t(number) > patterns.patterns.size()) {
        error = QStringLiteral("the route %1 has %2 stop patterns; there is no pattern %3")
                    .arg(text(routeId))
                    .arg(patterns.patterns.size())
                    .arg(number);
        return false;
    }
    const std::vector<QByteArray>& ids = patterns.patterns[size_t(number - 1)].stops;
    const int n = int(ids.size());
    if (n < 2) {
        error = QStringLiteral("pattern %1 of the route %2 has one stop; a route needs two or more")
                    .arg(number)
                    .arg(text(routeId));
        return false;
    }
    if (n > FareTableRows) {
        error = QStringLiteral("pattern %1 of the route %2 has %3 stops; a route file holds at "
                               "most %4")
                    .arg(number)
                    .arg(text(routeId))
                    .arg(n)
                    .arg(FareTableRows);
        return false;
    }
    // Points into patterns.stops, one entry per position. A stop that the pattern serves twice
    // appears twice, so the code below works with positions and not with ids.
    std::vector<const Stop*> stops;
    for (const QByteArray& id : ids) {
        const auto stop = patterns.stops.constFind(id);
        if (stop == patterns.stops.constEnd()) {
            error = QStringLiteral("%1: no stop with the stop_id %2")
                        .arg(feed.where(StopsTxt), text(id));
            return false;
        }
        stops.push_back(&*stop);
    }

    FareIndex index;
    int containing = 0;
    if (!readFares(feed, routeId, index, containing, error)) {
        return false;
    }
    if (containing > 0) {
        result.warnings.append(QStringLiteral("%1: %2 rules of this route name a contains_id; "
                                              "it is not used, they match by origin and "
                                              "destination alone")
                                   .arg(feed.where(FareRulesTxt))
                                   .arg(containing));
    }

    // fare[i * n + j]: boarding at stop i, leaving at stop j > i.
    std::vector<int> fare(size_t(n) * size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        QStringList missing;
        for (int j = i + 1; j < n; ++j) {
            const std::optional<int> yen =
                index.fare(stops[size_t(i)]->zone, stops[size_t(j)]->zone);
            if (yen) {
                fare[size_t(i * n + j)] = *yen;
            } else {
                // The cell keeps its 0 and takes part in the ticket comparison as a fare of 0. The
                // missing stops are gathered so that each boarding stop gives at most one warning.
                missing.append(stopLabel(*stops[size_t(j)], ids[size_t(j)]));
            }
        }
        if (!missing.isEmpty()) {
            result.warnings.append(QStringLiteral("no fare from %1 to %2; written as 0")
                                       .arg(stopLabel(*stops[size_t(i)], ids[size_t(i)]),
                                            missing.join(QStringLiteral(", "))));
        }
    }

    const std::vector<int> ticket = ticketNumbers(n, fare);
    result.ticketNumbers = ticket.back();
    // Checked before the rows are filled, since the ticket number is the index into Fares there.
    if (result.ticketNumbers > FareColumnCount) {
        error = QStringLiteral("pattern %1 of the route %2 needs %3 ticket numbers; a route file "
                               "holds at most %4")
                    .arg(number)
                    .arg(text(routeId))
                    .arg(result.ticketNumbers)
                    .arg(FareColumnCount);
        return false;
    }
    // The stop that first issues each ticket number.
    std::vector<int> issuer(size_t(result.ticketNumbers) + 1, 0);
    // Runs from the last stop to the first so that the earliest stop with a number is written last
    // and stays. Tickets 1, 2, 2, 2 give issuer[1] = 0 and issuer[2] = 1; entry 0 is unused
    // because tickets start at 1.
    for (int i = n - 1; i >= 0; --i) {
        issuer[size_t(ticket[size_t(i)])] = i;
    }

    QSet<QByteArray> reported;
    for (int r = 0; r < n; ++r) {
        const Stop& stop = *stops[size_t(r)];
        QStringList replaced;
        FareRow row;
        row.StopName = writableName(stop.name, replaced);
        // A stop served twice is reported once, though its name is replaced in both rows.
        if (!replaced.isEmpty() && !reported.contains(ids[size_t(r)])) {
            reported.insert(ids[size_t(r)]);
            result.warnings.append(QStringLiteral("stop %1: code page 932 has no %2; written as "
                                                  "\"%3\"")
                                       .arg(stopLabel(stop, ids[size_t(r)]),
                                            replaced.join(QStringLiteral(", ")),
                                            QString(QChar(Unwritable))));
        }
        // Measures the name after the replacements, as that is the text the row carries.
        if (platform::cp932::byteLength(row.StopName) > 0xFFFF) {
            error = QStringLiteral("%1: the name of the stop %2 needs more than 65535 bytes")
                        .arg(feed.where(StopsTxt), text(ids[size_t(r)]));
            return false;
        }
        row.TicketNumber = int16_t(ticket[size_t(r)]);
        for (int k = 1; k <= result.ticketNumbers; ++k) {
            const int from = issuer[size_t(k)];
            // A ticket first issued at this stop or later cannot be held by a passenger leaving
            // here, so its entry keeps the default of FareRow. For the others the issuer's fare
            // stands for every stop with that number, since they all cost the same from there on.
            // With issuers 0 and 1, the row of stop 3 gets the fares 0 to 3 and 1 to 3.
            if (from < r) {
                row.Fares[size_t(k)] = int16_t(fare[size_t(from * n + r)]);
            }
        }
        // No announcement is made for the first stop, where the route begins. The name with its
        // replacements is used, so the spoken text and the row agree.
        if (r > 0) {
            result.announcements += announcement(row.StopName);
        }
        result.rows.push_back(std::move(row));
    }
    return true;
}

} // namespace routecsv::gtfs
