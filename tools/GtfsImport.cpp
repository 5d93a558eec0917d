#include "GtfsImport.h"

#include "CharacterVariants.h"
#include "GtfsCsv.h"
#include "NameCharacters.h"
#include "fare/RouteFile.h"
#include "fare/Timetable.h"
#include "platform/Cp932.h"
#include "platform/CsvLine.h"
#include "fare/StopNames.h"
#include "speech/ReadingCheck.h"
#include "speech/Readings.h"
#include "speech/VoiceSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringView>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

namespace routecsv::gtfs {
namespace {

QString text(const QByteArray& utf8) {
    return QString::fromUtf8(utf8);
}

// An id as messages give it: quoted, so that spaces at its ends show.
QString quoted(const QByteArray& id) {
    return u'"' + text(id) + u'"';
}

// The name with every character that code page 932 lacks (and every control
// character, which no display can show) replaced: by its standard form where
// the table knows one, otherwise by the stand-in. Each one is listed.
QString writableName(const QString& name, QStringList& replaced, QStringList& standard) {
    QString out;
    ForEachCharacter(name, [&](char32_t c, const QString& ch) {
        if (IsControl(c)) {
            replaced.append(QStringLiteral("the control character %1").arg(CodePoint(c)));
            out += QChar(Unwritable);
        } else if (InCodePage932(ch, c)) {
            out += ch;
        } else if (IsVariationSelector(c) && !out.isEmpty()) {
            standard.append(
                QStringLiteral("the variation selector %1 (dropped)").arg(CodePoint(c)));
        } else if (const char32_t form = StandardForm(c)) {
            const QString written = QString::fromUcs4(&form, 1);
            standard.append(QStringLiteral("\"%1\" (%2) as \"%3\"").arg(ch, CodePoint(c), written));
            out += written;
        } else {
            replaced.append(QStringLiteral("\"%1\" (%2)").arg(ch, CodePoint(c)));
            out += QChar(Unwritable);
        }
        return true;
    });
    return out;
}

// A name and what became of its characters, as one warning.
void noteWritten(const QString& what, const QStringList& replaced, const QStringList& standard,
                 QStringList& warnings) {
    if (!standard.isEmpty()) {
        warnings.append(QStringLiteral("%1: code page 932 has no %2; written in its standard "
                                       "form")
                            .arg(what, standard.join(QStringLiteral(", "))));
    }
    if (!replaced.isEmpty()) {
        warnings.append(
            QStringLiteral("%1: code page 932 has no %2; written as \"%3\"")
                .arg(what, replaced.join(QStringLiteral(", ")), QString(QChar(Unwritable))));
    }
}

// Distinct prices, lowest first.
using Prices = std::vector<int>;

void addPrice(Prices& prices, int yen) {
    const auto at = std::lower_bound(prices.begin(), prices.end(), yen);
    if (at == prices.end() || *at != yen) {
        prices.insert(at, yen);
    }
}

// The zones an import looks fares up by: those of the route's stops and of
// their sibling platforms, each as a small number. The empty zone of a stop
// without one is a zone of its own here; in a rule it leaves the field open.
class Zones {
public:
    int add(const QByteArray& zone) {
        const auto [it, fresh] = m_index.try_emplace(zone, int(m_index.size()));
        return it->second;
    }
    // The zone's number, or -1 when the route and its siblings have none such.
    int find(const QByteArray& zone) const {
        const auto it = m_index.find(zone);
        return it == m_index.end() ? -1 : it->second;
    }

private:
    IdMap<int> m_index;
};

// A set of zones, as their sorted numbers.
using ZoneSet = std::vector<int>;

// The fares of the rules that can apply to the route. A rule without a
// contains_id applies wherever its origin and destination match (an empty
// one matches every zone). Rules with one, of the same fare, route, origin
// and destination, form one group: the fare applies only to a ride through
// exactly the zones the group names.
class FareIndex {
public:
    static constexpr int Open = -1;

    void addPlain(int origin, int destination, int yen) {
        addPrice(m_plain[{origin, destination}], yen);
    }

    // zone is -1 when it lies on none of the route's stops: no ride of the
    // route then passes through all the group's zones. False past
    // MaxRouteFares groups.
    bool addContained(quint32 fare, bool anyRoute, int origin, int destination, int zone, int yen) {
        // Zone numbers stay below 2^20: the route's and its stations' stops.
        const quint64 key = (quint64(fare) << 42) | (quint64(anyRoute) << 41) |
                            (quint64(origin + 1) << 20) | quint64(destination + 1);
        auto [at, fresh] = m_groupOf.try_emplace(key, quint32(m_groups.size()));
        if (fresh) {
            if (m_groups.size() == size_t(MaxRouteFares)) {
                m_groupOf.erase(at);
                return false;
            }
            m_groups.push_back({origin, destination, yen, false, {}});
        }
        Group& g = m_groups[at->second];
        if (zone < 0) {
            g.unreachable = true;
        } else if (!std::binary_search(g.zones.begin(), g.zones.end(), zone)) {
            g.zones.insert(std::lower_bound(g.zones.begin(), g.zones.end(), zone), zone);
        }
        return true;
    }

    // Every price that applies to a ride from a stop in zone from to one in
    // zone to through the zones passed (all of them, both ends included).
    Prices fares(int from, int to, const ZoneSet& passed) const {
        Prices prices;
        for (const int o : {from, int(Open)}) {
            for (const int d : {to, int(Open)}) {
                const auto it = m_plain.find({o, d});
                if (it != m_plain.end()) {
                    for (const int yen : it->second) {
                        addPrice(prices, yen);
                    }
                }
            }
        }
        if (!m_groups.empty()) {
            const std::vector<quint32>& order = byZones();
            const auto [first, last] =
                std::equal_range(order.begin(), order.end(), passed, ZonesBefore{m_groups});
            for (auto it = first; it != last; ++it) {
                const Group& g = m_groups[*it];
                if ((g.origin == Open || g.origin == from) &&
                    (g.destination == Open || g.destination == to)) {
                    addPrice(prices, g.yen);
                }
            }
        }
        return prices;
    }

private:
    struct Group {
        int origin = Open;
        int destination = Open;
        int yen = 0;
        bool unreachable = false;
        ZoneSet zones;
    };

    // Orders group numbers, and a set of zones among them, by the zones.
    struct ZonesBefore {
        const std::vector<Group>& groups;
        bool operator()(quint32 a, const ZoneSet& b) const { return groups[a].zones < b; }
        bool operator()(const ZoneSet& a, quint32 b) const { return a < groups[b].zones; }
        bool operator()(quint32 a, quint32 b) const { return groups[a].zones < groups[b].zones; }
    };

