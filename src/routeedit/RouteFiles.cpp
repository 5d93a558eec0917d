/*
 * Loads a route from its files and saves it back. OpenRoute needs the route file; a tape or
 * timetable that cannot be parsed only adds a note, and FillReadings supplies the readings in a
 * call of its own. The bytes found on opening are kept in OpenedRoute, and SaveRoute compares them
 * with the disk before it writes, to notice changes made elsewhere. It then writes the route, the
 * tape, the timetable and the readings in that order, the last three only where they differ. CSV
 * import and export deal with the route file's rows alone.
 */
#include "routeedit/RouteFiles.h"

#include "RouteCsv.h"
#include "fare/DataIo.h"
#include "fare/RouteFile.h"
#include "fare/Timetable.h"
#include "platform/AppInfo.h"
#include "platform/BinaryIo.h"
#include "platform/CsvLine.h"
#include "platform/Files.h"
#include "routeedit/RouteChecks.h"
#include "sound/BroadcastFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>

namespace routeedit {
namespace {

const QString ReadingsFile = QStringLiteral("readings.csv");
// The readings file is a list of names; the announcer reads no more.
constexpr qint64 ReadingsMaxBytes = qint64(4) << 20;

QString Where(const QString& path) {
    return QStringLiteral("\r\n") + QDir::toNativeSeparators(path);
}

// What stands at path now: nothing, its bytes, or a marker for a file that
// is there but cannot be read (which then counts as unchanged while it stays so).
std::optional<QByteArray> Snapshot(const QString& path, qint64 limit) {
    QByteArray bytes;
    switch (platform::ReadOrdinaryFile(path, limit, bytes, platform::LongerFile::Cut)) {
    case platform::ReadFailure::None:
        return bytes;
    case platform::ReadFailure::NotFound:
    case platform::ReadFailure::PathNotFound:
        return std::nullopt;
    default:
        // The length must be given: the marker begins with a zero byte, at which QByteArray would
        // otherwise stop and be empty. The zero also sets it apart from ordinary text.
        return QByteArray("\0unreadable", 11);
    }
}

bool ReadRoute(const QByteArray& bytes, std::vector<Stop>& stops, QStringList& notes,
               QString& error) {
    platform::BinaryReader in(bytes);
    const int n = in.readI16();
    // overrun() is asked first, since a file too short for the count leaves no number to rely on;
    // the message then shows 0.
    if (in.overrun() || n < 1 || n > MaxStops) {
        error = QStringLiteral("運賃データファイルの停留所の数 %1 は 1 から %2 まででなければなりません。")
                    .arg(in.overrun() ? 0 : n)
                    .arg(MaxStops);
        return false;
    }
    stops.assign(size_t(n), Stop{});
    for (int r = 0; r < n; ++r) {
        // Marks where the record begins, so that its bytes can be compared with what the writer
        // makes of it.
        const qsizetype start = in.pos();
        if (!RouteFile::ReadRecord(in, stops[size_t(r)].Row)) {
            error = QStringLiteral("運賃データファイルが途中で終わっています。\r\n"
                                   "%1 件のデータのうち %2 件目が欠けています。")
                        .arg(n)
                        .arg(r + 1);
            return false;
        }
        // A name whose bytes the writer would not give back (a character of
        // two codes, bytes that are no character) changes on saving.
        platform::BinaryWriter again;
        if (!RouteFile::WriteRecord(again, stops[size_t(r)].Row) ||
            again.data() != bytes.mid(start, in.pos() - start)) {
            notes.append(QStringLiteral("%1 行目: 停留所名のバイト列は保存すると変わります。")
                             .arg(r + 1));
        }
    }
    // Bytes after the last record do not stop the opening. The user is told, because saving writes
    // the records alone.
    if (!in.atEnd()) {
        notes.append(QStringLiteral("運賃データファイルの最後の停留所の後ろにある %1 バイトは保存すると失われます。")
                         .arg(in.remaining()));
    }
    return true;
}

void ReadTape(const QString& path, const std::optional<QByteArray>& bytes,
              std::vector<Stop>& stops, QStringList& notes) {
    // Having no tape file is normal and gives no note; the stops simply keep empty tapes.
    if (!bytes) {
        return;
    }
    std::vector<Tape::BroadcastEntry> entries;
    if (!Tape::ParseBroadcastFile(*bytes, entries)) {
        notes.append(QStringLiteral("放送ファイルを読めないため、放送文なしで開きました。") +
                     Where(path));
        return;
    }
    std::vector<TapeLine> tape;
    for (const auto& e : entries) {
        tape.push_back({e.AnnounceText, e.StepFlag, e.SoundFlag});
    }
    SpreadTape(tape, stops);
}

// The times as written, line by line, as the timetable's reader takes them.
void ReadTimetable(const QString& path, const std::optional<QByteArray>& bytes,
                   std::vector<Stop>& stops, QByteArray& header, QStringList& notes) {
    if (!bytes) {
        return;
    }
    // Parsed only to learn whether the file is valid. The loop below takes the texts themselves,
    // so that saving gives back the times as they were written.
    fare::Timetable checked;
    QString error;
    if (!fare::ParseTimetable(*bytes, checked, error)) {
        notes.append(QStringLiteral("時刻表を読めないため、時刻なしで開きました。") +
                     QStringLiteral("\r\n") + error + Where(path));
        return;
    }
    const QString text = QString::fromUtf8(*bytes);
    size_t row = 0;
    bool leading = true;
    QStringList fields;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (line.startsWith(u'#') || line.trimmed().isEmpty()) {
            // Comments above the first stop form the header that TimetableBytes writes back. Blank
            // lines among them do not end it, the first data line does.
            if (leading && line.startsWith(u'#')) {
                header += line.toUtf8() + '\n';
            }
            continue;
        }
        leading = false;
        platform::SplitCsvLine(line, fields);
        // Lines belong to stops by order, and the name in the first field is not compared. Surplus
        // lines are still counted, so that the note below can give both numbers.
        if (row < stops.size()) {
            // value() gives an empty text for a missing field, so a line with a name alone leaves
            // both times unknown.
            stops[row].Arrival = fields.value(1).trimmed();
            stops[row].Departure = fields.value(2).trimmed();
        }
        ++row;
    }
    if (row != stops.size()) {
        notes.append(QStringLiteral("時刻表の停留所の数 %1 が運賃データの %2 と違います。")
                         .arg(row)
                         .arg(stops.size()));
    }
}

// The readings files' line rules: "written,reading", # comments, a BOM.
bool ReadingLine(const QByteArray& raw, QString& written, QString& reading) {
    // Trimming also takes off the CR left when a file with CR LF is split at LF.
    QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QChar(0xFEFF))) {
        line = line.mid(1).trimmed();
    }
    if (line.isEmpty() || line.startsWith(u'#')) {
        return false;
    }
    platform::CsvRules rules;
    rules.spacesAroundQuotes = true;
    QStringList fields;
    if (platform::SplitCsvLine(line, fields, rules) != platform::CsvFault::None ||
        fields.size() < 2) {
        return false;
    }
    written = fields[0];
    reading = fields[1].trimmed();
    return !written.isEmpty();
}

