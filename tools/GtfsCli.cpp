/*
 * Runs the three feed commands: listing routes, listing the stop patterns of one route, and
 * importing one pattern as a route file with its announcement file. They build on each other for
 * the user: the first prints the route ids the other two take, and the second prints the pattern
 * numbers that --pattern takes. Each command opens the feed anew, so no state passes between them
 * but the numbers the user copies. Import builds both outputs in memory before it touches the
 * target folder. Results go to out, and errors and warnings to err.
 */
#include "GtfsImport.h"

#include "fare/RouteFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <array>
#include <ostream>

namespace routecsv::gtfs {
namespace {

constexpr const char* Usage =
    "usage: routecsv gtfs routes <feed>                every route: id, names, trips\n"
    "       routecsv gtfs patterns <feed> <route_id>   its stop patterns, most trips first\n"
    "       routecsv gtfs import <feed> <route_id> <number> <dir> [--pattern K]\n"
    "                                                  writes <dir>/<number>.hy3 and "
    "<dir>/<number>tp.csv\n"
    "A feed is a GTFS-JP folder or .zip file.\n";

// The text leaves as UTF-8, which is what toStdString yields, so Japanese names need a terminal or
// reader that expects it.
std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}

// Returns 2 so that callers can return its result directly; 1 is kept for commands that were
// understood but failed.
int usage(std::ostream& err, const char* why = nullptr) {
    if (why) {
        err << "routecsv gtfs: " << why << '\n';
    }
    err << Usage;
    return 2;
}

// Prints the reason itself when the feed cannot be opened. Callers that share one failure branch
// therefore test the feed again, or they would print an empty second message.
std::unique_ptr<FeedSource> openFeed(const QString& path, std::ostream& err) {
    QString error;
    std::unique_ptr<FeedSource> feed = OpenFeed(path, error);
    if (!feed) {
        err << error << '\n';
    }
    return feed;
}

int routes(const QString& feedPath, std::ostream& out, std::ostream& err) {
    const auto feed = openFeed(feedPath, err);
    std::vector<RouteSummary> list;
    QString error;
    if (!feed || !ListRoutes(*feed, list, error)) {
        if (feed) {
            err << error << '\n';
        }
        return 1;
    }
    for (const RouteSummary& r : list) {
        out << QString::fromUtf8(r.route.id) << '\t' << r.route.shortName << '\t'
            << r.route.longName << '\t' << r.trips << (r.trips == 1 ? " trip\n" : " trips\n");
    }
    return 0;
}

int patterns(const QString& feedPath, const QString& routeId, std::ostream& out,
             std::ostream& err) {
    const auto feed = openFeed(feedPath, err);
    RoutePatterns result;
    QString error;
    if (!feed || !ReadPatterns(*feed, routeId.toUtf8(), result, error)) {
        if (feed) {
            err << error << '\n';
        }
        return 1;
    }
    // The printed number is k + 1 because import counts patterns from 1. front() and back() rely
    // on ReadPatterns making a pattern only from a trip with at least one stop time, and it has
    // also checked that each stop id is in stops.
    for (size_t k = 0; k < result.patterns.size(); ++k) {
        const Pattern& p = result.patterns[k];
        const QString first = result.stops.value(p.stops.front()).name;
        const QString last = result.stops.value(p.stops.back()).name;
        out << k + 1 << '\t' << p.trips << (p.trips == 1 ? " trip\t" : " trips\t") << first << " → "
            << last << '\t' << p.stops.size() << (p.stops.size() == 1 ? " stop\n" : " stops\n");
    }
    return 0;
}

// Both files are written whole beside their targets before either is
// renamed over its target, so a failure leaves the folder as it was.
bool writeBoth(const std::array<QString, 2>& paths, const std::array<QByteArray, 2>& data,
               std::ostream& err) {
    std::array<std::unique_ptr<QSaveFile>, 2> files;
    for (size_t i = 0; i < files.size(); ++i) {
        files[i] = std::make_unique<QSaveFile>(paths[i]);
        QSaveFile& f = *files[i];
        // The flush pushes buffered bytes out now, so a full disk is noticed while both targets
        // are still untouched and not at the first rename.
        if (!f.open(QIODevice::WriteOnly) || f.write(data[i]) != data[i].size() || !f.flush()) {
            err << paths[i] << ": cannot write: " << f.errorString() << '\n';
            // Files not created yet are null here: if the first one fails, the second slot is
            // still empty.
            for (auto& g : files) {
                if (g) {
                    g->cancelWriting();
                }
            }
            return false;
        }
    }
    // Two renames cannot be one step. If the first fails, the second file is dropped unrenamed
    // when files goes out of scope; if the second fails, the first target is already replaced, and
    // the message says so.
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->commit()) {
            err << paths[i] << ": cannot write: " << files[i]->errorString() << '\n';
            if (i > 0) {
                err << paths[0] << " was written already\n";
            }
            return false;
        }
    }
    return true;
}

