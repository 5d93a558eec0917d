#pragma once
// A route's files as the editor opens and saves them: the route file
// (<route>.hy3), the timetable (<route>dia.csv) and the readings
// (readings.csv) in the fare folder, the tape (<route>tp.csv) in the
// announcement folder. Each file is written whole, beside the old one and
// renamed over it; a file whose part of the route was not edited is left as
// it is.

#include "routeedit/RouteDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace routeedit {

struct RoutePlace {
    QString FareFolder;
    QString TapeFolder;
    // The route as its files are named: digits without leading zeros.
    QString Route;

    QString RoutePath() const;
    QString TapePath() const;
    QString TimetablePath() const;
    // The fare folder's readings.csv, the one the editor writes.
    QString ReadingsPath() const;
};

// A route as it was opened or last saved.
struct OpenedRoute {
    RoutePlace Place;
    std::vector<Stop> Stops;
    // What each file held (nothing for a file that was not there), to tell
    // a change made on disk by someone else.
    std::optional<QByteArray> RouteBytes;
    std::optional<QByteArray> TapeBytes;
    std::optional<QByteArray> TimetableBytes;
    // The timetable's leading comment lines, kept when it is written again.
    QByteArray TimetableHeader;
    // What the operator should know about the files as they were read: a
    // part that could not be read, names whose bytes will change.
    QStringList Notes;
};

// The route name of an entered route number: up to five digits, leading
// zeros dropped; false for anything else.
bool RouteName(const QString& entered, QString& name);

// Reads the route's files. The route file must be there and readable; a
// tape or timetable that cannot be read is left out, with a note.
bool OpenRoute(const RoutePlace& place, OpenedRoute& out, QString& error);

// A new route: two stops without names, tickets 1 and 2.
OpenedRoute NewRoute(const RoutePlace& place);

// The readings the program would find for each name, searched as the
// announcer searches (speech's readings files), the fare folder first.
void FillReadings(const QStringList& readingsFiles, std::vector<Stop>& stops);

// The files' contents for stops.
QByteArray TimetableBytes(const std::vector<Stop>& stops, const QByteArray& header);
QByteArray TapeBytes(const std::vector<Stop>& stops);
// readings.csv with the readings of names that changed since `before`: a
// line for the name is replaced (removed for an emptied reading), a new
// name's is added; every other line stays as it is.
QByteArray MergedReadings(const QByteArray& existing, const std::vector<Stop>& before,
                          const std::vector<Stop>& now, bool& changed);

enum class SaveResult { Saved, ChangedOnDisk, Refused, Failed };

// Saves stops over `opened` (which then holds them). Unless overwrite is
// set, a file that changed on disk since it was opened stops the save with
// ChangedOnDisk and its path in `changed`. Refused: the stops cannot be
// written (a name the route file cannot hold); Failed: a file could not be
// written, the message in error.
SaveResult SaveRoute(OpenedRoute& opened, const std::vector<Stop>& stops, bool overwrite,
                     QStringList& changed, QString& error);

// The routecsv form of the route file's rows, and back; reading keeps the
// readings, times and tape of the stops by place.
QByteArray ExportCsv(const std::vector<Stop>& stops);
bool ImportCsv(const QByteArray& csv, const std::vector<Stop>& current,
               std::vector<Stop>& out, QString& error);

} // namespace routeedit