// Where several stops share a name, the later one's reading replaces the earlier.
QHash<QString, QString> ReadingsOf(const std::vector<Stop>& stops) {
    QHash<QString, QString> out;
    for (const Stop& s : stops) {
        out.insert(s.Row.StopName, s.Reading);
    }
    return out;
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString& error) {
    QString problem;
    if (platform::WholeFileTarget(path).isEmpty()) {
        error = QStringLiteral("通常のファイルではないため保存できません。") + Where(path);
        return false;
    }
    if (!platform::WriteWholeFile(path, bytes, nullptr, &problem)) {
        error = QStringLiteral("保存できません。%1").arg(problem) + Where(path);
        return false;
    }
    return true;
}

// Writes a part whose bytes changed, or removes its file when it has none.
bool WritePart(const QString& path, const QByteArray& before, const QByteArray& now,
               std::optional<QByteArray>& snapshot, QString& error) {
    // The comparison is between two states of the route, not with the disk, so a part that was not
    // edited leaves its file alone.
    if (before == now) {
        return true;
    }
    if (now.isEmpty()) {
        // An empty snapshot means there is no file, and then nothing has to be removed.
        if (snapshot && !QFile::remove(path)) {
            error = QStringLiteral("ファイルを削除できません。") + Where(path);
            return false;
        }
        snapshot.reset();
        return true;
    }
    if (!WriteFile(path, now, error)) {
        return false;
    }
    // Updated only after a successful write, so the snapshot keeps matching what is on disk.
    snapshot = now;
    return true;
}

} // namespace