    // The groups a ride can match, by their zones.
    const std::vector<quint32>& byZones() const {
        if (!m_byZonesMade) {
            for (quint32 g = 0; g < quint32(m_groups.size()); ++g) {
                if (!m_groups[g].unreachable) {
                    m_byZones.push_back(g);
                }
            }
            std::sort(m_byZones.begin(), m_byZones.end(), ZonesBefore{m_groups});
            m_byZonesMade = true;
        }
        return m_byZones;
    }

    std::map<std::pair<int, int>, Prices> m_plain;
    std::unordered_map<quint64, quint32> m_groupOf;
    std::vector<Group> m_groups;
    mutable std::vector<quint32> m_byZones;
    mutable bool m_byZonesMade = false;
};

// The feed's one fare, for a feed without fare_rules.txt: the format lets a
// feed of one fare leave the rules out. Several fares, or none, cannot be
// placed without rules.
bool soleFare(FeedSource& feed, int& yen, QByteArray& fareId, QString& error) {
    if (!feed.contains(FareAttributesTxt)) {
        error = QStringLiteral("the feed has neither fare table (%1, %2); the fares cannot be "
                               "told")
                    .arg(FareAttributesTxt, FareRulesTxt);
        return false;
    }
    static constexpr std::array<CsvColumn, 2> columns{{{"fare_id", true}, {"price", true}}};
    int count = 0;
    QByteArray price;
    int line = 0;
    if (!ScanTable(
            feed, FareAttributesTxt, columns,
            [&](const CsvRecord& r, QString&) {
                if (++count == 1) {
                    fareId = Kept(r.fields[0]);
                    price = Kept(r.fields[1]);
                    line = r.line;
                }
                return true;
            },
            error)) {
        return false;
    }
    if (count != 1) {
        error = QStringLiteral("%1: no such file in the feed, and %2 lists %3 fares: with %4 and "
                               "no rules, the fare between two stops cannot be told")
                    .arg(feed.where(FareRulesTxt), feed.where(FareAttributesTxt),
                         QString::number(count),
                         count == 0 ? QStringLiteral("no fares") : QStringLiteral("several fares"));
        return false;
    }
    QString why;
    if (!ParseYen(price, yen, why)) {
        error = QStringLiteral("%1:%2: the fare_id %3: %4")
                    .arg(feed.where(FareAttributesTxt), QString::number(line), quoted(fareId), why);
        return false;
    }
    return true;
}

// The fares of the rules that can apply to the route between the zones
// known: their fare ids first, then the prices of those alone, then the
// rules again. What other routes and zones hold is passed over unkept, and
// so are its faults.
bool readFares(FeedSource& feed, const QByteArray& routeId, const Zones& zones, FareIndex& index,
               QString& error) {
    auto zoneOf = [&](const QByteArray& id) {
        return id.isEmpty() ? FareIndex::Open : zones.find(id);
    };
    auto applies = [&](const FareRule& rule) {
        return (rule.routeId.isEmpty() || rule.routeId == routeId) &&
               (rule.originId.isEmpty() || zones.find(rule.originId) >= 0) &&
               (rule.destinationId.isEmpty() || zones.find(rule.destinationId) >= 0);
    };
    // The fares in the order of their first rules, with those rules' lines.
    IdIndex fares;
    std::vector<int> firstRule;
    const bool listed = ScanFareRules(
        feed,
        [&](const FareRule& rule, QString& why) {
            if (!applies(rule) || fares.find(rule.fareId) >= 0) {
                return true;
            }
            if (fares.size() == size_t(MaxRouteFares)) {
                why = QStringLiteral("more than %1 fares could apply to the route; more than an "
                                     "import keeps")
                          .arg(MaxRouteFares);
                return false;
            }
            fares.insert(rule.fareId);
            firstRule.push_back(rule.line);
            return true;
        },
        error);
    FarePrices prices;
    if (!listed || !ReadFarePrices(feed, fares, prices, error)) {
        return false;
    }
    // Faults are told in the order of the rules.
    for (quint32 f = 0; f < fares.size(); ++f) {
        if (prices.line[f] == 0) {
            error = QStringLiteral("%1:%2: the fare_id %3 has no price in %4")
                        .arg(feed.where(FareRulesTxt), QString::number(firstRule[f]),
                             quoted(fares.at(f)), FareAttributesTxt);
            return false;
        }
        QString why;
        if (prices.yen[f] < 0 && PriceFault(feed, prices.line[f], why, error)) {
            error = QStringLiteral("%1:%2: the fare_id %3: %4")
                        .arg(feed.where(FareAttributesTxt), QString::number(prices.line[f]),
                             quoted(fares.at(f)), why);
        }
        if (prices.yen[f] < 0) {
            return false;
        }
    }
    return ScanFareRules(
        feed,
        [&](const FareRule& rule, QString& why) {
            if (!applies(rule)) {
                return true;
            }
            const quint32 fare = quint32(fares.find(rule.fareId));
            const int yen = prices.yen[fare];
            const int origin = zoneOf(rule.originId);
            const int destination = zoneOf(rule.destinationId);
            if (rule.containsId.isEmpty()) {
                index.addPlain(origin, destination, yen);
                return true;
            }
            if (!index.addContained(fare, rule.routeId.isEmpty(), origin, destination,
                                    zones.find(rule.containsId), yen)) {
                why = QStringLiteral("more than %1 groups of contains_id rules could apply to the "
                                     "route; more than an import keeps")
                          .arg(MaxRouteFares);
                return false;
            }
            return true;
        },
        error);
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
QByteArray announcement(const QString& spoken, int stepFlag) {
    QString quoted = spoken;
    quoted.replace(u'"', u'＂');
    return '"' + platform::cp932::encode(quoted) + "\"," + QByteArray::number(stepFlag) + ",1\r\n";
}

// Where the bus goes as a head sign says it, without a closing 行き that the
// welcome adds.
QString destination(QString headsign) {
    headsign = headsign.trimmed();
    for (const QString& end : {QStringLiteral("行き"), QStringLiteral("行")}) {
        if (headsign.size() > end.size() && headsign.endsWith(end)) {
            headsign.chop(end.size());
            break;
        }
    }
    return headsign;
}

// A time as the timetable reads it; anything else is unknown.
bool timetableTime(const QByteArray& field, QByteArray& time) {
    time = field.trimmed();
    std::optional<int> seconds;
    if (fare::ParseTimetableTime(QString::fromUtf8(time), seconds)) {
        return true;
    }
    time.clear();
    return false;
}

// One line of readings.csv, with its line end.
QByteArray readingsLine(const QString& name, const QString& reading) {
    return (platform::CsvField(name) + u',' + reading).toUtf8() + '\n';
}

struct NameReadings {
    // A reading found for a stop by its id, or for a name by its text.
    QHash<QByteArray, QString> byStop;
    QHash<QString, QString> byText;
    QString headsign;
    // Whether a line for the head sign was met, taken or not.
    bool headsignSeen = false;
};

// What translations.txt gives: the readings (ja-Hrkt), and the names in each
// other language, found the same way.
struct Translations {
    NameReadings readings;
    // By language tag in its usual spelling.
    QHash<QString, NameReadings> names;
};

// The translations of translations.txt, in either layout: the current one
// names a table, a field and the record (by id or by the field's text); the
// first edition keys each translation by the Japanese text itself.
bool readTranslations(FeedSource& feed, const QSet<QByteArray>& stopIds,
                      const QSet<QString>& stopNames, const QByteArray& tripId,
                      const QString& headsign, Translations& found, QStringList& warnings,
                      QString& error) {
    static constexpr std::array<CsvColumn, 8> columns{{
        {"table_name", false},
        {"field_name", false},
        {"language", false},
        {"translation", false},
        {"record_id", false},
        {"field_value", false},
        {"trans_id", false},
        {"lang", false},
    }};
    enum { Table, Field, Language, Translation, Record, Value, TransId, Lang };
    bool known = true;
    const bool read = ScanTable(
        feed, TranslationsTxt, columns,
        [&](const CsvRecord& r, QString&) {
            const bool current = r.present[Table] && r.present[Translation] && r.present[Language];
            const bool first = r.present[TransId] && r.present[Lang] && r.present[Translation];
            if (!current && !first) {
                known = false;
                return false;
            }
            // Language tags are case-insensitive.
            const QString language =
                fare::CanonicalLanguage(text(current ? r.fields[Language] : r.fields[Lang]));
            const bool isReading = language == u"ja-Hrkt";
            if (language.isEmpty() || language == u"ja") {
                return true;
            }
            NameReadings& readings = isReading ? found.readings : found.names[language];
            const QString translation = text(r.fields[Translation]).trimmed();
            QString* target = nullptr;
            QString named;
            if (current) {
                const QByteArray& table = r.fields[Table];
                const QByteArray& field = r.fields[Field];
                const QByteArray& record = r.fields[Record];
                const QString value = text(r.fields[Value]);
                if (table == "stops" && (field == "stop_name" || field.isEmpty())) {
                    if (!record.isEmpty() && stopIds.contains(record)) {
                        if (readings.byStop.contains(record)) {
                            return true;
                        }
                        target = &readings.byStop[Kept(record)];
                        named = QStringLiteral("the stop %1").arg(quoted(record));
                    } else if (record.isEmpty() && stopNames.contains(value)) {
                        if (readings.byText.contains(value)) {
                            return true;
                        }
                        target = &readings.byText[value];
                        named = QStringLiteral("\"%1\"").arg(value);
                    }
                } else if (table == "trips" && field == "trip_headsign" && !readings.headsignSeen) {
                    if ((!record.isEmpty() && record == tripId) ||
                        (record.isEmpty() && !headsign.isEmpty() && value == headsign)) {
                        readings.headsignSeen = true;
                        target = &readings.headsign;
                        named = QStringLiteral("the head sign \"%1\"").arg(headsign);
                    }
                }
            } else {
                const QString key = text(r.fields[TransId]);
                if (stopNames.contains(key) && !readings.byText.contains(key)) {
                    target = &readings.byText[key];
                    named = QStringLiteral("\"%1\"").arg(key);
                } else if (!headsign.isEmpty() && key == headsign && !readings.headsignSeen) {
                    readings.headsignSeen = true;
                    target = &readings.headsign;
                    named = QStringLiteral("the head sign \"%1\"").arg(headsign);
                }
            }
            if (!target) {
                return true;
            }
            if (!isReading) {
                *target = translation.normalized(QString::NormalizationForm_C);
                return true;
            }
            // The voice's own form, as the readings file would give it.
            const QString form = speech::VoiceReading(translation);
            if (form.isEmpty()) {
                warnings.append(
                    QStringLiteral("%1:%2: the reading \"%3\" of %4 is not kana; not used")
                        .arg(feed.where(TranslationsTxt), QString::number(r.line), translation,
                             named));
                // Taken as seen, so that a later line does not stand in for it.
                *target = QString();
                return true;
            }
            *target = form;
            return true;
        },
        error);
    if (!known) {
        warnings.append(QStringLiteral("%1: neither table_name, language and translation nor "
                                       "trans_id, lang and translation; no readings read")
                            .arg(feed.where(TranslationsTxt)));
        return true;
    }
    return read;
}

} // namespace

bool ListRoutes(FeedSource& feed, std::vector<RouteSummary>& routes, QString& error) {
    routes.clear();
    std::vector<Route> all;
    if (!ReadRoutes(feed, all, error)) {
        return false;
    }
    IdMap<int> count;
    count.reserve(all.size());
    for (const Route& r : all) {
        count.emplace(r.id, 0);
    }
    if (!CountTrips(feed, count, error)) {
        return false;
    }
    routes.reserve(all.size());
    for (Route& r : all) {
        const int n = count[r.id];
        routes.push_back({std::move(r), n});
    }
    return true;
}

namespace {

// Patterns found again by their stops, through a table of pattern numbers:
// the stops stand once, in RoutePatterns::calls.
class PatternIndex {
public:
    explicit PatternIndex(const std::vector<quint32>& calls) : m_calls(calls) {}

