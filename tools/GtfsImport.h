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
#include <span>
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

// One ordered sequence of stops and the trips that run it, as stretches of
// RoutePatterns::calls and ::runs: a route of a million patterns keeps them
// in a few flat arrays.
struct Pattern {
    int trips = 0;
    quint32 firstCall = 0;
    quint32 calls = 0;
    quint32 firstRun = 0;
};

struct RoutePatterns {
    // Most trips first; of equal ones, the one whose first trip comes first
    // in trips.txt. Trips without stop times are in none.
    std::vector<Pattern> patterns;
    // The route's trips and the stops they call at, with the stops' names.
    RouteText text;
    // Stop numbers, pattern by pattern.
    std::vector<quint32> calls;
    // Trip numbers, pattern by pattern, each pattern's in the order of trips.txt.
    std::vector<quint32> runs;

    std::span<const quint32> stopsOf(const Pattern& p) const {
        return std::span(calls).subspan(p.firstCall, p.calls);
    }
    std::span<const quint32> runsOf(const Pattern& p) const {
        return std::span(runs).subspan(p.firstRun, size_t(p.trips));
    }
    QString stopName(quint32 stop) const {
        return QString::fromUtf8(text.names.at(text.nameOf[stop]));
    }
};

bool ReadPatterns(FeedSource& feed, const QByteArray& routeId, RoutePatterns& result,
                  QString& error);

// A stop's name in another language, as a line of the names file holds it.
struct StopName {
    QString written;
    QString language;
    QString name;
};

struct ImportedRoute {
    std::vector<FareRow> rows;
    int ticketNumbers = 0;
    // The announcement file: code page 932, CR LF.
    QByteArray announcements;
    // The trip whose times the timetable holds, and its stop times: one
    // line per row, "stop name,arrival,departure", UTF-8.
    QByteArray tripId;
    QByteArray timetable;
    // Readings the feed gives for the names the tape says: the name as the
    // route file writes it, and its reading in the form the voice says as
    // spelt (speech::VoiceReading).
    std::vector<std::pair<QString, QString>> readings;
    // Names in other languages the feed gives for the same names.
    std::vector<StopName> names;
    // What the operator should know: names with characters replaced, pairs
    // of stops without a fare.
    QStringList warnings;
};

// Builds the rows of pattern number (1-based, as ReadPatterns orders them).
// The timetable is of tripId, which must run the pattern; empty, of the
// pattern's first trip.
bool ImportPattern(FeedSource& feed, const QByteArray& routeId, const RoutePatterns& patterns,
                   int number, ImportedRoute& result, QString& error,
                   const QByteArray& tripId = {});

// What the voice check made of a route's readings.
struct VoiceCheck {
    // Why it did not run (the voice is not installed), or empty.
    QString skipped;
    // Readings left out: the voice says the name itself as the feed spells it.
    int namesRight = 0;
    // Each name the voice says otherwise than the feed spells it, with the
    // reading and without: "name (reading): said with, said without".
    QStringList notRight;
};

// The voice check stage: asks the voice how it says each name of
// route.readings in a stop's announcement ("…です。"), with its reading and
// without, the readings of `existing` (the readings file the import adds to)
// and the built-in ones in force, as in a ride; a reading stays only where
// the name needs it (speech::CheckReadings). One batch for the route.
VoiceCheck CheckReadingsByVoice(const QByteArray& existing, ImportedRoute& route);

// readings.csv with the readings added whose written form it lacks; a line
// of its own, and every line it has, stays as it is. added tells how many.
QByteArray MergeReadings(const QByteArray& existing,
                         const std::vector<std::pair<QString, QString>>& readings, int& added);

// A names file with the names added whose written form and language it
// lacks; every line it has stays as it is. added tells how many.
QByteArray MergeNames(const QByteArray& existing, const std::vector<StopName>& names, int& added);

// Feed text as a terminal or a comment line shows it harmlessly: control
// characters, and the marks that turn the direction of text, as escapes
// (\x1B, \u202E); the backslash doubled so that an escape cannot be forged.
QString EscapedText(const QString& text);

// The gtfs commands (args without "gtfs"); exit codes as Run's.
int RunGtfs(const QStringList& args, std::ostream& out, std::ostream& err);

} // namespace routecsv::gtfs
