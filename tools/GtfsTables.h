#pragma once
// The tables of a transit feed that a route import needs, each read from its
// bytes. where names the table in messages ("feed/stops.txt"); a failure
// reads "where:line: why". Only the columns used are kept.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

namespace routecsv::gtfs {

struct Route {
    QByteArray id;
    QString shortName;
    QString longName;
};

struct Trip {
    QByteArray id;
    QByteArray routeId;
};

struct Stop {
    QString name;
    QByteArray zone;
};

struct StopTime {
    QByteArray tripId;
    QByteArray stopId;
    qint64 sequence = 0;
    int line = 0;
};

// A fare's price as the table has it; read as yen when a rule uses it.
struct FarePrice {
    QByteArray price;
    int line = 0;
};

struct FareRule {
    QByteArray fareId;
    QByteArray routeId;
    QByteArray originId;
    QByteArray destinationId;
    QByteArray containsId;
    int line = 0;
};

// In file order; an id that appears twice is refused.
bool ReadRoutes(const QByteArray& data, const QString& where, std::vector<Route>& routes,
                QString& error);
bool ReadTrips(const QByteArray& data, const QString& where, std::vector<Trip>& trips,
               QString& error);
bool ReadStops(const QByteArray& data, const QString& where, QHash<QByteArray, Stop>& stops,
               QString& error);
// Only the stop times of the trips named in keep.
bool ReadStopTimes(const QByteArray& data, const QString& where, const QSet<QByteArray>& keep,
                   std::vector<StopTime>& stopTimes, QString& error);
bool ReadFareAttributes(const QByteArray& data, const QString& where,
                        QHash<QByteArray, FarePrice>& fares, QString& error);
bool ReadFareRules(const QByteArray& data, const QString& where, std::vector<FareRule>& rules,
                   QString& error);

// A price in whole yen that a route file can hold (0 to 32767); "170" and
// "170.0" are both 170. Fails with why.
bool ParseYen(const QByteArray& price, int& yen, QString& why);

} // namespace routecsv::gtfs
