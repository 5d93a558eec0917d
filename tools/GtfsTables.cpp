/*
 * Each reader streams one table of the feed through ScanTable: its callback gets a row's fields in
 * the order of the column list, returns true to go on, or false with a reason to stop. A route's
 * patterns are read into one RouteText by ReadTrips, ReadStopTimes and ReadStopNames, in that
 * order, since the trips decide which stop times count and these decide which stops need names.
 * IdIndex turns ids into small numbers, and plain vectors hold what belongs to each number.
 * Outputs are filled row by row, so after a failure they may hold part of a table.
 */
#include "GtfsTables.h"

#include "GtfsCsv.h"

#include <array>
#include <limits>

namespace routecsv::gtfs {
namespace {

QString text(const QByteArray& utf8) {
    return QString::fromUtf8(utf8);
}

// An id as messages give it: quoted, so that spaces at its ends show.
QString quoted(const QByteArray& id) {
    return u'"' + text(id) + u'"';
}

// Keys must be unique within their table: remembers where each was first.
class Keys {
public:
    // The column name is kept as a pointer, so it must outlive the object; the readers here pass
    // string literals.
    explicit Keys(const char* column) : m_column(column) {}

    // Returns false with a reason for an empty key or a repeated one, and a repeat leaves the
    // first line number in place. Keys see only what is handed to them: a reader that filters rows
    // first gets uniqueness among the rows it keeps, not in the whole table.
    bool add(const QByteArray& key, int line, QString& why) {
        if (key.isEmpty()) {
            why = QStringLiteral("the %1 is empty").arg(QLatin1String(m_column));
            return false;
        }
        const auto found = m_lines.find(key);
        if (found != m_lines.end()) {
            why = QStringLiteral("the %1 %2 appears again (first on line %3)")
                      .arg(QLatin1String(m_column), quoted(key), QString::number(found->second));
            return false;
        }
        m_lines.emplace(Kept(key), line);
        return true;
    }

private:
    const char* m_column;
    IdMap<int> m_lines;
};

// Takes digits only, so a sign, a space or a decimal point is refused, while leading zeros pass:
// "007" is 7. On failure value may hold the digits read so far, 12 for "12x", so it counts only
// when the result is true.
bool parseSequence(const QByteArray& field, qint64& value, QString& why) {
    value = 0;
    // Ten digits give at most 9,999,999,999, which fits a qint64, so the loop below needs no
    // overflow check.
    if (field.isEmpty() || field.size() > 10) {
        why = QStringLiteral("the stop_sequence \"%1\" is not a whole number").arg(text(field));
        return false;
    }
    for (char c : field) {
        if (c < '0' || c > '9') {
            why = QStringLiteral("the stop_sequence \"%1\" is not a whole number").arg(text(field));
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

QString tooMany(int bound, const char* what) {
    return QStringLiteral("more than %1 %2; more than an import keeps")
        .arg(bound)
        .arg(QLatin1String(what));
}

} // namespace

bool ReadRoutes(FeedSource& feed, std::vector<Route>& routes, QString& error) {
    static constexpr std::array<CsvColumn, 3> columns{{
        {"route_id", true},
        {"route_short_name", false},
        {"route_long_name", false},
    }};
    routes.clear();
    Keys keys("route_id");
    return ScanTable(
        feed, RoutesTxt, columns,
        [&](const CsvRecord& r, QString& why) {
            // The key is checked before the bound, so a repeated id is reported as such even when
            // the list is already full.
            if (!keys.add(r.fields[0], r.line, why)) {
                return false;
            }
            if (routes.size() == size_t(MaxListedRoutes)) {
                why = tooMany(MaxListedRoutes, "routes");
                return false;
            }
            routes.push_back({Kept(r.fields[0]), Kept(r.fields[1]), Kept(r.fields[2])});
            return true;
        },
        error);
}

// Reads the table to its end even after a match, because a second row with the same id must still
// be refused. In that case found is already true, so the return value has to be looked at first.
bool FindRoute(FeedSource& feed, const QByteArray& routeId, bool& found, QString& error) {
    static constexpr std::array<CsvColumn, 1> columns{{{"route_id", true}}};
    found = false;
    int first = 0;
    return ScanTable(
        feed, RoutesTxt, columns,
        [&](const CsvRecord& r, QString& why) {
            if (r.fields[0] != routeId) {
                return true;
            }
            if (found) {
                why = QStringLiteral("the route_id %1 appears again (first on line %2)")
                          .arg(quoted(routeId), QString::number(first));
                return false;
            }
            found = true;
            first = r.line;
            return true;
        },
        error);
}

bool CountTrips(FeedSource& feed, IdMap<int>& counts, QString& error) {
    static constexpr std::array<CsvColumn, 2> columns{{
        {"route_id", true},
        {"trip_id", true},
    }};
    return ScanTable(
        feed, TripsTxt, columns,
        [&](const CsvRecord& r, QString&) {
            // Only ids the caller has already put into counts are counted, and the counts go on
            // from the values they hold. Trips of other routes are passed over without an entry
            // being made for them.
            const auto it = counts.find(r.fields[0]);
            if (it != counts.end()) {
                ++it->second;
            }
            return true;
        },
        error);
}

// Only the end of each text is stored; its start is the end of the one before. Adding "A1" and
// then "B22" gives the ends 2 and 5, so text 1 runs from byte 2 to byte 5. An empty text still
// gets a number of its own. Ends are 32 bits wide, far more than MaxRouteTextBytes allows a
// route's texts to need.
quint32 TextArena::add(QByteArrayView text) {
    m_text.append(text.data(), text.size());
    m_end.push_back(quint32(m_text.size()));
    return quint32(m_end.size() - 1);
}

// Gives the slot that holds the id, or the free slot where it belongs. The mask works only because
// the number of slots is a power of two, and the search ends only because some slot is free;
// insert and find see to both before they call this.
size_t IdIndex::slotOf(QByteArrayView id) const {
    const size_t mask = m_slots.size() - 1;
    size_t slot = qHash(id, QHashSeed::globalSeed()) & mask;
    // On a collision the search steps to the next slot and wraps at the end, from 63 to 0 in a
    // table of 64. Ids are never removed, so a free slot proves that the id is absent.
    while (m_slots[slot] != 0 && m_ids.at(m_slots[slot] - 1) != id) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

// Starts with 64 slots and doubles from there, which keeps the size a power of two. Every number
// has to be placed anew, since its slot depends on the mask; the numbers themselves and the texts
// in m_ids stay as they are, so numbers already handed out remain valid.
void IdIndex::grow() {
    std::vector<quint32> old;
    old.swap(m_slots);
    m_slots.assign(std::max<size_t>(64, old.size() * 2), 0);
    for (const quint32 n : old) {
        if (n != 0) {
            m_slots[slotOf(m_ids.at(n - 1))] = n;
        }
    }
}

std::pair<quint32, bool> IdIndex::insert(QByteArrayView id) {
    // At most half full, so that a search ends soon.
    if (2 * (m_ids.size() + 1) > m_slots.size()) {
        grow();
    }
    const size_t slot = slotOf(id);
    if (m_slots[slot] != 0) {
        return {m_slots[slot] - 1, false};
    }
    const quint32 n = m_ids.add(id);
    // The slot holds the number plus one, because 0 marks a free slot: id 0 is stored as 1.
    m_slots[slot] = n + 1;
    return {n, true};
}

qint64 IdIndex::find(QByteArrayView id) const {
    // Before the first insert there are no slots, and slotOf must not run on an empty table.
    if (m_slots.empty()) {
        return -1;
    }
    const quint32 n = m_slots[slotOf(id)];
    return n == 0 ? -1 : qint64(n) - 1;
}

namespace {

// Asked before a text is added, with its size as more, so that the bound holds at all times; a
// total of exactly MaxRouteTextBytes still passes. Trip ids, stop ids and names share the one
// bound.
bool tooMuchText(const RouteText& text, qsizetype more, QString& why) {
    if (text.bytes() + more <= MaxRouteTextBytes) {
        return false;
    }
    why = QStringLiteral("the route's trip ids, stop ids and stop names hold more than %1 bytes; "
                         "more than an import keeps")
              .arg(MaxRouteTextBytes);
    return true;
}

} // namespace

// Adds to text without clearing it. A trip's number is its place among the route's rows, and ids
// are compared only with those already in text.trips, not with trips of other routes.
bool ReadTrips(FeedSource& feed, const QByteArray& routeId, RouteText& text, QString& error) {
    static constexpr std::array<CsvColumn, 2> columns{{
        {"route_id", true},
        {"trip_id", true},
    }};
    return ScanTable(
        feed, TripsTxt, columns,
        [&](const CsvRecord& r, QString& why) {
            if (r.fields[0] != routeId) {
                return true;
            }
            const QByteArray& id = r.fields[1];
            if (id.isEmpty()) {
                why = QStringLiteral("the trip_id is empty");
                return false;
            }
            const qint64 seen = text.trips.find(id);
            if (seen >= 0) {
                why = QStringLiteral("the trip_id %1 appears again (first on line %2)")
                          .arg(quoted(id), QString::number(text.tripLines[size_t(seen)]));
                return false;
            }
            if (text.trips.size() == size_t(MaxRouteTrips)) {
                why = tooMany(MaxRouteTrips, "trips of the route");
                return false;
            }
            if (tooMuchText(text, id.size(), why)) {
                return false;
            }
            // The id and its line are added together, so that tripLines[n] stays the line of trip
            // n.
            text.trips.insert(id);
            text.tripLines.push_back(r.line);
            return true;
        },
        error);
}

bool ReadTrip(FeedSource& feed, const QByteArray& routeId, const QByteArray& tripId, Trip& trip,
              bool& found, QString& error) {
    static constexpr std::array<CsvColumn, 3> columns{{
        {"route_id", true},
        {"trip_id", true},
        {"trip_headsign", false},
    }};
    found = false;
    const bool read = ScanTable(
        feed, TripsTxt, columns,
        [&](const CsvRecord& r, QString&) {
            // The first matching row wins: later ones are passed over, not refused as in
            // ReadTrips. Without a match trip stays untouched, so found has to be checked.
            if (found || r.fields[1] != tripId || r.fields[0] != routeId) {
                return true;
            }
            trip = {Kept(r.fields[1]), Kept(r.fields[2])};
            found = true;
            return true;
        },
        error);
    return read;
}

bool ReadStopTimes(FeedSource& feed, RouteText& text, std::vector<StopTime>& stopTimes,
                   QString& error) {
    static constexpr std::array<CsvColumn, 3> columns{{
        {"trip_id", true},
        {"stop_id", true},
        {"stop_sequence", true},
    }};
    stopTimes.clear();
    return ScanTable(
        feed, StopTimesTxt, columns,
        [&](const CsvRecord& r, QString& why) {
            // ReadTrips must have filled text.trips before. Rows of other trips are skipped before
            // any check, so a faulty stop_sequence there does not refuse the route.
            const qint64 trip = text.trips.find(r.fields[0]);
            if (trip < 0) {
                return true;
            }
            const QByteArray& stopId = r.fields[1];
            if (stopId.isEmpty()) {
                why = QStringLiteral("the stop_id is empty");
                return false;
            }
            StopTime st;
            if (!parseSequence(r.fields[2], st.sequence, why)) {
                return false;
            }
            if (stopTimes.size() == size_t(MaxRouteStopTimes)) {
                why = tooMany(MaxRouteStopTimes, "stop times of the route");
                return false;
            }
            qint64 stop = text.stops.find(stopId);
            if (stop < 0) {
                if (tooMuchText(text, stopId.size(), why)) {
                    return false;
                }
                // A stop gets its number at its first call in file order, and firstLine grows in
                // step with it. Later calls at the same stop reuse the number and add no text.
                stop = text.stops.insert(stopId).first;
                text.firstLine.push_back(r.line);
            }
            st.trip = quint32(trip);
            st.stop = quint32(stop);
            stopTimes.push_back(st);
            return true;
        },
        error);
}

bool FindStopTimeLines(FeedSource& feed, const QByteArray& tripId, qint64 sequence,
                       std::vector<int>& lines, QString& error) {
    static constexpr std::array<CsvColumn, 2> columns{{
        {"trip_id", true},
        {"stop_sequence", true},
    }};
    lines.clear();
    return ScanTable(
        feed, StopTimesTxt, columns,
        [&](const CsvRecord& r, QString&) {
            qint64 s = 0;
            QString why;
            // Sequences are compared as numbers, so "5" and "05" both match 5. One that cannot be
            // parsed simply does not match, and its reason is dropped.
            if (r.fields[0] == tripId && parseSequence(r.fields[1], s, why) && s == sequence) {
                lines.push_back(r.line);
            }
            return true;
        },
        error);
}

bool ReadStopNames(FeedSource& feed, RouteText& text, QString& error) {
    static constexpr std::array<CsvColumn, 2> columns{{
        {"stop_id", true},
        {"stop_name", true},
    }};
    // Sized by text.stops, so ReadStopTimes has to run first. A 0 in nameOf is also the number of
    // the first name read, so only a nameLine other than 0 tells that a stop has a name.
    text.nameOf.assign(text.stops.size(), 0);
    text.nameLine.assign(text.stops.size(), 0);
    return ScanTable(
        feed, StopsTxt, columns,
        [&](const CsvRecord& r, QString& why) {
            const QByteArray& id = r.fields[0];
            if (id.isEmpty()) {
                why = QStringLiteral("the stop_id is empty");
                return false;
            }
            const qint64 stop = text.stops.find(id);
            if (stop < 0) {
                return true;
            }
            if (text.nameLine[size_t(stop)] != 0) {
                why = QStringLiteral("the stop_id %1 appears again (first on line %2)")
                          .arg(quoted(id), QString::number(text.nameLine[size_t(stop)]));
                return false;
            }
            // The worst case is halfwidth katakana, three bytes in UTF-8 and one in code page 932,
            // hence the factor 3 in the bound: 3 * 65535 = 196605 bytes.
            if (r.fields[1].size() > MaxStopNameBytes) {
                why = QStringLiteral("the name of the stop %1 needs more than 65535 bytes")
                          .arg(quoted(id));
                return false;
            }
            if (tooMuchText(text, r.fields[1].size(), why)) {
                return false;
            }
            // Names are numbered in the order of stops.txt, not by stop: if stop 3 comes first in
            // the table, its name is number 0 and nameOf[3] is 0.
            text.nameOf[size_t(stop)] = text.names.add(r.fields[1]);
            text.nameLine[size_t(stop)] = r.line;
            return true;
        },
        error);
}

bool ReadTripCalls(FeedSource& feed, const QByteArray& tripId, std::vector<TripCall>& calls,
                   QString& error) {
    static constexpr std::array<CsvColumn, 5> columns{{
        {"trip_id", true},
        {"stop_id", true},
        {"stop_sequence", true},
        {"arrival_time", false},
        {"departure_time", false},
    }};
    calls.clear();
    return ScanTable(
        feed, StopTimesTxt, columns,
        [&](const CsvRecord& r, QString& why) {
            if (r.fields[0] != tripId) {
                return true;
            }
            // The times are taken over as written, without a check, and may be empty; only the
            // sequence has to parse.
            TripCall call{Kept(r.fields[1]), 0, Kept(r.fields[3]), Kept(r.fields[4])};
            if (!parseSequence(r.fields[2], call.sequence, why)) {
                return false;
            }
            if (calls.size() == size_t(MaxRouteStopTimes)) {
                why = tooMany(MaxRouteStopTimes, "stop times of the trip");
                return false;
            }
            calls.push_back(std::move(call));
            return true;
        },
        error);
}

// What a route's stops and their stations' stops are read by.
constexpr std::array<CsvColumn, 4> StopColumns{{
    {"stop_id", true},
    {"stop_name", true},
    {"zone_id", false},
    {"parent_station", false},
}};

bool ReadStops(FeedSource& feed, const IdSet& keep, IdMap<Stop>& stops, QString& error) {
    stops.clear();
    Keys keys("stop_id");
    return ScanTable(
        feed, StopsTxt, StopColumns,
        [&](const CsvRecord& r, QString& why) {
            if (r.fields[0].isEmpty()) {
                why = QStringLiteral("the stop_id is empty");
                return false;
            }
            // An empty id is refused anywhere in the table, but repeats and overlong names count
            // only among the stops in keep. A stop of keep that the table lacks is simply absent
            // from stops.
            if (!keep.contains(r.fields[0])) {
                return true;
            }
            if (!keys.add(r.fields[0], r.line, why)) {
                return false;
            }
            if (r.fields[1].size() > MaxStopNameBytes) {
                why = QStringLiteral("the name of the stop %1 needs more than 65535 bytes")
                          .arg(quoted(r.fields[0]));
                return false;
            }
            stops.emplace(Kept(r.fields[0]),
                          Stop{text(r.fields[1]), Kept(r.fields[2]), Kept(r.fields[3])});
            return true;
        },
        error);
}

bool ReadStationStops(FeedSource& feed, const IdSet& stations, IdMap<std::vector<Platform>>& stops,
                      QString& error) {
    stops.clear();
    int kept = 0;
    return ScanTable(
        feed, StopsTxt, StopColumns,
        [&](const CsvRecord& r, QString& why) {
            // A stop without a station has an empty parent_station, so stations must not hold an
            // empty id, or all such stops would be gathered under it.
            if (!stations.contains(r.fields[3])) {
                return true;
            }
            // The count runs over all stations together, not for each one.
            if (kept == MaxStationStops) {
                why = tooMany(MaxStationStops, "stops of the route's stations");
                return false;
            }
            ++kept;
            stops[Kept(r.fields[3])].push_back(
                {Kept(r.fields[0]), text(r.fields[1].left(MaxStopNameBytes)), Kept(r.fields[2])});
            return true;
        },
        error);
}

bool ReadFarePrices(FeedSource& feed, const IdIndex& keep, FarePrices& prices, QString& error) {
    static constexpr std::array<CsvColumn, 2> columns{{
        {"fare_id", true},
        {"price", true},
    }};
    prices.yen.assign(keep.size(), -1);
    prices.line.assign(keep.size(), 0);
    return ScanTable(
        feed, FareAttributesTxt, columns,
        [&](const CsvRecord& r, QString& why) {
            if (r.fields[0].isEmpty()) {
                why = QStringLiteral("the fare_id is empty");
                return false;
            }
            const qint64 fare = keep.find(r.fields[0]);
            if (fare < 0) {
                return true;
            }
            int& line = prices.line[size_t(fare)];
            if (line != 0) {
                why = QStringLiteral("the fare_id %1 appears again (first on line %2)")
                          .arg(quoted(r.fields[0]), QString::number(line));
                return false;
            }
            line = r.line;
            int yen = 0;
            QString fault;
            // A bad price does not stop the scan and its reason is dropped; only the line is kept,
            // from which PriceFault can find the reason again.
            prices.yen[size_t(fare)] = ParseYen(r.fields[1], yen, fault) ? yen : -1;
            return true;
        },
        error);
}

// Reads the table again to parse the one price on that line. If the price is accepted or the line
// is not met, why stays as the caller passed it, even though the result is true.
bool PriceFault(FeedSource& feed, int line, QString& why, QString& error) {
    static constexpr std::array<CsvColumn, 1> columns{{{"price", true}}};
    return ScanTable(
        feed, FareAttributesTxt, columns,
        [&](const CsvRecord& r, QString&) {
            if (r.line != line) {
                return true;
            }
            int yen = 0;
            ParseYen(r.fields[0], yen, why);
            return true;
        },
        error);
}

bool ScanFareRules(FeedSource& feed, const std::function<bool(const FareRule&, QString&)>& see,
                   QString& error) {
    static constexpr std::array<CsvColumn, 5> columns{{
        {"fare_id", true},
        {"route_id", false},
        {"origin_id", false},
        {"destination_id", false},
        {"contains_id", false},
    }};
    FareRule rule;
    return ScanTable(
        feed, FareRulesTxt, columns,
        [&](const CsvRecord& r, QString& why) {
            if (r.fields[0].isEmpty()) {
                why = QStringLiteral("the fare_id is empty");
                return false;
            }
            // Shares the record's buffers: see keeps what it needs.
            rule = {r.fields[0], r.fields[1], r.fields[2], r.fields[3], r.fields[4], r.line};
            return see(rule, why);
        },
        error);
}

// On failure yen is 0, which is also a valid price, so the result must be checked.
bool ParseYen(const QByteArray& price, int& yen, QString& why) {
    yen = 0;
    const QByteArray t = price.trimmed();
    if (t.isEmpty()) {
        why = QStringLiteral("no price");
        return false;
    }
    const qsizetype point = t.indexOf('.');
    const QByteArray whole = point < 0 ? t : t.left(point);
    const QByteArray fraction = point < 0 ? QByteArray() : t.mid(point + 1);
    auto digits = [](const QByteArray& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The part before the point must have a digit, the part after it may be empty: "170." passes
    // and ".5" does not. Signs, thousands separators and a second point fail the digit test.
    if (whole.isEmpty() || !digits(whole) || !digits(fraction)) {
        why = QStringLiteral("the price \"%1\" is not a number").arg(text(price));
        return false;
    }
    // Only zeros may follow the point: "170.00" passes, "170.50" is refused rather than rounded.
    if (fraction.count('0') != fraction.size()) {
        why = QStringLiteral("the price %1 is not a whole number of yen").arg(text(t));
        return false;
    }
    long long v = 0;
    for (char c : whole) {
        // Capped so that long digit strings cannot overflow; still out of range.
        v = std::min(v * 10 + (c - '0'), 1000000LL);
    }
    if (v > std::numeric_limits<int16_t>::max()) {
        why = QStringLiteral("the price %1 is more than a route file holds (32767)").arg(text(t));
        return false;
    }
    yen = int(v);
    return true;
}

} // namespace routecsv::gtfs