    // The number of the pattern of these stops, or -1.
    qint64 find(std::span<const quint32> stops, const std::vector<Pattern>& patterns) const {
        if (m_slots.empty()) {
            return -1;
        }
        const quint32 n = m_slots[slotOf(stops, patterns)];
        return n == 0 ? -1 : qint64(n) - 1;
    }

    void add(std::span<const quint32> stops, const std::vector<Pattern>& patterns) {
        if (2 * patterns.size() > m_slots.size()) {
            std::vector<quint32> old;
            old.swap(m_slots);
            m_slots.assign(std::max<size_t>(64, old.size() * 2), 0);
            for (const quint32 k : old) {
                if (k != 0) {
                    m_slots[slotOf(stopsOf(patterns[k - 1]), patterns)] = k;
                }
            }
        }
        m_slots[slotOf(stops, patterns)] = quint32(patterns.size());
    }

private:
    std::span<const quint32> stopsOf(const Pattern& p) const {
        return std::span(m_calls).subspan(p.firstCall, p.calls);
    }

    size_t slotOf(std::span<const quint32> stops, const std::vector<Pattern>& patterns) const {
        const size_t mask = m_slots.size() - 1;
        size_t slot = qHashBits(stops.data(), stops.size_bytes(), QHashSeed::globalSeed()) & mask;
        while (m_slots[slot] != 0) {
            const std::span<const quint32> there = stopsOf(patterns[m_slots[slot] - 1]);
            if (std::equal(there.begin(), there.end(), stops.begin(), stops.end())) {
                break;
            }
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    const std::vector<quint32>& m_calls;
    std::vector<quint32> m_slots;
};

} // namespace

bool ReadPatterns(FeedSource& feed, const QByteArray& routeId, RoutePatterns& result,
                  QString& error) {
    result = {};
    bool found = false;
    if (!FindRoute(feed, routeId, found, error)) {
        return false;
    }
    if (!found) {
        error = QStringLiteral("%1: no route with the route_id %2")
                    .arg(feed.where(RoutesTxt), quoted(routeId));
        return false;
    }
    RouteText& text = result.text;
    if (!ReadTrips(feed, routeId, text, error)) {
        return false;
    }
    if (text.trips.size() == 0) {
        error = QStringLiteral("%1: no trips of the route %2")
                    .arg(feed.where(TripsTxt), quoted(routeId));
        return false;
    }
    std::vector<StopTime> stopTimes;
    if (!ReadStopTimes(feed, text, stopTimes, error) || !ReadStopNames(feed, text, error)) {
        return false;
    }
    // The first line of stop_times.txt that names a stop stops.txt lacks.
    int unknownLine = 0;
    size_t unknown = 0;
    for (size_t s = 0; s < text.stops.size(); ++s) {
        if (text.nameLine[s] == 0 && (unknownLine == 0 || text.firstLine[s] < unknownLine)) {
            unknownLine = text.firstLine[s];
            unknown = s;
        }
    }
    if (unknownLine > 0) {
        error = QStringLiteral("%1:%2: the stop_id %3 is not in %4")
                    .arg(feed.where(StopTimesTxt), QString::number(unknownLine),
                         quoted(text.stops.at(quint32(unknown))), StopsTxt);
        return false;
    }

    // Trips in the order of trips.txt, each one's calls by their sequence.
    std::sort(stopTimes.begin(), stopTimes.end(), [](const StopTime& a, const StopTime& b) {
        return a.trip != b.trip ? a.trip < b.trip : a.sequence < b.sequence;
    });
    constexpr quint32 None = std::numeric_limits<quint32>::max();
    std::vector<quint32> patternOf(text.trips.size(), None);
    PatternIndex index(result.calls);
    for (size_t i = 0; i < stopTimes.size();) {
        const quint32 trip = stopTimes[i].trip;
        const size_t start = result.calls.size();
        size_t k = i;
        for (; k < stopTimes.size() && stopTimes[k].trip == trip; ++k) {
            if (k > i && stopTimes[k].sequence == stopTimes[k - 1].sequence) {
                const QByteArray id = text.trips.at(trip);
                std::vector<int> lines;
                if (!FindStopTimeLines(feed, id, stopTimes[k].sequence, lines, error)) {
                    return false;
                }
                error = QStringLiteral("%1:%2: the trip %3 has the stop_sequence %4 twice")
                            .arg(feed.where(StopTimesTxt),
                                 QString::number(lines.size() > 1 ? lines[1] : 0), quoted(id),
                                 QString::number(stopTimes[k].sequence));
                return false;
            }
            result.calls.push_back(stopTimes[k].stop);
        }
        i = k;
        const std::span<const quint32> stops =
            std::span(result.calls).subspan(start, result.calls.size() - start);
        const qint64 known = index.find(stops, result.patterns);
        if (known >= 0) {
            result.calls.resize(start);
            patternOf[trip] = quint32(known);
        } else {
            patternOf[trip] = quint32(result.patterns.size());
            Pattern p;
            p.firstCall = quint32(start);
            p.calls = quint32(stops.size());
            result.patterns.push_back(p);
            index.add(stops, result.patterns);
        }
        ++result.patterns[patternOf[trip]].trips;
    }
    std::vector<StopTime>().swap(stopTimes);
    if (result.patterns.empty()) {
        error = QStringLiteral("%1: no stop times for the trips of the route %2")
                    .arg(feed.where(StopTimesTxt), quoted(routeId));
        return false;
    }
    // Each pattern's trips together, in the order of trips.txt.
    quint32 next = 0;
    std::vector<quint32> fill;
    fill.reserve(result.patterns.size());
    for (Pattern& p : result.patterns) {
        p.firstRun = next;
        fill.push_back(next);
        next += quint32(p.trips);
    }
    result.runs.assign(next, 0);
    for (quint32 t = 0; t < quint32(patternOf.size()); ++t) {
        if (patternOf[t] != None) {
            result.runs[fill[patternOf[t]]++] = t;
        }
    }
    // Patterns were made in the order of their first trips.
    std::stable_sort(result.patterns.begin(), result.patterns.end(),
                     [](const Pattern& a, const Pattern& b) { return a.trips > b.trips; });
    return true;
}

namespace {

// The pattern an import writes, with what the later stages look up in it.
struct ChosenPattern {
    int number = 0;
    std::vector<QByteArray> ids;
    // The stops in running order, as stops.txt has them.
    IdMap<Stop> stopData;
    std::vector<const Stop*> stops;
    // The trip whose times and head sign are written; none when the pattern
    // has no runs.
    std::optional<Trip> timed;