QString RoutePlace::RoutePath() const {
    return DataIo::RouteFilePath(FareFolder, Route);
}

QString RoutePlace::TapePath() const {
    return Tape::BroadcastFilePath(TapeFolder, Route);
}

QString RoutePlace::TimetablePath() const {
    return fare::TimetablePath(FareFolder, Route);
}

QString RoutePlace::ReadingsPath() const {
    return platform::WithTrailingSeparator(FareFolder) + ReadingsFile;
}

bool RouteName(const QString& entered, QString& name) {
    const QString t = entered.trimmed();
    // One to five ASCII digits; full-width ones are refused. The limit also keeps toInt from
    // overflowing.
    if (t.isEmpty() || t.size() > 5 ||
        !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return false;
    }
    // The trip through a number drops leading zeros, so "007" and "7" name the same route.
    name = QString::number(t.toInt());
    return true;
}

// The result is built in a local and moved to out at the end, so out is untouched on failure.
// Readings are left empty.
bool OpenRoute(const RoutePlace& place, OpenedRoute& out, QString& error) {
    const QString path = place.RoutePath();
    QByteArray bytes;
    const platform::ReadFailure why = platform::ReadOrdinaryFile(
        path, RouteFile::MaxBytes(FareTableRows), bytes, platform::LongerFile::Cut);
    // A missing route gets its own message; other failures to read share the next one.
    if (why == platform::ReadFailure::NotFound) {
        error = QStringLiteral("指定した系統のデータがありません...") + Where(path);
        return false;
    }
    if (why != platform::ReadFailure::None) {
        error = QStringLiteral("運賃データファイルを読み込めません。") + Where(path);
        return false;
    }
    OpenedRoute opened;
    opened.Place = place;
    if (!ReadRoute(bytes, opened.Stops, opened.Notes, error)) {
        error += Where(path);
        return false;
    }
    opened.RouteBytes = bytes;
    const QString tapePath = place.TapePath();
    // One snapshot serves both for parsing and for the later comparison, so the two cannot differ
    // through a change between two reads.
    opened.TapeBytes = Snapshot(tapePath, Tape::MaxBroadcastFileBytes);
    ReadTape(tapePath, opened.TapeBytes, opened.Stops, opened.Notes);
    const QString timetablePath = place.TimetablePath();
    opened.TimetableBytes = Snapshot(timetablePath, fare::TimetableMaxBytes);
    ReadTimetable(timetablePath, opened.TimetableBytes, opened.Stops, opened.TimetableHeader,
                  opened.Notes);
    out = std::move(opened);
    return true;
}

OpenedRoute NewRoute(const RoutePlace& place) {
    OpenedRoute opened;
    opened.Place = place;
    // CheckRoute reports a route of fewer than two stops, so a new one begins with two, their
    // ticket numbers rising from 1.
    opened.Stops.assign(2, Stop{});
    opened.Stops[0].Row.TicketNumber = 1;
    opened.Stops[1].Row.TicketNumber = 2;
    return opened;
}

void FillReadings(const QStringList& readingsFiles, std::vector<Stop>& stops) {
    QHash<QString, QString> found;
    for (const QString& file : readingsFiles) {
        QByteArray bytes;
        // A file that is absent or cannot be read is passed over, and the others still count.
        if (platform::ReadOrdinaryFile(file, ReadingsMaxBytes, bytes) !=
            platform::ReadFailure::None) {
            continue;
        }
        QString written;
        QString reading;
        for (const QByteArray& raw : bytes.split('\n')) {
            // The first file that gives a form wins, as for the announcer.
            if (ReadingLine(raw, written, reading) && !found.contains(written)) {
                found.insert(written, reading);
            }
        }
    }
    for (Stop& s : stops) {
        // Set for every stop: a name in none of the files ends with an empty reading, even if it
        // had one before.
        s.Reading = found.value(s.Row.StopName);
    }
}

QByteArray TimetableBytes(const std::vector<Stop>& stops, const QByteArray& header) {
    // Without a single time the result is empty, which WritePart takes as the order to remove the
    // file.
    if (std::none_of(stops.begin(), stops.end(), [](const Stop& s) {
            return !s.Arrival.isEmpty() || !s.Departure.isEmpty();
        })) {
        return {};
    }
    QByteArray out = header.isEmpty() ? QByteArray("# stop name,arrival,departure\n") : header;
    for (const Stop& s : stops) {
        // Each stop gets a line even without times, as "name,,", because the reader matches lines
        // to stops by order. Only the name goes through CsvField; the times hold no commas.
        out += (platform::CsvField(s.Row.StopName) + u',' + s.Arrival + u',' + s.Departure)
                   .toUtf8() +
               '\n';
    }
    return out;
}

