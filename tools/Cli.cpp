/*
 * Carries out the routecsv commands: builds a route file from a CSV, dumps a route file as CSV, or
 * passes the remaining words on to the gtfs commands. Build and dump read their whole input up to
 * a size limit, convert it in memory, and write only after the earlier steps have succeeded. Exit
 * codes are 0 for success, 1 for work that failed and 2 for arguments that fit no command. Errors
 * and warnings go to err, so a CSV dumped to out stays free of them.
 */
#include "RouteCsv.h"

#include "GtfsImport.h"
#include "QStringOut.h"
#include "fare/FareEngine.h"
#include "fare/RouteFile.h"
#include "platform/Files.h"

#include <QFile>
#include <algorithm>
#include <new>

namespace routecsv {
namespace {

constexpr const char* Usage =
    "usage: routecsv build <in.csv> <out.hy3>   CSV -> route file\n"
    "       routecsv dump <in.hy3> [out.csv]    route file -> CSV (stdout without out.csv)\n"
    "       routecsv gtfs routes|patterns|import ...  a route from a GTFS-JP feed (gtfs -h)\n";

// Reads at most limit bytes; cut tells whether the file held more.
bool readFile(const QString& path, qint64 limit, QByteArray& data, bool& cut, std::ostream& err) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << path << ": cannot open: " << file.errorString() << '\n';
        return false;
    }
    // One byte more than the limit tells a file of exactly the limit from a
    // longer one, also on devices and pipes that cannot say their size.
    data = file.read(limit + 1);
    // read returns an empty array for an error as well as for an empty file, so only the error
    // state tells the two apart.
    if (file.error() != QFileDevice::NoError) {
        err << path << ": cannot read: " << file.errorString() << '\n';
        return false;
    }
    // With a limit of 10, a file of 10 bytes gives 10 and is whole; one of 11 or more gives 11,
    // and the extra byte is dropped again below.
    cut = data.size() > limit;
    if (cut) {
        data.truncate(qsizetype(limit));
    }
    return true;
}

// Written beside the target and renamed over it, so a failed run leaves
// whatever was there before.
bool writeFile(const QString& path, const QByteArray& data, std::ostream& err) {
    // Through a link only to an ordinary file; a pipe or a device in the
    // file's place is left alone.
    if (platform::WholeFileTarget(path).isEmpty()) {
        err << path << ": cannot write: not an ordinary file\n";
        return false;
    }
    QString problem;
    if (!platform::WriteWholeFile(path, data, nullptr, &problem)) {
        err << path << ": cannot write: " << problem << '\n';
        return false;
    }
    return true;
}

// Warnings change neither the result nor the exit code; build and dump both go on after them.
void warnPanel(const QString& path, const std::vector<FareRow>& rows, std::ostream& err) {
    for (const QString& w : PanelWarnings(rows)) {
        err << path << ": warning: " << w << '\n';
    }
}

int build(const QString& inPath, const QString& outPath, std::ostream& err) {
    QByteArray csv;
    bool cut = false;
    if (!readFile(inPath, MaxCsvBytes, csv, cut, err)) {
        return 1;
    }
    // A CSV over the limit is refused rather than cut as dump does, since converting the first
    // part would lose the stops after it.
    if (cut) {
        err << inPath << ": more than " << MaxCsvBytes
            << " bytes; a route CSV of 301 stops is far smaller\n";
        return 1;
    }
    std::vector<FareRow> rows;
    QByteArray routeFile;
    Problem problem;
    if (!BuildRouteFile(csv, routeFile, problem, &rows)) {
        err << inPath;
        if (problem.line > 0) {
            err << ':' << problem.line;
        }
        err << ": " << problem.message << '\n';
        return 1;
    }
    warnPanel(inPath, rows, err);
    return writeFile(outPath, routeFile, err) ? 0 : 1;
}