    int size() const { return int(stops.size()); }
    const QByteArray& id(int r) const { return ids[size_t(r)]; }
    const Stop& stop(int r) const { return *stops[size_t(r)]; }
    QString label(int r) const { return stopLabel(stop(r), id(r)); }
};

// Pattern number of the route, and the trip timed: tripId when given (it must
// run the pattern), else the pattern's first trip.
bool choosePattern(FeedSource& feed, const QByteArray& routeId, const RoutePatterns& patterns,
                   int number, const QByteArray& tripId, ChosenPattern& chosen, QString& error) {
    if (number < 1 || size_t(number) > patterns.patterns.size()) {
        error = QStringLiteral("the route %1 has %2 stop patterns; there is no pattern %3")
                    .arg(quoted(routeId), QString::number(patterns.patterns.size()),
                         QString::number(number));
        return false;
    }
    const Pattern& pattern = patterns.patterns[size_t(number - 1)];
    const int n = int(pattern.calls);
    if (n < 2) {
        error = QStringLiteral("pattern %1 of the route %2 has one stop; a route needs two or more")
                    .arg(number)
                    .arg(quoted(routeId));
        return false;
    }
    if (n > FareTableRows) {
        error = QStringLiteral("pattern %1 of the route %2 has %3 stops; a route file holds at "
                               "most %4")
                    .arg(number)
                    .arg(quoted(routeId))
                    .arg(n)
                    .arg(FareTableRows);
        return false;
    }
    chosen.number = number;
    const IdIndex& trips = patterns.text.trips;
    const std::span<const quint32> runs = patterns.runsOf(pattern);
    QByteArray timed = runs.empty() ? QByteArray() : trips.at(runs.front());
    if (!tripId.isEmpty()) {
        const qint64 trip = trips.find(tripId);
        if (trip < 0 || std::find(runs.begin(), runs.end(), quint32(trip)) == runs.end()) {
            QString runsOther = QStringLiteral("it runs none of the route's patterns");
            for (size_t k = 0; trip >= 0 && k < patterns.patterns.size(); ++k) {
                const std::span<const quint32> other = patterns.runsOf(patterns.patterns[k]);
                if (std::find(other.begin(), other.end(), quint32(trip)) != other.end()) {
                    runsOther = QStringLiteral("it runs pattern %1 (--pattern %1)").arg(k + 1);
                    break;
                }
            }
            error = QStringLiteral("the trip %1 does not run pattern %2 of the route %3: %4")
                        .arg(quoted(tripId), QString::number(number), quoted(routeId), runsOther);
            return false;
        }
        timed = tripId;
    }
    if (!timed.isEmpty()) {
        Trip trip;
        bool found = false;
        if (!ReadTrip(feed, routeId, timed, trip, found, error)) {
            return false;
        }
        chosen.timed = found ? trip : Trip{timed, {}};
    }
    IdSet wanted;
    for (const quint32 stop : patterns.stopsOf(pattern)) {
        chosen.ids.push_back(patterns.text.stops.at(stop));
        wanted.insert(chosen.ids.back());
    }
    if (!ReadStops(feed, wanted, chosen.stopData, error)) {
        return false;
    }
    for (const QByteArray& id : chosen.ids) {
        const auto stop = chosen.stopData.find(id);
        if (stop == chosen.stopData.end()) {
            error = QStringLiteral("%1: no stop with the stop_id %2")
                        .arg(feed.where(StopsTxt), quoted(id));
            return false;
        }
        chosen.stops.push_back(&stop->second);
    }
    return true;
}

// The other platforms of each stop's station, as fares see them.
struct Sibling {
    QString label;
    int zone = 0;
};

// The zones of the pattern's stops, and of their sibling platforms: the
// other stops of the same parent_station in another zone.
bool fareZones(FeedSource& feed, const ChosenPattern& chosen, Zones& zones, std::vector<int>& zone,
               std::vector<std::vector<Sibling>>& siblings, QString& error) {
    const int n = chosen.size();
    for (int r = 0; r < n; ++r) {
        zone.push_back(zones.add(chosen.stop(r).zone));
    }
    siblings.assign(size_t(n), {});
    IdSet stations;
    for (const Stop* stop : chosen.stops) {
        if (!stop->parent.isEmpty()) {
            stations.insert(stop->parent);
        }
    }
    if (stations.empty()) {
        return true;
    }
    IdMap<std::vector<Platform>> platforms;
    if (!ReadStationStops(feed, stations, platforms, error)) {
        return false;
    }
    for (int r = 0; r < n; ++r) {
        const Stop& stop = chosen.stop(r);
        const auto of = platforms.find(stop.parent);
        if (stop.parent.isEmpty() || of == platforms.end()) {
            continue;
        }
        for (const Platform& p : of->second) {
            if (p.id != chosen.id(r) && !p.zone.isEmpty() && p.zone != stop.zone) {
                siblings[size_t(r)].push_back({QStringLiteral("%1 [%2] in the zone %3")
                                                   .arg(p.name, text(p.id), quoted(p.zone)),
                                               zones.add(p.zone)});
            }
        }
    }
    return true;
}

QString yenList(const Prices& prices) {
    QStringList each;
    for (const int yen : prices) {
        each.append(QString::number(yen));
    }
    return each.join(QStringLiteral(", ")) + QStringLiteral(" yen");
}

// The fares between the zones of the two stops' sibling platforms, for a
// pair their own zones leave unpriced: each platform used, and what it
// gives, is named in via.
Prices siblingFares(const FareIndex& index, int from, int to, const std::vector<Sibling>& atFrom,
                    const std::vector<Sibling>& atTo, QStringList& via) {
    std::vector<std::pair<int, QString>> origins{{from, QString()}};
    for (const Sibling& s : atFrom) {
        origins.emplace_back(s.zone, s.label);
    }
    std::vector<std::pair<int, QString>> destinations{{to, QString()}};
    for (const Sibling& s : atTo) {
        destinations.emplace_back(s.zone, s.label);
    }
    Prices prices;
    for (const auto& [o, fromLabel] : origins) {
        for (const auto& [d, toLabel] : destinations) {
            const Prices found =
                fromLabel.isEmpty() && toLabel.isEmpty() ? Prices() : index.fares(o, d, {});
            if (found.empty()) {
                continue;
            }
            for (const int yen : found) {
                addPrice(prices, yen);
            }
            QStringList ends;
            for (const QString& label : {fromLabel, toLabel}) {
                if (!label.isEmpty()) {
                    ends.append(label);
                }
            }
            via.append(
                QStringLiteral("%1 (%2)").arg(ends.join(QStringLiteral(" and ")), yenList(found)));
        }
    }
    return prices;
}

// The fare of every pair of the pattern: fare[i * n + j] from stop i to a
// later stop j. Where several fares apply, the lowest is taken, with a
// warning. A pair no rule prices takes the fare between the zones of the
// sibling platforms of its stops, with a warning; failing that it is 0.
bool pairFares(FeedSource& feed, const QByteArray& routeId, const ChosenPattern& chosen,
               std::vector<int>& fare, QStringList& warnings, QString& error) {
    const int n = chosen.size();
    fare.assign(size_t(n) * size_t(n), 0);
    if (!feed.contains(FareRulesTxt)) {
        int yen = 0;
        QByteArray id;
        if (!soleFare(feed, yen, id, error)) {
            return false;
        }
        warnings.append(QStringLiteral("%1: no such file in the feed; its one fare, %2 (%3 yen), "
                                       "is written between every two stops")
                            .arg(feed.where(FareRulesTxt), quoted(id), QString::number(yen)));
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                fare[size_t(i * n + j)] = yen;
            }
        }
        return true;
    }
    Zones zones;
    std::vector<int> zone;
    std::vector<std::vector<Sibling>> siblings;
    FareIndex index;
    if (!fareZones(feed, chosen, zones, zone, siblings, error) ||
        !readFares(feed, routeId, zones, index, error)) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        QStringList missing;
        QStringList several;
        ZoneSet passed;
        for (int j = i; j < n; ++j) {
            const int z = zone[size_t(j)];
            const auto at = std::lower_bound(passed.begin(), passed.end(), z);
            if (at == passed.end() || *at != z) {
                passed.insert(at, z);
            }
            if (j == i) {
                continue;
            }
            Prices prices = index.fares(zone[size_t(i)], z, passed);
            if (prices.empty()) {
                QStringList via;
                prices = siblingFares(index, zone[size_t(i)], z, siblings[size_t(i)],
                                      siblings[size_t(j)], via);
                if (!prices.empty()) {
                    warnings.append(
                        QStringLiteral("no fare from %1 to %2 by their zones; taken "
                                       "as from another platform of the same "
                                       "station: %3")
                            .arg(chosen.label(i), chosen.label(j), via.join(QStringLiteral("; "))));
                }
            }
            if (prices.empty()) {
                missing.append(chosen.label(j));
                continue;
            }
            if (prices.size() > 1) {
                several.append(QStringLiteral("to %1 (%2)").arg(chosen.label(j), yenList(prices)));
            }
            fare[size_t(i * n + j)] = prices.front();
        }
        if (!several.isEmpty()) {
            warnings.append(QStringLiteral("several fares apply from %1: %2; the lowest of each "
                                           "is written")
                                .arg(chosen.label(i), several.join(QStringLiteral(", "))));
        }
        if (!missing.isEmpty()) {
            warnings.append(QStringLiteral("no fare from %1 to %2; written as 0")
                                .arg(chosen.label(i), missing.join(QStringLiteral(", "))));
        }
    }
    return true;
}

// The ticket number of each stop, refused past what a route file holds.
bool chooseTickets(const QByteArray& routeId, const ChosenPattern& chosen,
                   const std::vector<int>& fare, std::vector<int>& ticket, QString& error) {
    ticket = ticketNumbers(chosen.size(), fare);
    if (ticket.back() > FareColumnCount) {
        error = QStringLiteral("pattern %1 of the route %2 needs %3 ticket numbers; a route file "
                               "holds at most %4")
                    .arg(chosen.number)
                    .arg(quoted(routeId))
                    .arg(ticket.back())
                    .arg(FareColumnCount);
        return false;
    }
    return true;
}

// The route file's rows: each stop's name as code page 932 can write it, its
// ticket number, and the fare to it from the stop that first issues each
// ticket number before it.
bool fareRows(FeedSource& feed, const ChosenPattern& chosen, const std::vector<int>& fare,
              const std::vector<int>& ticket, std::vector<FareRow>& rows, QStringList& warnings,
              QString& error) {
    const int n = chosen.size();
    const int tickets = ticket.back();
    std::vector<int> issuer(size_t(tickets) + 1, 0);
    for (int i = n - 1; i >= 0; --i) {
        issuer[size_t(ticket[size_t(i)])] = i;
    }
    QSet<QByteArray> reported;
    for (int r = 0; r < n; ++r) {
        const Stop& stop = chosen.stop(r);
        QStringList replaced;
        QStringList standard;
        FareRow row;
        row.StopName = writableName(stop.name, replaced, standard);
        if (!reported.contains(chosen.id(r))) {
            reported.insert(chosen.id(r));
            noteWritten(QStringLiteral("stop ") + chosen.label(r), replaced, standard, warnings);
        }
        if (platform::cp932::byteLength(row.StopName) > 0xFFFF) {
            error = QStringLiteral("%1: the name of the stop %2 needs more than 65535 bytes")
                        .arg(feed.where(StopsTxt), quoted(chosen.id(r)));
            return false;
        }
        row.TicketNumber = int16_t(ticket[size_t(r)]);
        for (int k = 1; k <= tickets; ++k) {
            const int from = issuer[size_t(k)];
            if (from < r) {
                row.Fares[size_t(k)] = int16_t(fare[size_t(from * n + r)]);
            }
        }
        rows.push_back(std::move(row));
    }
    return true;
}

// The timed trip's head sign: as the feed gives it, without a closing 行き,
// and as the tape writes it. All empty when there is none.
struct Headsign {
    QString given;
    QString going;
    QString written;
};

Headsign headsignOf(const ChosenPattern& chosen, QStringList& warnings) {
    Headsign sign;
    if (!chosen.timed) {
        return sign;
    }
    sign.given = text(chosen.timed->headsign).trimmed();
    sign.going = destination(sign.given);
    if (!sign.going.isEmpty()) {
        QStringList replaced;
        QStringList standard;
        sign.written = writableName(sign.going, replaced, standard);
        noteWritten(QStringLiteral("the head sign \"%1\"").arg(sign.going), replaced, standard,
                    warnings);
    }
    return sign;
}

// The announcement file: a welcome that names where the bus goes, as its
// head sign says or else as its last stop, then one call a stop after the
// first; the last names the terminus.
QByteArray tape(const std::vector<FareRow>& rows, const Headsign& sign) {
    const QString going = sign.written.isEmpty() ? rows.back().StopName : sign.written;
    QByteArray out = announcement(
        QStringLiteral("ご乗車ありがとうございます。このバスは、%1行きです。").arg(going), 0);
    const size_t n = rows.size();
    for (size_t r = 1; r < n; ++r) {
        const QString& name = rows[r].StopName;
        out += announcement(r == n - 1 ? QStringLiteral("次は、終点、%1です。").arg(name)
                                       : QStringLiteral("次は、%1です。").arg(name),
                            1);
    }
    return out;
}

// What the ride refuses in a trip's times, stop by stop: the first and the
// last stop need a time, none arrives after it leaves, and none is reached
// before the stop with a time before it is left.
QStringList refusedTimes(const ChosenPattern& chosen, const std::vector<std::optional<int>>& arrive,
                         const std::vector<std::optional<int>>& depart) {
    QStringList refused;
    const int n = chosen.size();
    const auto clock = [](int seconds) { return fare::TimetableTimeText(seconds); };
    for (const int r : {0, n - 1}) {
        if (!arrive[size_t(r)]) {
            refused.append(QStringLiteral("the %1 stop %2 has no time")
                               .arg(r == 0 ? QStringLiteral("first") : QStringLiteral("last"),
                                    chosen.label(r)));
        }
    }
    int last = -1;
    for (int r = 0; r < n; ++r) {
        if (!arrive[size_t(r)]) {
            continue;
        }
        const int in = *arrive[size_t(r)];
        const int out = *depart[size_t(r)];
        if (in > out) {
            refused.append(QStringLiteral("at %1 the arrival %2 comes after the departure %3")
                               .arg(chosen.label(r), clock(in), clock(out)));
        }
        if (last >= 0 && in < *depart[size_t(last)]) {
            refused.append(QStringLiteral("at %1 the arrival %2 comes before the departure %3 "
                                          "from %4")
                               .arg(chosen.label(r), clock(in), clock(*depart[size_t(last)]),
                                    chosen.label(last)));
        }
        last = r;
    }
    return refused;
}

// The stop times of the trip timed, one line a row.
bool timetable(FeedSource& feed, const ChosenPattern& chosen, const std::vector<FareRow>& rows,
               QByteArray& out, QStringList& warnings, QString& error) {
    const Trip& trip = *chosen.timed;
    const int n = chosen.size();
    std::vector<TripCall> calls;
    if (!ReadTripCalls(feed, trip.id, calls, error)) {
        return false;
    }
    std::stable_sort(calls.begin(), calls.end(),
                     [](const TripCall& a, const TripCall& b) { return a.sequence < b.sequence; });
    if (calls.size() != size_t(n)) {
        error = QStringLiteral("%1: the trip %2 has %3 stop times where its pattern has %4 "
                               "stops")
                    .arg(feed.where(StopTimesTxt), quoted(trip.id))
                    .arg(calls.size())
                    .arg(n);
        return false;
    }
    // The id is feed text: a line break in it would start a row of its own.
    out = "# " + EscapedText(text(trip.id)).toUtf8() + ": stop name,arrival,departure\n";
    QStringList unknown;
    std::vector<std::optional<int>> arrive(static_cast<size_t>(n));
    std::vector<std::optional<int>> depart(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        QByteArray arrival;
        QByteArray departure;
        const TripCall& call = calls[size_t(r)];
        if (!timetableTime(call.arrival, arrival) | !timetableTime(call.departure, departure)) {
            unknown.append(chosen.label(r));
        }
        // A stop with one time leaves and arrives at it.
        if (arrival.isEmpty()) {
            arrival = departure;
        }
        if (departure.isEmpty()) {
            departure = arrival;
        }
        out += platform::CsvField(rows[size_t(r)].StopName).toUtf8() + ',' + arrival + ',' +
               departure + '\n';
        fare::ParseTimetableTime(QString::fromLatin1(arrival), arrive[size_t(r)]);
        fare::ParseTimetableTime(QString::fromLatin1(departure), depart[size_t(r)]);
    }
    if (!unknown.isEmpty()) {
        warnings.append(QStringLiteral("%1: the trip %2 has times that are not "
                                       "H:MM:SS at %3; written as unknown")
                            .arg(feed.where(StopTimesTxt), quoted(trip.id),
                                 unknown.join(QStringLiteral(", "))));
    }
    const QStringList refused = refusedTimes(chosen, arrive, depart);
    if (!refused.isEmpty()) {
        warnings.append(QStringLiteral("%1: the trip %2 has times the ride refuses: %3; the "
                                       "timetable is written, but the ride will not run it")
                            .arg(feed.where(StopTimesTxt), quoted(trip.id),
                                 refused.join(QStringLiteral("; "))));
    }
    return true;
}

// Whether the line MergeReadings would write is one the voice's readings
// file takes as it is: split by that file's rules, it gives back the name
// and the reading, the name neither empty nor too long, the reading in the
// voice's form.
// why tells what is wrong when not.
bool readingsFileTakes(const QString& name, const QString& reading, QString& why) {
    platform::CsvRules rules;
    rules.spacesAroundQuotes = true;
    rules.maxFields = 2;
    QStringList fields;
    const QString line = QString::fromUtf8(readingsLine(name, reading)).trimmed();
    if (name.isEmpty()) {
        why = QStringLiteral("no written form");
    } else if (name.size() > speech::MaxWrittenChars) {
        why =
            QStringLiteral("a written form longer than %1 characters").arg(speech::MaxWrittenChars);
    } else if (speech::VoiceReading(reading) != reading) {
        why = QStringLiteral("not hiragana or katakana");
    } else if (platform::SplitCsvLine(line, fields, rules) != platform::CsvFault::None ||
               fields != QStringList{name, reading}) {
        why = QStringLiteral("it would read as another written form");
    } else {
        return true;
    }
    return false;
}

// The names in other languages of the names the tape says, each row's and
// then the head sign's, by language in the strip's order and then by tag.
void namesInLanguages(const ChosenPattern& chosen, const std::vector<FareRow>& rows,
                      const Headsign& sign, const QHash<QString, NameReadings>& byLanguage,
                      std::vector<StopName>& out, QStringList& warnings) {
    QStringList languages = byLanguage.keys();
    std::sort(languages.begin(), languages.end(), [](const QString& a, const QString& b) {
        const auto rank = [](const QString& l) {
            const qsizetype at = fare::DisplayLanguages().indexOf(l);
            return at < 0 ? fare::DisplayLanguages().size() : at;
        };
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    for (const QString& language : languages) {
        const NameReadings& found = byLanguage[language];
        QSet<QString> written;
        auto add = [&](const QString& name, const QString& translation) {
            if (translation.isEmpty() || written.contains(name) ||
                name.contains(QChar(Unwritable))) {
                return;
            }
            const QString why = fare::NameLineProblem(name, language, translation);
            if (!why.isEmpty()) {
                warnings.append(QStringLiteral("the %1 name \"%2\" of \"%3\" is not added: "
                                               "the names file would refuse it (%4)")
                                    .arg(language, translation, name, why));
                return;
            }
            written.insert(name);
            out.push_back({name, language, translation});
        };
        for (int r = 0; r < chosen.size(); ++r) {
            QString name = found.byStop.value(chosen.id(r));
            if (name.isEmpty()) {
                name = found.byText.value(chosen.stop(r).name);
            }
            add(rows[size_t(r)].StopName, name);
        }
        if (!sign.written.isEmpty()) {
            add(sign.written, found.headsign);
        }
    }
}

// Readings of the names the tape says, when the feed has them: each row's
// name, then the head sign's.
bool nameReadings(FeedSource& feed, const ChosenPattern& chosen, const std::vector<FareRow>& rows,
                  const Headsign& sign, std::vector<std::pair<QString, QString>>& readings,
                  std::vector<StopName>& translated, QStringList& warnings, QString& error) {
    if (!feed.contains(TranslationsTxt)) {
        return true;
    }
    QSet<QString> names;
    for (const Stop* stop : chosen.stops) {
        names.insert(stop->name);
    }
    const QSet<QByteArray> stopIds(chosen.ids.begin(), chosen.ids.end());
    Translations all;
    if (!readTranslations(feed, stopIds, names, chosen.timed ? chosen.timed->id : QByteArray(),
                          sign.given, all, warnings, error)) {
        return false;
    }
    const NameReadings& found = all.readings;
    namesInLanguages(chosen, rows, sign, all.names, translated, warnings);
    QSet<QString> written;
    auto add = [&](const QString& name, const QString& reading) {
        if (reading.isEmpty() || written.contains(name) || name.contains(QChar(Unwritable))) {
            return;
        }
        QString why;
        if (!readingsFileTakes(name, reading, why)) {
            warnings.append(QStringLiteral("the reading \"%1\" of \"%2\" is not added: the "
                                           "readings file would refuse it (%3)")
                                .arg(reading, name, why));
            return;
        }
        written.insert(name);
        readings.emplace_back(name, reading);
    };
    for (int r = 0; r < chosen.size(); ++r) {
        QString reading = found.byStop.value(chosen.id(r));
        if (reading.isEmpty()) {
            reading = found.byText.value(chosen.stop(r).name);
        }
        add(rows[size_t(r)].StopName, reading);
    }
    if (!sign.written.isEmpty()) {
        // The reading of a head sign that ends in 行き loses it as the name did.
        QString reading = found.headsign;
        if (sign.going != sign.given) {
            for (const QString& end : {QStringLiteral("ゆき"), QStringLiteral("ユキ"),
                                       QStringLiteral("いき"), QStringLiteral("イキ")}) {
                if (reading.size() > end.size() && reading.endsWith(end)) {
                    reading.chop(end.size());
                    break;
                }
            }
        }
        add(sign.written, reading);
    }
    return true;
}

} // namespace

bool ImportPattern(FeedSource& feed, const QByteArray& routeId, const RoutePatterns& patterns,
                   int number, ImportedRoute& result, QString& error, const QByteArray& tripId) {
    result = {};
    ChosenPattern chosen;
    std::vector<int> fare;
    std::vector<int> ticket;
    if (!choosePattern(feed, routeId, patterns, number, tripId, chosen, error) ||
        !pairFares(feed, routeId, chosen, fare, result.warnings, error) ||
        !chooseTickets(routeId, chosen, fare, ticket, error)) {
        return false;
    }
    result.ticketNumbers = ticket.back();
    if (!fareRows(feed, chosen, fare, ticket, result.rows, result.warnings, error)) {
        return false;
    }
    const Headsign sign = headsignOf(chosen, result.warnings);
    result.announcements = tape(result.rows, sign);
    if (chosen.timed) {
        result.tripId = chosen.timed->id;
        if (!timetable(feed, chosen, result.rows, result.timetable, result.warnings, error)) {
            return false;
        }
    }
    return nameReadings(feed, chosen, result.rows, sign, result.readings, result.names,
                        result.warnings, error);
}

QString EscapedText(const QString& text) {
    QString out;
    for (const char32_t c : text.toUcs4()) {
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        const bool direction = c == 0x061C || c == 0x200E || c == 0x200F ||
                               (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (control) {
            out += QStringLiteral("\\x") +
                   QString::number(uint(c), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        } else if (direction) {
            out += QStringLiteral("\\u") + QString::number(uint(c), 16).toUpper();
        } else {
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

VoiceCheck CheckReadingsByVoice(const QByteArray& existing, ImportedRoute& route) {
    VoiceCheck check;
    if (route.readings.empty()) {
        return check;
    }
    // The simulator's voice, as the ride beside the route files would use.
    const speech::OpenJTalkPaths paths = speech::FindOpenJTalk(
        speech::LoadVoiceSettings(speech::VoiceSettingsPath(speech::SimulatorProgram)));
    check.skipped = speech::CheckOpenJTalk(paths);
    if (!check.skipped.isEmpty()) {
        return check;
    }
    speech::ReadingTable others;
    others.addFile(existing, speech::ReadingsFileName, nullptr);
    const std::vector<speech::CheckedName> checked =
        speech::CheckReadings(paths, others, route.readings, &check.skipped);
    if (checked.size() != route.readings.size()) {
        if (check.skipped.isEmpty()) {
            check.skipped = QStringLiteral("the voice gave no answer");
        }
        return check;
    }
    std::vector<std::pair<QString, QString>> kept;
    for (const speech::CheckedName& n : checked) {
        if (n.keepReading) {
            kept.emplace_back(n.name, n.reading);
        } else {
            ++check.namesRight;
        }
        if (!n.right) {
            check.notRight << QStringLiteral("%1 (%2): %3 with the reading, %4 without")
                                  .arg(n.name, n.reading, n.saidWithReading, n.saidAlone);
        }
    }
    route.readings = std::move(kept);
    return check;
}

namespace {

// The fields of each line of a readings or names file the user keeps, by
// the files' own rules; a line they refuse is passed over.
void ForEachKeptLine(const QByteArray& existing, const std::function<void(const QStringList&)>& take) {
    platform::CsvRules rules;
    rules.spacesAroundQuotes = true;
    QStringList fields;
    for (const QByteArray& raw : existing.split('\n')) {
        QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QChar(0xFEFF))) {
            line = line.mid(1).trimmed();
        }
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (platform::SplitCsvLine(line, fields, rules) == platform::CsvFault::None) {
            take(fields);
        }
    }
}

// One more line after the user's, under the header when the file was empty.
void AppendLine(QByteArray& out, const char* header, const QByteArray& line) {
    if (!out.isEmpty() && !out.endsWith('\n')) {
        out += '\n';
    }
    if (out.isEmpty()) {
        out = header;
    }
    out += line;
}

} // namespace

QByteArray MergeReadings(const QByteArray& existing,
                         const std::vector<std::pair<QString, QString>>& readings, int& added) {
    added = 0;
    QSet<QString> have;
    ForEachKeptLine(existing, [&](const QStringList& fields) { have.insert(fields.front()); });
    QByteArray out = existing;
    for (const auto& [name, reading] : readings) {
        if (have.contains(name)) {
            continue;
        }
        AppendLine(out, "# 表記,よみ\n", readingsLine(name, reading));
        have.insert(name);
        ++added;
    }
    return out;
}

QByteArray MergeNames(const QByteArray& existing, const std::vector<StopName>& names, int& added) {
    added = 0;
    QSet<QPair<QString, QString>> have;
    // The user's line stands, right or wrong: the reader names a bad one.
    ForEachKeptLine(existing, [&](const QStringList& fields) {
        if (fields.size() >= 2) {
            have.insert({fields[0], fare::CanonicalLanguage(fields[1])});
        }
    });
    QByteArray out = existing;
    for (const StopName& n : names) {
        if (have.contains({n.written, n.language})) {
            continue;
        }
        AppendLine(out, "# 表記,language,name\n", fare::NameLine(n.written, n.language, n.name));
        have.insert({n.written, n.language});
        ++added;
    }
    return out;
}

} // namespace routecsv::gtfs
