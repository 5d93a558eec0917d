/*
 * Runs the gtfs commands on a feed: lists its routes, lists the stop patterns of one route, or
 * imports one pattern into a folder. The import turns the pattern into a route file, announcements
 * and a timetable in memory, merges the feed's readings and names with what the folder already
 * holds, and only then checks the targets and writes them in one batch. Patterns are numbered from
 * 1 in the order ReadPatterns gives, both in the listing and for --pattern. Text taken from the
 * feed goes through printable before it is shown.
 */
#include "GtfsImport.h"

#include "QStringOut.h"
#include "RouteCsv.h"
#include "fare/RouteFile.h"
#include "platform/Files.h"
#include "fare/StopNames.h"
#include "speech/Readings.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <functional>
#include <vector>

namespace routecsv::gtfs {
namespace {

constexpr const char* Usage =
    "usage: routecsv gtfs routes <feed>                every route: id, names, trips\n"
    "       routecsv gtfs patterns <feed> <route_id>   its stop patterns, most trips first\n"
    "       routecsv gtfs import <feed> <route_id> <number> <dir> [--pattern K] [--trip ID]\n"
    "                                                  [--force] [--no-voice-check]\n"
    "                                                  writes <dir>/<number>.hy3, "
    "<number>tp.csv,\n"
    "                                                  <number>dia.csv (the times of the "
    "pattern's\n"
    "                                                  first trip, or of ID) and adds the "
    "feed's\n"
    "                                                  readings to <dir>/readings.csv and its "
    "names\n"
    "                                                  in other languages to <dir>/names.csv;\n"
    "                                                  files there are replaced only with "
    "--force;\n"
    "                                                  the voice is asked how it says each "
    "stop,\n"
    "                                                  and a reading is added only where the "
    "name\n"
    "                                                  needs it (not with --no-voice-check)\n"
    "A feed is a GTFS-JP folder or .zip file.\n";

std::string printable(const QString& text) {
    return EscapedText(text).toStdString();
}

std::string printable(const QByteArray& utf8) {
    return printable(QString::fromUtf8(utf8));
}

int usage(std::ostream& err, const char* why = nullptr) {
    if (why) {
        err << "routecsv gtfs: " << why << '\n';
    }
    err << Usage;
    return 2;
}

// A null result means the reason has been printed already; callers return 1 without a message of
// their own.
std::unique_ptr<FeedSource> openFeed(const QString& path, std::ostream& err) {
    QString error;
    std::unique_ptr<FeedSource> feed = OpenFeed(path, error);
    if (!feed) {
        err << printable(error) << '\n';
    }
    return feed;
}

int routes(const QString& feedPath, std::ostream& out, std::ostream& err) {
    const auto feed = openFeed(feedPath, err);
    std::vector<RouteSummary> list;
    QString error;
    // feed is tested first, since ListRoutes needs one; the inner test keeps an empty error line
    // from following the message of openFeed.
    if (!feed || !ListRoutes(*feed, list, error)) {
        if (feed) {
            err << printable(error) << '\n';
        }
        return 1;
    }
    for (const RouteSummary& r : list) {
        out << printable(r.route.id) << '\t' << printable(r.route.shortName) << '\t'
            << printable(r.route.longName) << '\t' << r.trips
            << (r.trips == 1 ? " trip\n" : " trips\n");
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
            err << printable(error) << '\n';
        }
        return 1;
    }
    for (size_t k = 0; k < result.patterns.size(); ++k) {
        const Pattern& p = result.patterns[k];
        const QString first = result.stopName(result.stopsOf(p).front());
        const QString last = result.stopName(result.stopsOf(p).back());
        out << k + 1 << '\t' << p.trips << (p.trips == 1 ? " trip\t" : " trips\t")
            << printable(first) << " → " << printable(last) << '\t' << p.calls
            << (p.calls == 1 ? " stop\n" : " stops\n");
    }
    return 0;
}

// Every file is written whole beside its target before any is renamed over
// its target, so a failure leaves the folder as it was.
bool writeAll(const std::vector<QString>& paths, const std::vector<QByteArray>& data,
              std::ostream& err) {
    // paths and data belong together by index. The files are held by pointer because a QSaveFile
    // can be neither copied nor moved, which a growing vector would need.
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (size_t i = 0; i < paths.size(); ++i) {
        // Through a link only to an ordinary file; a pipe or a device in a
        // file's place is left alone.
        const QString target = platform::WholeFileTarget(paths[i]);
        if (target.isEmpty()) {
            err << paths[i] << ": cannot write: not an ordinary file\n";
            for (auto& g : files) {
                g->cancelWriting();
            }
            return false;
        }
        files.push_back(std::make_unique<QSaveFile>(target));
        QSaveFile& f = *files.back();
        // write may only fill a buffer, so flush brings out an error such as a full disk here,
        // while nothing has been renamed yet. The file that failed is in files already and is
        // cancelled with the others.
        if (!f.open(QIODevice::WriteOnly) || f.write(data[i]) != data[i].size() || !f.flush()) {
            err << paths[i] << ": cannot write: " << f.errorString() << '\n';
            for (auto& g : files) {
                g->cancelWriting();
            }
            return false;
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        // Renames are not taken back: when the third fails, the first two targets are already new
        // and are named to the user. The files not committed are dropped when files is destroyed.
        if (!files[i]->commit()) {
            err << paths[i] << ": cannot write: " << files[i]->errorString() << '\n';
            for (size_t k = 0; k < i; ++k) {
                err << paths[k] << " was written already\n";
            }
            return false;
        }
    }
    return true;
}

// No file is written through a link, which could lead out of the folder,
// and none that is there already is replaced unless force says so.
bool safeToWrite(const std::vector<QString>& paths, bool force, std::ostream& err) {
    // Paths are collected before any refusal, so one run names several that stand in the way.
    // Links are reported first and are refused with force too.
    QStringList links;
    QStringList replaced;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // isFile follows a link, so a link to a file would pass for a file unless tested before.
        if (info.isSymLink()) {
            links.append(path);
        } else if (info.isFile() && !force) {
            replaced.append(path);
        }
    }
    if (!links.isEmpty()) {
        err << links.join(QStringLiteral(", "))
            << (links.size() == 1 ? ": a link; the import writes no file through a link\n"
                                  : ": links; the import writes no file through a link\n");
        return false;
    }
    if (!replaced.isEmpty()) {
        err << "the import would replace " << replaced.join(QStringLiteral(", "))
            << "; give --force to replace " << (replaced.size() == 1 ? "it" : "them") << '\n';
        return false;
    }
    return true;
}

int import(const QString& feedPath, const QString& routeId, int routeNumber, const QString& dir,
           int pattern, const QString& tripId, bool force, bool voiceCheck, std::ostream& out,
           std::ostream& err) {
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
    // ReadPatterns fills found, which ImportPattern then takes, so their order is fixed; an empty
    // tripId leaves the choice of the trip to ImportPattern.
    if (!ReadPatterns(*feed, id, found, error) ||
        !ImportPattern(*feed, id, found, pattern, route, error, tripId.toUtf8())) {
        err << printable(error) << '\n';
        return 1;
    }
    for (const QString& w : route.warnings) {
        err << "warning: " << printable(w) << '\n';
    }
    QByteArray routeFile;
    if (!RouteFile::Serialize(route.rows, routeFile)) {
        err << "the rows cannot be written as a route file\n";
        return 1;
    }
    const QDir folder(dir);
    const QString name = QString::number(routeNumber);
    // These three come first and in this order: replaceable counts them, the summary names them by
    // index, and data lists their contents the same way. addTo appends any further files to both
    // lists.
    std::vector<QString> paths{folder.filePath(name + QStringLiteral(".hy3")),
                               folder.filePath(name + QStringLiteral("tp.csv")),
                               folder.filePath(name + QStringLiteral("dia.csv"))};
    std::vector<QByteArray> data{routeFile, route.announcements, route.timetable};
    for (const QString& w : PanelWarnings(route.rows)) {
        err << paths[0] << ": warning: " << printable(w) << '\n';
    }

    // Filled inside the merge of the readings and used in the summary. It stays empty with
    // --no-voice-check, for a route without readings, or when the readings file is a link or
    // cannot be read.
    VoiceCheck check;
    // The readings and names files are added to: read whole while the program
    // can still read them, and only as ordinary files, since a pipe in the
    // place of one would never end.
    const auto addTo = [&](const QString& path, bool any, qint64 maxBytes, const char* what,
                           const std::function<QByteArray(const QByteArray&, int&)>& merge) {
        int count = 0;
        if (!any) {
            return count;
        }
        // A link here costs only the additions and the import goes on, while a link in place of
        // one of the first three files stops it.
        if (QFileInfo(path).isSymLink()) {
            err << path << ": warning: a link; the import writes no file through a link, so the "
                << "feed's " << what << " are not added\n";
            return count;
        }
        QByteArray existing;
        const platform::ReadFailure why = platform::ReadOrdinaryFile(path, maxBytes, existing);
        // A missing file is no failure; the merge then starts from nothing and the file is
        // created.
        const bool none =
            why == platform::ReadFailure::NotFound || why == platform::ReadFailure::PathNotFound;
        QByteArray merged;
        if (why == platform::ReadFailure::None || none) {
            merged = merge(none ? QByteArray() : existing, count);
        }
        // The merged size is held to the limit used for reading, so a file written now still fits
        // that limit next time.
        if ((why != platform::ReadFailure::None && !none) || merged.size() > maxBytes) {
            err << path << ": warning: cannot be read or would be larger than " << maxBytes
                << " bytes; the feed's " << what << " are not added\n";
            // Not count: the merge may have raised it already, though nothing will be added.
            return 0;
        }
        // When the merge adds nothing, the file stays out of the batch and is not rewritten.
        if (count > 0) {
            paths.push_back(path);
            data.push_back(merged);
        }
        return count;
    };
    const QString readingsPath = folder.filePath(speech::ReadingsFileName);
    const int added = addTo(readingsPath, !route.readings.empty(), speech::MaxReadingsFileBytes,
                            "readings", [&](const QByteArray& existing, int& count) {
                                // Goes before the merge, because it works on the same route whose
                                // readings the merge adds; later it could keep none of them out.
                                if (voiceCheck) {
                                    check = CheckReadingsByVoice(existing, route);
                                }
                                return MergeReadings(existing, route.readings, count);
                            });
    const QString namesPath = folder.filePath(fare::NamesFileName);
    const int addedNames =
        addTo(namesPath, !route.names.empty(), fare::MaxNamesFileBytes, "names in other languages",
              [&](const QByteArray& existing, int& count) {
                  return MergeNames(existing, route.names, count);
              });
    // The readings and names files are added to, not replaced: they need no --force.
    const size_t replaceable = 3;
    // The contents are ready by now and nothing has been written, so a refusal here leaves the
    // readings and names files untouched as well. Only the first three paths are checked; addTo
    // has already turned links away for the other two.
    if (!safeToWrite({paths.begin(), paths.begin() + replaceable}, force, err) ||
        !writeAll(paths, data, err)) {
        return 1;
    }
    // Needs pattern from 1 to the number of patterns: RunGtfs refuses less than 1, and the upper
    // end rests on ImportPattern failing for a number beyond the list.
    const Pattern& p = found.patterns[size_t(pattern - 1)];
    out << paths[0] << ": " << route.rows.size() << " stops, " << route.ticketNumbers
        << (route.ticketNumbers == 1 ? " ticket number" : " ticket numbers") << " (pattern "
        << pattern << " of " << found.patterns.size() << ", " << p.trips
        << (p.trips == 1 ? " trip)\n" : " trips)\n");
    out << paths[1] << ": " << route.rows.size() << " announcements, the welcome first\n";
    out << paths[2] << ": the times of the trip " << printable(route.tripId) << '\n';
    if (added > 0) {
        out << readingsPath << ": " << added << (added == 1 ? " reading" : " readings")
            << " added\n";
    }
    // A check that was skipped has only its reason to tell. With no counts to report, as when no
    // check ran, the else branch is passed over in silence.
    if (!check.skipped.isEmpty()) {
        out << "the readings were not checked against the voice: " << printable(check.skipped)
            << '\n';
    } else if (voiceCheck && (check.namesRight > 0 || !check.notRight.isEmpty())) {
        if (check.namesRight > 0) {
            out << check.namesRight
                << (check.namesRight == 1 ? " name is" : " names are")
                << " said as the feed spells it without a reading; none added for "
                << (check.namesRight == 1 ? "it\n" : "them\n");
        }
        if (!check.notRight.isEmpty()) {
            out << "the voice says " << check.notRight.size()
                << (check.notRight.size() == 1 ? " name" : " names")
                << " otherwise than the feed spells it; write a reading of your own for it in "
                << readingsPath << ":\n";
            for (const QString& n : check.notRight) {
                out << "  " << printable(n) << '\n';
            }
        }
    }
    if (addedNames > 0) {
        out << namesPath << ": " << addedNames << (addedNames == 1 ? " name" : " names")
            << " in other languages added\n";
    }
    return 0;
}

// A route number as the console takes it: up to five digits. Leading zeros
// are dropped, as the simulator drops them when it names the files.
bool parseRouteNumber(const QString& s, int& number) {
    // Only the digits 0 to 9 are taken, not the full-width ones that QChar::isDigit would accept.
    // Five of them make 99999 at most, so toInt cannot fail. "00012" becomes 12 and names 12.hy3;
    // "00000" becomes 0.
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
    int pattern = 1;
    bool patternGiven = false;
    QString trip;
    bool force = false;
    bool voiceCheck = true;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--force") {
            force = true;
        } else if (args[i] == u"--no-voice-check") {
            voiceCheck = false;
        } else if (args[i] == u"--trip") {
            // An empty trip stands for "not given", so an empty id is refused, and so is a second
            // --trip. The word after it is taken as it is, even one that begins with dashes.
            if (i + 1 >= args.size() || args[i + 1].isEmpty() || !trip.isEmpty()) {
                return usage(err, "--trip takes one trip_id");
            }
            trip = args[++i];
        } else if (args[i] == u"--pattern") {
            bool ok = false;
            // With no word after --pattern ok stays false, as it does for text such as "2x";
            // patternGiven is needed to spot a repeat, since 1 is also the default.
            pattern = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
            if (!ok || pattern < 1 || patternGiven) {
                return usage(err, "--pattern takes one pattern number, 1 or more");
            }
            patternGiven = true;
            ++i;
        } else {
            // An unknown option lands here too; next to the four plain words it makes five, which
            // ends in the usage text.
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
    return import(positional[0], positional[1], number, positional[3], pattern, trip, force,
                  voiceCheck, out, err);
}

} // namespace routecsv::gtfs