QByteArray TapeBytes(const std::vector<Stop>& stops) {
    std::vector<Tape::BroadcastEntry> entries;
    for (const TapeLine& l : TapeOf(stops)) {
        entries.push_back({l.Text, l.StepFlag, l.SoundFlag});
    }
    return Tape::FormatBroadcastFile(entries);
}

// Carries the readings that were edited into the file's present text and leaves its other lines as
// they are. If A was changed from "あ" to "い", the first line for A is rewritten in its place; a
// new name goes to the end, and a cleared reading takes its line out.
QByteArray MergedReadings(const QByteArray& existing, const std::vector<Stop>& before,
                          const std::vector<Stop>& now, bool& changed) {
    const QHash<QString, QString> then = ReadingsOf(before);
    QHash<QString, QString> pending;
    QStringList order;
    for (const Stop& s : now) {
        const QString& name = s.Row.StopName;
        const auto was = then.constFind(name);
        // A name the route did not have before counts only if it has a reading. Otherwise adding a
        // stop with a blank one would delete a line the file already holds for that name.
        const bool differs = was == then.constEnd() ? !s.Reading.isEmpty() : *was != s.Reading;
        // Of several stops with one name, the first whose reading differs decides.
        if (differs && !name.isEmpty() && !pending.contains(name)) {
            pending.insert(name, s.Reading);
            order.append(name);
        }
    }
    changed = false;
    if (pending.isEmpty()) {
        return existing;
    }
    QByteArray out;
    QList<QByteArray> lines = existing.split('\n');
    // A text that ends in a line break splits into a last empty piece; kept, it would add a blank
    // line. Empty input comes down to no lines at all.
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast();
    }
    QString written;
    QString reading;
    for (const QByteArray& raw : lines) {
        if (ReadingLine(raw, written, reading) && pending.contains(written)) {
            // take() removes the name from pending, so the loop over order adds only names for
            // which no line was found.
            const QString given = pending.take(written);
            if (!given.isEmpty()) {
                out += (platform::CsvField(written) + u',' + given).toUtf8() + '\n';
            }
            continue;
        }
        // The raw bytes are copied, so comments, lines that do not parse and CR endings survive.
        out += raw + '\n';
    }
    // QHash has no order of its own; the list makes new lines follow the running order of the
    // stops.
    for (const QString& name : order) {
        const QString given = pending.value(name);
        if (pending.contains(name) && !given.isEmpty()) {
            if (out.isEmpty()) {
                out = "# 表記,よみ\n";
            }
            out += (platform::CsvField(name) + u',' + given).toUtf8() + '\n';
        }
    }
    // Compared by bytes, since an edit may come to nothing, such as clearing a reading that this
    // file never had.
    changed = out != existing;
    return out;
}