int import(const QString& feedPath, const QString& routeId, int routeNumber, const QString& dir,
           int pattern, std::ostream& out, std::ostream& err) {
    // Checked before the feed is opened, so a mistyped folder is reported at once and not after
    // large tables have been parsed.
    if (!QFileInfo(dir).isDir()) {
        err << dir << ": no such folder\n";
        return 1;
    }
    const auto feed = openFeed(feedPath, err);
    if (!feed) {
        return 1;
    }
    const QByteArray id = routeId.toUtf8();
    RoutePatterns found;
    ImportedRoute route;
    QString error;
    // ImportPattern needs the stops and the pattern order that ReadPatterns has just filled in, so
    // the order of the two calls matters. The short circuit also keeps the first error from being
    // overwritten.
    if (!ReadPatterns(*feed, id, found, error) ||
        !ImportPattern(*feed, id, found, pattern, route, error)) {
        err << error << '\n';
        return 1;
    }
    for (const QString& w : route.warnings) {
        err << "warning: " << w << '\n';
    }
    QByteArray routeFile;
    if (!RouteFile::Serialize(route.rows, routeFile)) {
        err << "the rows cannot be written as a route file\n";
        return 1;
    }
    const QDir folder(dir);
    const QString name = QString::number(routeNumber);
    const std::array<QString, 2> paths{folder.filePath(name + QStringLiteral(".hy3")),
                                       folder.filePath(name + QStringLiteral("tp.csv"))};
    if (!writeBoth(paths, {routeFile, route.announcements}, err)) {
        return 1;
    }
    // ImportPattern has refused numbers outside 1 to patterns.size(), so the index is in range by
    // now.
    const Pattern& p = found.patterns[size_t(pattern - 1)];
    out << paths[0] << ": " << route.rows.size() << " stops, " << route.ticketNumbers
        << (route.ticketNumbers == 1 ? " ticket number" : " ticket numbers") << " (pattern "
        << pattern << " of " << found.patterns.size() << ", " << p.trips
        << (p.trips == 1 ? " trip)\n" : " trips)\n");
    // The first stop gets no announcement, hence one fewer than the rows: a pattern of 12 stops
    // gives 11 lines.
    out << paths[1] << ": " << route.rows.size() - 1 << " announcements\n";
    return 0;
}

// A route number as the console takes it: up to five digits. Leading zeros
// are dropped, as the simulator drops them when it names the files.
bool parseRouteNumber(const QString& s, int& number) {
    // The range test admits ASCII digits alone; QChar's own digit test would also take full-width
    // ones. The length is measured before leading zeros go, so \"00123\" gives 123 while
    // \"000123\" is refused.
    if (s.isEmpty() || s.size() > 5 ||
        !std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return false;
    }
    number = s.toInt();
    return true;
}

} // namespace

int RunGtfs(const QStringList& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == u"-h" || args[0] == u"--help")) {
        out << Usage;
        return 0;
    }
    // A known command with the wrong number of arguments matches none of these tests and ends at
    // the usage text with exit code 2.
    if (args.size() == 2 && args[0] == u"routes") {
        return routes(args[1], out, err);
    }
    if (args.size() == 3 && args[0] == u"patterns") {
        return patterns(args[1], args[2], out, err);
    }
    if (args.isEmpty() || args[0] != u"import") {
        return usage(err);
    }
    QStringList positional;
    // Patterns are sorted by trips, so the default of 1 imports the one that most trips run.
    int pattern = 1;
    bool patternGiven = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--pattern") {
            bool ok = false;
            // With no argument after the option, toInt is not called and ok stays false, so a
            // missing number is refused like a malformed one. The upper end is left to
            // ImportPattern, which knows how many patterns there are.
            pattern = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
            if (!ok || pattern < 1 || patternGiven) {
                return usage(err, "--pattern takes one pattern number, 1 or more");
            }
            patternGiven = true;
            // Steps over the number too, so that it does not count as a positional argument. The
            // option may thus stand anywhere after the word import.
            ++i;
        } else {
            positional.append(args[i]);
        }
    }
    if (positional.size() != 4) {
        return usage(err);
    }
    int number = 0;
    if (!parseRouteNumber(positional[2], number)) {
        return usage(err, "the route number is 1 to 5 digits");
    }
    return import(positional[0], positional[1], number, positional[3], pattern, out, err);
}

} // namespace routecsv::gtfs
