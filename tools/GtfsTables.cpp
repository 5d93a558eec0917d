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
    explicit Keys(const char* column) : m_column(column) {}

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

bool parseSequence(const QByteArray& field, qint64& value, QString& why) {
    value = 0;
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
            const auto it = counts.find(r.fields[0]);
            if (it != counts.end()) {
                ++it->second;
            }
            return true;
        },
        error);
}

bool ReadTrips(FeedSource& feed, const QByteArray& routeId, std::vector<Trip>& trips,
               QString& error) {
    static constexpr std::array<CsvColumn, 3> columns{{
        {"route_id", true},
        {"trip_id", true},
        {"trip_headsign", false},
    }};
    trips.clear();
    Keys keys("trip_id");
    return ScanTable(
        feed, TripsTxt, columns,
        [&](const CsvRecord& r, QString& why) {
            if (r.fields[0] != routeId) {
                return true;
            }
            if (!keys.add(r.fields[1], r.line, why)) {
                return false;
            }
            if (trips.size() == size_t(MaxRouteTrips)) {
                why = tooMany(MaxRouteTrips, "trips of the route");
                return false;
            }
            trips.push_back({Kept(r.fields[1]), Kept(r.fields[2])});
            return true;
        },
        error);
}

bool ReadStopTimes(FeedSource& feed, const IdMap<quint32>& trips, StopIds& stops,
                   std::vector<StopTime>& stopTimes, QString& error) {
    static constexpr std::array<CsvColumn, 3> columns{{
        {"trip_id", true},
        {"stop_id", true},
        {"stop_sequence", true},
    }};
    stopTimes.clear();
    return ScanTable(
        feed, StopTimesTxt, columns,
        [&](const CsvRecord& r, QString& why) {
            const auto trip = trips.find(r.fields[0]);
            if (trip == trips.end()) {
                return true;
            }
            if (r.fields[1].isEmpty()) {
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
            auto stop = stops.index.find(r.fields[1]);
            if (stop == stops.index.end()) {
                const QByteArray id = Kept(r.fields[1]);
                stop = stops.index.emplace(id, quint32(stops.ids.size())).first;
                stops.ids.push_back(id);
                stops.firstLine.push_back(r.line);
            }
            st.trip = trip->second;
            st.stop = stop->second;
            st.line = r.line;
            stopTimes.push_back(st);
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

bool ReadStops(FeedSource& feed, const IdSet& keep, IdMap<Stop>& stops, QString& error) {
    static constexpr std::array<CsvColumn, 4> columns{{
        {"stop_id", true},
        {"stop_name", true},
        {"zone_id", false},
        {"parent_station", false},
    }};
    stops.clear();
    Keys keys("stop_id");
    return ScanTable(
        feed, StopsTxt, columns,
        [&](const CsvRecord& r, QString& why) {
            if (r.fields[0].isEmpty()) {
                why = QStringLiteral("the stop_id is empty");
                return false;
            }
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
    static constexpr std::array<CsvColumn, 4> columns{{
        {"stop_id", true},
        {"stop_name", true},
        {"zone_id", false},
        {"parent_station", false},
    }};
    stops.clear();
    int kept = 0;
    return ScanTable(
        feed, StopsTxt, columns,
        [&](const CsvRecord& r, QString& why) {
            if (!stations.contains(r.fields[3])) {
                return true;
            }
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

bool ReadFareAttributes(FeedSource& feed, const IdSet& keep, IdMap<FarePrice>& fares,
                        QString& error) {
    static constexpr std::array<CsvColumn, 2> columns{{
        {"fare_id", true},
        {"price", true},
    }};
    fares.clear();
    Keys keys("fare_id");
    return ScanTable(
        feed, FareAttributesTxt, columns,
        [&](const CsvRecord& r, QString& why) {
            if (r.fields[0].isEmpty()) {
                why = QStringLiteral("the fare_id is empty");
                return false;
            }
            if (!keep.contains(r.fields[0])) {
                return true;
            }
            if (!keys.add(r.fields[0], r.line, why)) {
                return false;
            }
            fares.emplace(Kept(r.fields[0]), FarePrice{Kept(r.fields[1]), r.line});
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
    if (whole.isEmpty() || !digits(whole) || !digits(fraction)) {
        why = QStringLiteral("the price \"%1\" is not a number").arg(text(price));
        return false;
    }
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