int dump(const QString& inPath, const QString& outPath, std::ostream& out, std::ostream& err) {
    // No more than the program itself would read of the file.
    const qint64 limit = RouteFile::MaxBytes(FareTableRows);
    QByteArray data;
    bool cut = false;
    if (!readFile(inPath, limit, data, cut, err)) {
        return 1;
    }
    std::vector<FareRow> rows;
    QString error;
    QStringList warnings;
    if (!ReadRouteFile(data, rows, error, &warnings)) {
        err << inPath << ": " << error << '\n';
        return 1;
    }
    if (cut) {
        warnings.append(QStringLiteral("only the first %1 bytes are read").arg(limit));
    }
    for (const QString& w : warnings) {
        err << inPath << ": warning: " << w << '\n';
    }
    warnPanel(inPath, rows, err);
    const QByteArray csv = ToCsv(rows);
    // An empty name on the command line counts as no name and sends the CSV to out too.
    if (outPath.isEmpty()) {
        out.write(csv.constData(), std::streamsize(csv.size()));
        // Flushed before the stream is tested, since a failed write may show only when the buffer
        // is emptied.
        out.flush();
        return out ? 0 : 1;
    }
    return writeFile(outPath, csv, err) ? 0 : 1;
}

int runCommand(const QStringList& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == u"-h" || args[0] == u"--help")) {
        out << Usage;
        return 0;
    }
    // Any number of words is passed on here, even none after "gtfs"; RunGtfs does its own counting
    // and prints its own usage.
    if (!args.isEmpty() && args[0] == u"gtfs") {
        return gtfs::RunGtfs(args.mid(1), out, err);
    }
    if (args.size() == 3 && args[0] == u"build") {
        return build(args[1], args[2], err);
    }
    if ((args.size() == 2 || args.size() == 3) && args[0] == u"dump") {
        return dump(args[1], args.size() == 3 ? args[2] : QString(), out, err);
    }
    err << Usage;
    return 2;
}

} // namespace

// One pass over the rows collects the highest ticket number in use and the long fares; the notes
// about the route as a whole follow from those totals. A fare of 1200 yen for ticket 3 in the
// second row gives a line with "ticket 3 1200 yen" for stop 2; one of 12000 yen also counts in
// tooLong.
QStringList PanelWarnings(const std::vector<FareRow>& rows) {
    QStringList warnings;
    int highest = 0;
    int longFares = 0;
    int tooLong = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const FareRow& row = rows[r];
        highest = std::max<int>(highest, row.TicketNumber);
        QStringList tickets;
        // Ticket k has its fare at index k, so index 0 is left out; 0 yen means no fare.
        for (int k = 1; k <= FareColumnCount; ++k) {
            const int yen = row.Fares[size_t(k)];
            if (yen != 0) {
                highest = std::max(highest, k);
            }
            if (yen > 9999) {
                ++tooLong;
            }
            if (yen > 999) {
                tickets.append(QStringLiteral("ticket %1 %2 yen").arg(k).arg(yen));
            }
        }
        if (!tickets.isEmpty()) {
            longFares += int(tickets.size());
            // The name and the fares go in with one call, so a stop name that itself contains a
            // marker such as %3 is not filled in.
            warnings.append(QStringLiteral("stop %1 \"%2\": %3")
                                .arg(r + 1)
                                .arg(row.StopName, tickets.join(QStringLiteral(", "))));
        }
    }
    if (longFares > 0) {
        warnings.append(QStringLiteral("%1 of more than three digits; the panel shows the last "
                                       "three unless it runs with kobrela --fares 4")
                            .arg(longFares == 1
                                     ? QStringLiteral("this fare is")
                                     : QStringLiteral("these %1 fares are").arg(longFares)));
    }
    if (tooLong > 0) {
        warnings.append(QStringLiteral("%1 of five digits, which the panel cannot show whole "
                                       "even with kobrela --fares 4")
                            .arg(tooLong == 1 ? QStringLiteral("one fare is")
                                              : QStringLiteral("%1 fares are").arg(tooLong)));
    }
    if (rows.size() == 1) {
        warnings.append(QStringLiteral("the route has one stop only; the simulator refuses it at "
                                       "section 1, since a ride needs a next stop"));
    }
    if (highest > fare::FrameCount) {
        warnings.append(QStringLiteral("the route uses ticket numbers up to %1; the panel's %2 "
                                       "frames show those above %2 only with kobrela --tickets "
                                       "pages or --tickets latest")
                            .arg(highest)
                            .arg(fare::FrameCount));
    }
    return warnings;
}

int Run(const QStringList& args, std::ostream& out, std::ostream& err) {
    // A feed or file may still ask for more than the machine gives; that is
    // told, not an abort.
    try {
        return runCommand(args, out, err);
    } catch (const std::bad_alloc&) {
        err << "routecsv: out of memory\n";
        return 1;
    }
}

} // namespace routecsv
