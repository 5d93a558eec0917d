/*
 * Turns the bytes of each feed table into plain records and leaves matching ids across tables to
 * the caller. Each Read function clears its output, names the columns it wants and hands
 * ParseCsvTable a callback that takes one record at a time; the callback stores the record, skips
 * it, or sets why and returns false to refuse it. Fields are addressed by their place in the
 * function's own column array. Outputs fill up as records arrive, so after a failure they may
 * still hold earlier rows. ParseYen works on a single price and is not called by the readers.
 */
#include "GtfsTables.h"

#include "GtfsCsv.h"

#include <array>
#include <limits>

namespace routecsv::gtfs {
namespace {

// Used for names and for quoting raw fields in messages; ids stay bytes and are compared byte for
// byte.
QString text(const QByteArray& utf8) {
    return QString::fromUtf8(utf8);
}

// Keys must be unique within their table: remembers where each was first.
class Keys {
public:
    // Keeps the pointer, not a copy, so the column name must outlive the object; the callers pass
    // string literals.
    explicit Keys(const char* column) : m_column(column) {}

    bool add(const QByteArray& key, int line, QString& why) {
        if (key.isEmpty()) {
            why = QStringLiteral("the %1 is empty").arg(QLatin1String(m_column));
            return false;
        }
        const auto found = m_lines.constFind(key);
        if (found != m_lines.constEnd()) {
            why = QStringLiteral("the %1 %2 appears again (first on line %3)")
                      .arg(QLatin1String(m_column), text(key))
                      .arg(*found);
            return false;
        }
        m_lines.insert(key, line);
        return true;
    }

private:
    const char* m_column;
    QHash<QByteArray, int> m_lines;
};

// Takes bare digits: a sign or a space is refused, but leading zeros are not, so "0010" gives 10.
// After a failure value may hold part of the number.
bool parseSequence(const QByteArray& field, qint64& value, QString& why) {
    value = 0;
    // Ten digits reach at most 9999999999, which a qint64 holds easily, so the sum below needs no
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

} // namespace

bool ReadRoutes(const QByteArray& data, const QString& where, std::vector<Route>& routes,
                QString& error) {
    static constexpr std::array<CsvColumn, 3> columns{{
        {"route_id", true},
        {"route_short_name", false},
        {"route_long_name", false},
    }};
    routes.clear();
    Keys keys("route_id");
    return ParseCsvTable(
        data, where, columns,
        [&](const CsvRecord& r, QString& why) {
            if (!keys.add(r.fields[0], r.line, why)) {
                return false;
            }
            routes.push_back({r.fields[0], text(r.fields[1]), text(r.fields[2])});
            return true;
        },
        error);
}

bool ReadTrips(const QByteArray& data, const QString& where, std::vector<Trip>& trips,
               QString& error) {
    static constexpr std::array<CsvColumn, 2> columns{{
        {"route_id", true},
        {"trip_id", true},
    }};
    trips.clear();
    Keys keys("trip_id");
    return ParseCsvTable(
        data, where, columns,
        [&](const CsvRecord& r, QString& why) {
            if (!keys.add(r.fields[1], r.line, why)) {
                return false;
            }
            // The column array has route_id first while Trip has its own id first, hence the
            // crossed indices.
            trips.push_back({r.fields[1], r.fields[0]});
            return true;
        },
        error);
}

bool ReadStops(const QByteArray& data, const QString& where, QHash<QByteArray, Stop>& stops,
               QString& error) {
    static constexpr std::array<CsvColumn, 3> columns{{
        {"stop_id", true},
        {"stop_name", true},
        {"zone_id", false},
    }};
    stops.clear();
    Keys keys("stop_id");
    return ParseCsvTable(
        data, where, columns,
        [&](const CsvRecord& r, QString& why) {
            // Must come before the insert, since QHash::insert would silently replace an earlier
            // stop with the same id.
            if (!keys.add(r.fields[0], r.line, why)) {
                return false;
            }
            stops.insert(r.fields[0], {text(r.fields[1]), r.fields[2]});
            return true;
        },
        error);
}

bool ReadStopTimes(const QByteArray& data, const QString& where, const QSet<QByteArray>& keep,
                   std::vector<StopTime>& stopTimes, QString& error) {
    static constexpr std::array<CsvColumn, 3> columns{{
        {"trip_id", true},
        {"stop_id", true},
        {"stop_sequence", true},
    }};
    stopTimes.clear();
    return ParseCsvTable(
        data, where, columns,
        [&](const CsvRecord& r, QString& why) {
            // Rows of other trips are passed over before any check, so a bad stop_id or
            // stop_sequence there does not fail the import.
            if (!keep.contains(r.fields[0])) {
                return true;
            }
            // The sequence is a placeholder until parseSequence fills it in below.
            StopTime st{r.fields[0], r.fields[1], 0, r.line};
            if (st.stopId.isEmpty()) {
                why = QStringLiteral("the stop_id is empty");
                return false;
            }
            if (!parseSequence(r.fields[2], st.sequence, why)) {
                return false;
            }
            stopTimes.push_back(std::move(st));
            return true;
        },
        error);
}

bool ReadFareAttributes(const QByteArray& data, const QString& where,
                        QHash<QByteArray, FarePrice>& fares, QString& error) {
    static constexpr std::array<CsvColumn, 2> columns{{
        {"fare_id", true},
        {"price", true},
    }};
    fares.clear();
    Keys keys("fare_id");
    return ParseCsvTable(
        data, where, columns,
        [&](const CsvRecord& r, QString& why) {
            if (!keys.add(r.fields[0], r.line, why)) {
                return false;
            }
            // The price goes in as text, so a malformed one does not fail the whole table.
            fares.insert(r.fields[0], {r.fields[1], r.line});
            return true;
        },
        error);
}

bool ReadFareRules(const QByteArray& data, const QString& where, std::vector<FareRule>& rules,
                   QString& error) {
    static constexpr std::array<CsvColumn, 5> columns{{
        {"fare_id", true},
        {"route_id", false},
        {"origin_id", false},
        {"destination_id", false},
        {"contains_id", false},
    }};
    rules.clear();
    return ParseCsvTable(
        data, where, columns,
        [&](const CsvRecord& r, QString& why) {
            // One fare can have several rules, so a repeated fare_id is accepted here and only an
            // empty one is refused.
            if (r.fields[0].isEmpty()) {
                why = QStringLiteral("the fare_id is empty");
                return false;
            }
            rules.push_back(
                {r.fields[0], r.fields[1], r.fields[2], r.fields[3], r.fields[4], r.line});
            return true;
        },
        error);
}

// Splits the price at its first point and accepts it if both parts are digits and the fraction is
// all zeros. "170.0" gives whole "170" and fraction "0", so 170; "170.5" is refused as not whole,
// "-10" and ".5" as not a number. yen is 0 after a failure.
bool ParseYen(const QByteArray& price, int& yen, QString& why) {
    yen = 0;
    const QByteArray t = price.trimmed();
    if (t.isEmpty()) {
        why = QStringLiteral("no price");
        return false;
    }
    const qsizetype point = t.indexOf('.');
    const QByteArray whole = point < 0 ? t : t.left(point);
    // Without a point, or with nothing after it, the fraction is empty and passes both checks
    // below, so "170." is 170 too.
    const QByteArray fraction = point < 0 ? QByteArray() : t.mid(point + 1);
    auto digits = [](const QByteArray& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // A second point ends up in the fraction and fails the digit test, as in "1.2.3".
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
