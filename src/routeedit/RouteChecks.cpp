/*
 * Examines a route and returns its problems as a list of issues, changing nothing. CheckRoute
 * walks the stops once, testing names, readings, tape texts, ticket numbers and fares, and carries
 * the highest ticket number and the use of a tape along for the checks that need the whole route.
 * The tape steps and the times follow after the loop, so the list is not sorted by row. Only
 * characters or lengths that cannot be written make an issue blocking; SaveRoute refuses a route
 * on those alone.
 */
#include "routeedit/RouteChecks.h"

#include "fare/Timetable.h"
#include "platform/Cp932.h"
#include "platform/KanaText.h"
#include "speech/Readings.h"

#include <QStringView>
#include <algorithm>
#include <limits>
#include <optional>

namespace routeedit {
namespace {

QString RowText(int row) {
    return QStringLiteral("%1 行目: ").arg(row + 1);
}

bool HasTime(const Stop& s) {
    return !s.Arrival.isEmpty() || !s.Departure.isEmpty();
}

// Gives 0 where parsing yields no time, so such a text is compared as if it were 0:00:00.
int Seconds(const QString& time) {
    std::optional<int> s;
    fare::ParseTimetableTime(time, s);
    return s.value_or(0);
}

// A route without a single time is accepted as having no timetable. Once one stop has a time, the
// first and last need one too, while stops between them may stay blank and are passed over in the
// comparison.
void CheckTimes(const std::vector<Stop>& stops, std::vector<Issue>& out) {
    if (std::none_of(stops.begin(), stops.end(), HasTime)) {
        return;
    }
    const int n = int(stops.size());
    if (!HasTime(stops.front())) {
        out.push_back({0, ArrivalField, RowText(0) + QStringLiteral("始発の停留所に時刻がありません。")});
    }
    // With a single stop the front is also the back, and n > 1 keeps it from being reported twice.
    if (n > 1 && !HasTime(stops.back())) {
        out.push_back(
            {n - 1, ArrivalField, RowText(n - 1) + QStringLiteral("終点の停留所に時刻がありません。")});
    }
    // Starts below 0:00:00 so that a first stop at midnight is not reported as early.
    int lastDeparture = -1;
    for (int r = 0; r < n; ++r) {
        const Stop& s = stops[size_t(r)];
        if (!HasTime(s)) {
            continue;
        }
        // A lone time serves as both arrival and departure, so it can never be later than itself.
        const int arrive = Seconds(s.Arrival.isEmpty() ? s.Departure : s.Arrival);
        const int depart = Seconds(s.Departure.isEmpty() ? s.Arrival : s.Departure);
        if (arrive > depart) {
            out.push_back({r, DepartureField,
                           RowText(r) + QStringLiteral("到着時刻が発車時刻より後です。")});
        }
        // Compared with the last stop that had a time. After a departure at 9:10:00 (33000) an
        // arrival at 9:09:00 (32940) is reported, while one at 9:10:00 passes.
        if (arrive < lastDeparture) {
            out.push_back({r, s.Arrival.isEmpty() ? DepartureField : ArrivalField,
                           RowText(r) + QStringLiteral("時刻が前の停留所より早くなっています。")});
        }
        lastDeparture = depart;
    }
}

// Ticket numbers as runs: "1～12、15".
QString TicketList(const std::vector<int>& columns) {
    QStringList parts;
    for (size_t i = 0; i < columns.size();) {
        size_t j = i;
        while (j + 1 < columns.size() && columns[j + 1] == columns[j] + 1) {
            ++j;
        }
        parts.append(j == i ? QString::number(columns[i])
                            : QString::number(columns[i]) + u'～' + QString::number(columns[j]));
        i = j + 1;
    }
    return parts.join(u'、');
}

} // namespace

QString FareDigitsProblem(int yen, const PanelShape& shape) {
    // Tested before the three-digit case, as no setting helps here: 10000 gets this message at
    // either width, 1000 only the next one when FareDigits is 3.
    if (yen > 9999) {
        return QStringLiteral("運賃 %1 円は4桁の表示にも収まりません。").arg(yen);
    }
    if (yen > 999 && shape.FareDigits < 4) {
        return QStringLiteral("運賃 %1 円は3桁の表示に収まりません。").arg(yen);
    }
    return {};
}

QString UnwritableCharacter(const QString& text) {
    const QStringView view(text);
    for (qsizetype i = 0; i < view.size();) {
        qsizetype len = 1;
        // A surrogate pair is one character and must be encoded whole. Half of a pair standing
        // alone goes through with length 1.
        if (view[i].isHighSurrogate() && i + 1 < view.size() && view[i + 1].isLowSurrogate()) {
            len = 2;
        }
        const QString ch = view.mid(i, len).toString();
        const char16_t c = view[i].unicode();
        // Line breaks and tabs count as control characters and are returned as well.
        if (c < 0x20 || c == 0x7F) {
            return ch;
        }
        const QByteArray bytes = platform::cp932::encode(ch);
        if (bytes.isEmpty() || (bytes == "?" && ch != u"?")) {
            return ch;
        }
        i += len;
    }
    return {};
}

QString FixCaption(Fix fix) {
    switch (fix) {
    case Fix::FourDigitFares:
        return QStringLiteral("運賃を4桁で表示する");
    case Fix::TicketPages:
        return QStringLiteral("24枠ずつ切り替えて表示する");
    case Fix::None:
        break;
    }
    return {};
}

std::vector<Issue> CheckRoute(const std::vector<Stop>& stops, const PanelShape& shape) {
    std::vector<Issue> out;
    const int n = int(stops.size());
    if (n < 2) {
        out.push_back({-1, -1, QStringLiteral("停留所が二つ以上ないと系統を設定できません。")});
    }

    // The highest ticket number the route uses: issued, or a fare column in use.
    int highest = 0;
    int highestRow = -1;
    int highestField = -1;
    // The lowest int lets the first stop have whatever number it likes, negative ones included.
    int ticketSoFar = std::numeric_limits<int>::min();
    bool tapeUsed = false;
    for (int r = 0; r < n; ++r) {
        const Stop& s = stops[size_t(r)];
        const FareRow& row = s.Row;
        tapeUsed = tapeUsed || !s.Tape.empty();

        if (row.StopName.trimmed().isEmpty()) {
            out.push_back({r, NameField, RowText(r) + QStringLiteral("停留所名がありません。")});
        }
        const QString bad = UnwritableCharacter(row.StopName);
        if (!bad.isEmpty()) {
            // The code point is padded to at least four digits, so é shows as U+00E9. toUcs4 joins
            // a surrogate pair, which then shows as one number of five or six digits.
            out.push_back({r, NameField,
                           RowText(r) + QStringLiteral("停留所名の「%1」(U+%2) は表示できない文字です。")
                                            .arg(bad)
                                            .arg(QString::number(bad.toUcs4().value(0), 16)
                                                     .toUpper()
                                                     .rightJustified(4, u'0')),
                           Fix::None, true});
        } else if (platform::cp932::byteLength(row.StopName) > 0xFFFF) {
            out.push_back({r, NameField, RowText(r) + QStringLiteral("停留所名が長すぎます。"),
                           Fix::None, true});
        }
        // The readings file's own rule, so that the editor refuses exactly
        // what the simulator would skip (punctuation and letters are fine).
        if (!s.Reading.isEmpty() && speech::VoiceReading(s.Reading).isEmpty()) {
            out.push_back({r, ReadingField,
                           RowText(r) + QStringLiteral("よみ「%1」がひらがなかカタカナではありません。")
                                            .arg(s.Reading)});
        }
        // One issue a stop is enough to lead the user to the tape field, so the search ends at the
        // first bad line.
        for (const TapeLine& l : s.Tape) {
            const QString c = UnwritableCharacter(l.Text);
            if (!c.isEmpty()) {
                out.push_back({r, TapeField,
                               RowText(r) + QStringLiteral("放送文の「%1」は放送ファイルに書けない文字です。")
                                                .arg(c),
                               Fix::None, true});
                break;
            }
        }

        if (row.TicketNumber < ticketSoFar) {
            out.push_back({r, TicketField,
                           RowText(r) + QStringLiteral("整理券番号 %1 が前の停留所の %2 より小さくなっています。")
                                            .arg(row.TicketNumber)
                                            .arg(ticketSoFar)});
        }
        // Keeps the maximum, not the last number. With 1, 5, 3, 4 both the 3 and the 4 are
        // reported against 5; equal numbers pass.
        ticketSoFar = std::max<int>(ticketSoFar, row.TicketNumber);
        // Strictly greater, so the place kept is the first one that reaches the highest number.
        if (row.TicketNumber > highest) {
            highest = row.TicketNumber;
            highestRow = r;
            highestField = TicketField;
        }

        // Fares too long for the digits, one check a stop, as the tools warn.
        std::vector<int> longFares;
        std::vector<int> tooLong;
        // Fares is indexed by the ticket number itself, so the loop starts at 1 and includes
        // FareColumnCount.
        for (int k = 1; k <= FareColumnCount; ++k) {
            const int yen = row.Fares[size_t(k)];
            // Zero is an unused column: it neither raises the highest number nor counts as a
            // cheaper fare.
            if (yen == 0) {
                continue;
            }
            if (k > highest) {
                highest = k;
                highestRow = r;
                highestField = ColumnField(k);
            }
            if (yen > 9999) {
                tooLong.push_back(k);
            } else if (yen > 999 && shape.FareDigits < 4) {
                longFares.push_back(k);
            }
            // Further is dearer: a fare below the one to the stop before is
            // most often a slip of the column.
            if (r > 0 && yen > 0) {
                // A zero at the stop before is never greater than a positive fare, so a column
                // that starts at this stop raises no issue.
                const int nearer = stops[size_t(r - 1)].Row.Fares[size_t(k)];
                if (nearer > yen) {
                    out.push_back({r, ColumnField(k),
                                   RowText(r) + QStringLiteral("整理券 %1 の運賃 %2 円が手前の停留所の %3 円より安くなっています。")
                                                    .arg(k)
                                                    .arg(yen)
                                                    .arg(nearer)});
                }
            }
        }
        // Gathers one row's long fares into one issue. Fares of 1000, 1200 and 1100 in columns 1
        // to 3 are listed as "1～3" with 1200 as the highest; Field points to column 1 and Fields
        // names all three, so that a view can mark each cell.
        const auto fareIssue = [&](const std::vector<int>& columns, const QString& why, Fix fix) {
            if (columns.empty()) {
                return;
            }
            int highestYen = 0;
            for (int k : columns) {
                highestYen = std::max<int>(highestYen, row.Fares[size_t(k)]);
            }
            Issue i{r, ColumnField(columns.front()),
                    RowText(r) + QStringLiteral("整理券 %1 の運賃（最大 %2 円）は%3")
                                     .arg(TicketList(columns))
                                     .arg(highestYen)
                                     .arg(why),
                    fix};
            for (int k : columns) {
                i.Fields.push_back(ColumnField(k));
            }
            out.push_back(std::move(i));
        };
        // No fix is offered for these, since four digits would not hold them either.
        fareIssue(tooLong, QStringLiteral("4桁の表示にも収まりません。"), Fix::None);
        fareIssue(longFares, QStringLiteral("3桁の表示に収まりません。"), Fix::FourDigitFares);
    }
    // Reported once for the route, at the cell found above, and only for the view that shows the
    // first page alone.
    if (highest > fare::FrameCount && shape.View == fare::TicketView::First24) {
        out.push_back({highestRow, highestField,
                       QStringLiteral("整理券番号が %1 まであります。パネルには 24 までしか表示されません。")
                           .arg(highest),
                       Fix::TicketPages});
    }
    // A tape in step with the display has a line that steps to every stop.
    if (tapeUsed) {
        // The first stop needs no stepping line. At a later one the stepping line must come first,
        // because SpreadTape gives lines without a step to the stop already shown, and this stop's
        // lines would slip back to the one before on the next reading.
        for (int r = 1; r < n; ++r) {
            const auto& tape = stops[size_t(r)].Tape;
            if (tape.empty() || tape.front().StepFlag != 1) {
                out.push_back({r, TapeField,
                               RowText(r) + QStringLiteral("この停留所へ送る放送がありません。")});
            }
        }
    }
    CheckTimes(stops, out);
    return out;
}

} // namespace routeedit