// Refused and ChangedOnDisk come before anything is written. Failed can come after some files
// were, since they are written one by one. The list in changed is filled even when overwrite is
// set.
SaveResult SaveRoute(OpenedRoute& opened, const std::vector<Stop>& stops, bool overwrite,
                     QStringList& changed, QString& error) {
    changed.clear();
    QStringList blocking;
    // The default panel shape will do, as no blocking issue depends on it.
    for (const Issue& i : CheckRoute(stops, {})) {
        if (i.Blocking) {
            blocking.append(i.Message);
        }
    }
    QByteArray routeBytes;
    // Tested from left to right, so the rows are serialized only when there are stops and nothing
    // blocks them.
    if (stops.empty() || !blocking.isEmpty() || !RouteFile::Serialize([&] {
            std::vector<FareRow> rows;
            for (const Stop& s : stops) {
                rows.push_back(s.Row);
            }
            return rows;
        }(), routeBytes)) {
        error = QStringLiteral("運賃データファイルに書けないため保存できません。");
        if (stops.empty()) {
            error += QStringLiteral("\r\n停留所がありません。");
        }
        for (const QString& b : blocking) {
            error += QStringLiteral("\r\n") + b;
        }
        return SaveResult::Refused;
    }

    const RoutePlace& place = opened.Place;
    const QString routePath = place.RoutePath();
    const QString tapePath = place.TapePath();
    const QString timetablePath = place.TimetablePath();
    if (Snapshot(routePath, RouteFile::MaxBytes(FareTableRows)) != opened.RouteBytes) {
        changed.append(routePath);
    }
    if (Snapshot(tapePath, Tape::MaxBroadcastFileBytes) != opened.TapeBytes) {
        changed.append(tapePath);
    }
    if (Snapshot(timetablePath, fare::TimetableMaxBytes) != opened.TimetableBytes) {
        changed.append(timetablePath);
    }
    if (!changed.isEmpty() && !overwrite) {
        return SaveResult::ChangedOnDisk;
    }
    // A part is written where it differs from what its file held when the
    // route was opened: nothing for a file that was not there, and a part
    // that was there but not read (a tape the reader refused) only once edited.
    const QByteArray tapeThen = opened.TapeBytes ? TapeBytes(opened.Stops) : QByteArray();
    const QByteArray timesThen = opened.TimetableBytes
                                     ? TimetableBytes(opened.Stops, opened.TimetableHeader)
                                     : QByteArray();
    // What stands there now is what the parts are written over.
    opened.TapeBytes = Snapshot(tapePath, Tape::MaxBroadcastFileBytes);
    opened.TimetableBytes = Snapshot(timetablePath, fare::TimetableMaxBytes);

    if (!WriteFile(routePath, routeBytes, error)) {
        return SaveResult::Failed;
    }
    // Noted at once, so that if a later part fails, another try does not take this write for a
    // change made elsewhere. opened.Stops stays old until the end, so the parts not yet written
    // still show as different.
    opened.RouteBytes = routeBytes;
    if (!WritePart(tapePath, tapeThen, TapeBytes(stops), opened.TapeBytes, error)) {
        return SaveResult::Failed;
    }
    if (!WritePart(timetablePath, timesThen, TimetableBytes(stops, opened.TimetableHeader),
                   opened.TimetableBytes, error)) {
        return SaveResult::Failed;
    }
    const QString readingsPath = place.ReadingsPath();
    QByteArray existing;
    const platform::ReadFailure why =
        platform::ReadOrdinaryFile(readingsPath, ReadingsMaxBytes, existing);
    // Only a missing file may count as empty. Going on after another failure would merge into
    // nothing and write over readings that could not be read.
    if (why != platform::ReadFailure::None && why != platform::ReadFailure::NotFound) {
        error = QStringLiteral("よみのファイルを読み込めないため、よみを保存できません。") +
                Where(readingsPath);
        return SaveResult::Failed;
    }
    bool readingsChanged = false;
    // Merged with the file as it is now, not as it was on opening, so entries added meanwhile for
    // other names are kept.
    const QByteArray merged = MergedReadings(existing, opened.Stops, stops, readingsChanged);
    if (readingsChanged && !WriteFile(readingsPath, merged, error)) {
        return SaveResult::Failed;
    }
    // Done last, because the tape, the times and the readings were all compared with the old
    // stops.
    opened.Stops = stops;
    return SaveResult::Saved;
}

// Readings, times and tape lines are not part of the export; ImportCsv takes them from the current
// stops.
QByteArray ExportCsv(const std::vector<Stop>& stops) {
    std::vector<FareRow> rows;
    for (const Stop& s : stops) {
        rows.push_back(s.Row);
    }
    return routecsv::ToCsv(rows);
}

// Matches by place, not by name: with three current stops and five rows, the first three keep
// their reading, times and tape, and the other two start blank. Stops beyond the last row are left
// out. On failure out is unchanged. It must not be the same list as current, which is read after
// out has been reset.
bool ImportCsv(const QByteArray& csv, const std::vector<Stop>& current, std::vector<Stop>& out,
               QString& error) {
    std::vector<FareRow> rows;
    routecsv::Problem problem;
    if (!routecsv::ParseCsv(csv, rows, problem)) {
        error = QStringLiteral("CSV ファイルを読み込めません。");
        // A line number above zero puts the problem at that line; otherwise the message stands
        // without a place.
        if (problem.line > 0) {
            error += QStringLiteral("\r\n%1 行目: ").arg(problem.line);
        } else {
            error += QStringLiteral("\r\n");
        }
        error += problem.message;
        return false;
    }
    out.assign(rows.size(), Stop{});
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r < current.size()) {
            out[r] = current[r];
        }
        out[r].Row = std::move(rows[r]);
    }
    return true;
}

} // namespace routeedit
