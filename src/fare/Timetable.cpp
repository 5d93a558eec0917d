/*
 * Reads a route's timetable file into stops that each have an arrival and a departure in seconds,
 * and formats such times as text. LoadTimetable builds the path, reads the bytes and passes them
 * to ParseTimetable, which checks the file line by line and then has ResolveTimes fill the gaps
 * and check the order. The first failure ends the work with a message for the operator, naming the
 * line where one is at fault. The caller's Timetable is replaced once everything has passed, so a
 * failed load keeps the old one.
 */
#include "fare/Timetable.h"

#include "fare/FareTable.h"
#include "platform/AppInfo.h"
#include "platform/CsvLine.h"
#include "platform/Files.h"

#include <QDir>
#include <QStringDecoder>

namespace fare {
namespace {

QString LineText(int line) {
    return QStringLiteral("時刻表ファイルの %1 行目: ").arg(line);
}

// Fills in the unknown times and checks that time never runs backwards.
bool ResolveTimes(std::vector<TimetableStop>& stops, const std::vector<int>& lines,
                  QString& error) {
    // The stops must not be empty, and lines holds the file line of the stop at the same index.
    // One time of the pair is enough to make a stop known; the two ends must be, because gaps are
    // filled between a known stop on either side.
    const auto known = [](const TimetableStop& s) { return s.Arrival || s.Departure; };
    if (!known(stops.front())) {
        error = LineText(lines.front()) + QStringLiteral("始発の停留所に時刻がありません。");
        return false;
    }
    if (!known(stops.back())) {
        error = LineText(lines.back()) + QStringLiteral("終点の停留所に時刻がありません。");
        return false;
    }
    // This pass comes first because the filling below reads DepartAt and ArriveAt of the known
    // stops.
    for (TimetableStop& s : stops) {
        if (known(s)) {
            s.ArriveAt = s.Arrival ? *s.Arrival : *s.Departure;
            s.DepartAt = s.Departure ? *s.Departure : *s.Arrival;
        }
    }
    size_t last = 0;
    for (size_t k = 1; k < stops.size(); ++k) {
        if (!known(stops[k])) {
            continue;
        }
        const int from = stops[last].DepartAt;
        const int to = stops[k].ArriveAt;
        const long long span = (long long)(to) - from;
        for (size_t j = last + 1; j < k; ++j) {
            // Equal steps by stop count, from the last known departure to the next known arrival.
            // With 10:00:00 (36000), two unknown stops and 10:10:00 (36600), the span of 600 over
            // 3 steps gives 36200 and 36400. Division drops fractions of a second.
            const int t = from + int(span * (long long)(j - last) / (long long)(k - last));
            stops[j].ArriveAt = t;
            stops[j].DepartAt = t;
        }
        last = k;
    }
    // Checking after the filling covers the filled-in stops too. If a stop leaves at 36600 and the
    // next known one is reached at 36000 with one unknown between, that one gets 36300 and its
    // line is named. Equal times pass.
    for (size_t k = 0; k < stops.size(); ++k) {
        if (stops[k].ArriveAt > stops[k].DepartAt) {
            error = LineText(lines[k]) + QStringLiteral("到着時刻が発車時刻より後です。");
            return false;
        }
        if (k > 0 && stops[k].ArriveAt < stops[k - 1].DepartAt) {
            error = LineText(lines[k]) + QStringLiteral("時刻が前の停留所より早くなっています。");
            return false;
        }
    }
    return true;
}

// The limit in the TooLarge text is typed by hand and has to follow TimetableMaxBytes.
QString ReadFailureText(platform::ReadFailure why) {
    switch (why) {
    case platform::ReadFailure::NotFound:
        return QStringLiteral("時刻表ファイルがありません。");
    case platform::ReadFailure::PathNotFound:
        return QStringLiteral("運賃データのフォルダーが見つかりません。");
    case platform::ReadFailure::NotOrdinary:
        return QStringLiteral("時刻表ファイルを開けません。通常のファイルではありません。");
    case platform::ReadFailure::AccessDenied:
        return QStringLiteral("時刻表ファイルを開けません。アクセスが拒否されました。");
    case platform::ReadFailure::TooLarge:
        return QStringLiteral("時刻表ファイルが大きすぎます（1 MiB まで）。");
    default:
        return QStringLiteral("時刻表ファイルを読み込めません。");
    }
}

} // namespace

bool ParseTimetableTime(QStringView text, std::optional<int>& seconds) {
    // Cleared before any check, so a refused text never leaves an earlier value behind.
    seconds.reset();
    if (text.isEmpty()) {
        return true;
    }
    const QList<QStringView> parts = text.split(u':');
    if (parts.size() != 3) {
        return false;
    }
    // Accepts ASCII digits alone, so signs, spaces and full-width digits fail. The length limits
    // keep the value below 100, so it cannot overflow.
    const auto digits = [](QStringView s, qsizetype minLen, qsizetype maxLen, int& v) {
        if (s.size() < minLen || s.size() > maxLen) {
            return false;
        }
        v = 0;
        for (QChar c : s) {
            if (c < u'0' || c > u'9') {
                return false;
            }
            v = v * 10 + (c.unicode() - u'0');
        }
        return true;
    };
    int h = 0;
    int m = 0;
    int s = 0;
    if (!digits(parts[0], 1, 2, h) || !digits(parts[1], 2, 2, m) || !digits(parts[2], 2, 2, s) ||
        m > 59 || s > 59) {
        return false;
    }
    // Hours have no upper check beyond their two digits: "24:10:00" gives 87000, and the largest
    // time is 359999.
    seconds = h * 3600 + m * 60 + s;
    return true;
}

QString TimetablePath(const QString& folder, const QString& routeName) {
    return platform::WithTrailingSeparator(folder) + routeName + QStringLiteral("dia.csv");
}

bool ParseTimetable(const QByteArray& bytes, Timetable& out, QString& error) {
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    if (decode.hasError()) {
        error = QStringLiteral("時刻表ファイルが UTF-8 ではありません。");
        return false;
    }
    std::vector<TimetableStop> stops;
    std::vector<int> lines;
    int lineNumber = 0;
    QStringList fields;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Counted before comments and blank lines are skipped, so messages give the line number an
        // editor shows.
        ++lineNumber;
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (line.startsWith(u'#') || line.trimmed().isEmpty()) {
            continue;
        }
        // Bare fields are trimmed; a quoted name keeps its spaces.
        platform::CsvRules rules;
        rules.spacesAroundQuotes = true;
        if (platform::SplitCsvLine(line, fields, rules) != platform::CsvFault::None) {
            error = LineText(lineNumber) + QStringLiteral("引用符の対応が取れていません。");
            return false;
        }
        if (fields.size() != 3) {
            error = LineText(lineNumber) +
                    QStringLiteral("停留所名、到着時刻、発車時刻の三つの欄が要ります。");
            return false;
        }
        // Tested before the stop is added, so 301 stops pass and the 302nd is refused.
        if (stops.size() == size_t(FareTableRows)) {
            error = QStringLiteral("時刻表ファイルの停留所が %1 を超えています。").arg(FareTableRows);
            return false;
        }
        TimetableStop stop;
        stop.StopName = fields[0];
        for (int f = 1; f <= 2; ++f) {
            std::optional<int>& time = f == 1 ? stop.Arrival : stop.Departure;
            // Trimmed here because ParseTimetableTime refuses spaces; a field of spaces thus
            // counts as an unknown time.
            if (!ParseTimetableTime(QStringView(fields[f]).trimmed(), time)) {
                error = LineText(lineNumber) +
                        QStringLiteral("時刻「%1」が読めません（H:MM:SS）。").arg(fields[f].trimmed());
                return false;
            }
        }
        stops.push_back(std::move(stop));
        lines.push_back(lineNumber);
    }
    if (stops.empty()) {
        error = QStringLiteral("時刻表ファイルに停留所がありません。");
        return false;
    }
    if (!ResolveTimes(stops, lines, error)) {
        return false;
    }
    out.Stops = std::move(stops);
    return true;
}

bool LoadTimetable(const QString& folder, const QString& routeName, Timetable& out,
                   QString& error) {
    const QString path = TimetablePath(folder, routeName);
    // Both kinds of failure get the path on a line of its own below the message.
    const QString where = QStringLiteral("\r\n") + QDir::toNativeSeparators(path);
    QByteArray bytes;
    const platform::ReadFailure why = platform::ReadOrdinaryFile(path, TimetableMaxBytes, bytes);
    if (why != platform::ReadFailure::None) {
        error = ReadFailureText(why) + where;
        return false;
    }
    if (!ParseTimetable(bytes, out, error)) {
        error += where;
        return false;
    }
    return true;
}

// Negative seconds are shown as 0:00:00. Hours are neither padded nor wrapped: 32700 gives
// "9:05:00" and 87000 gives "24:10:00".
QString TimetableTimeText(int seconds) {
    const int s = seconds < 0 ? 0 : seconds;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace fare
