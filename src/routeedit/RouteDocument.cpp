/*
 * Holds the stops being edited and is where they change. Typed text goes through Parse, which
 * checks it and makes a value; SetCells then stores values through setCell, which checks none of
 * them. The changing operations come in pairs that undo each other: SetCells with RestoreStops,
 * InsertStops with RemoveStops, while MoveStop and ReplaceStops reverse themselves. Cell edits
 * announce the touched area, and operations on whole rows put AboutToReset and Reset around the
 * change; Edited follows in both cases. The free functions join the stops' tape lines into one
 * tape and deal them out again.
 */
#include "routeedit/RouteDocument.h"

#include "fare/Timetable.h"

#include <QStringList>
#include <algorithm>
#include <limits>
#include <optional>

namespace routeedit {
namespace {

// A number as a spreadsheet may copy it: full-width digits, a yen sign, a
// thousands separator or 円 are taken.
bool ParseNumber(const QString& text, int& value) {
    QString digits;
    for (QChar c : text) {
        if (c == u',' || c == u'，' || c == u'¥' || c == u'￥' || c == u'円' || c.isSpace()) {
            continue;
        }
        // The full-width and the mathematical minus become the ASCII one, the sign toInt reads.
        if (c == u'－' || c == u'−') {
            c = u'-';
        }
        // Digits of other scripts are reduced to ASCII by their value, so "１，２３４円" is read as
        // 1234. Other characters are kept and make toInt fail.
        const int d = c.digitValue();
        digits += d >= 0 ? QChar(u'0' + d) : c;
    }
    // Clearing a cell means 0, which in a fare column is an unused one. A lone 円 ends up here too.
    if (digits.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    const int v = digits.toInt(&ok);
    // setCell narrows to int16_t, so 40000 has to be refused here or it would be stored as another
    // number.
    if (!ok || v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()) {
        return false;
    }
    value = v;
    return true;
}

} // namespace

RouteDocument::RouteDocument(QObject* parent) : QObject(parent) {}

std::vector<FareRow> RouteDocument::Rows() const {
    std::vector<FareRow> rows;
    rows.reserve(m_stops.size());
    for (const Stop& s : m_stops) {
        rows.push_back(s.Row);
    }
    return rows;
}

QVariant RouteDocument::Value(int row, int field) const {
    if (row < 0 || row >= RowCount()) {
        return {};
    }
    const Stop& s = m_stops[size_t(row)];
    switch (field) {
    case NameField:
        return s.Row.StopName;
    case TicketField:
        return int(s.Row.TicketNumber);
    case ReadingField:
        return s.Reading;
    case ArrivalField:
        return s.Arrival;
    case DepartureField:
        return s.Departure;
    case TapeField: {
        QStringList texts;
        for (const TapeLine& l : s.Tape) {
            texts.append(l.Text);
        }
        // One line of text for each tape line; setCell splits at the same character when the text
        // comes back.
        return texts.join(u'\n');
    }
    default:
        if (IsColumnField(field)) {
            return int(s.Row.Fares[size_t(FieldColumn(field))]);
        }
        return {};
    }
}

// Leaves value as it was on failure and fills why. It needs no document, so a whole paste can be
// tested before a cell is touched.
bool RouteDocument::Parse(int field, const QString& text, QVariant& value, QString& why) {
    switch (field) {
    case NameField:
        if (text.contains(u'\n') || text.contains(u'\r')) {
            why = QStringLiteral("停留所名に改行は使えません。");
            return false;
        }
        value = text;
        return true;
    case ReadingField:
        value = text.trimmed();
        return true;
    case ArrivalField:
    case DepartureField: {
        const QString t = text.trimmed();
        std::optional<int> seconds;
        if (!fare::ParseTimetableTime(t, seconds)) {
            why = QStringLiteral("時刻「%1」が読めません（H:MM:SS）。").arg(t);
            return false;
        }
        // The text is kept instead of the seconds, so that the time is saved as the user wrote it.
        value = t;
        return true;
    }
    case TapeField: {
        QString t = text;
        // CR LF has to go first; with the single CR replaced before it, "a\r\nb" would become
        // "a\n\nb", with an empty line between.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(u'\r', u'\n');
        value = t;
        return true;
    }
    default:
        break;
    }
    if (field == TicketField || IsColumnField(field)) {
        int v = 0;
        if (!ParseNumber(text, v)) {
            why = QStringLiteral("「%1」は -32768 から 32767 までの整数ではありません。").arg(text);
            return false;
        }
        value = v;
        return true;
    }
    why = QStringLiteral("この欄は編集できません。");
    return false;
}

// The caller must have checked the row, must keep the old stop for undo and must send the signals:
// SetCells does all three.
void RouteDocument::setCell(int row, int field, const QVariant& value) {
    Stop& s = m_stops[size_t(row)];
    switch (field) {
    case NameField:
        s.Row.StopName = value.toString();
        return;
    case TicketField:
        s.Row.TicketNumber = int16_t(value.toInt());
        return;
    case ReadingField:
        s.Reading = value.toString();
        return;
    case ArrivalField:
        s.Arrival = value.toString();
        return;
    case DepartureField:
        s.Departure = value.toString();
        return;
    case TapeField: {
        // The lines keep their sound flags by place. The first line of a
        // stop after the first steps to it; the others step nothing, so
        // that the lines stay with the stop when the tape is read again.
        std::vector<TapeLine> lines;
        for (const QString& t : value.toString().split(u'\n')) {
            if (t.trimmed().isEmpty()) {
                continue;
            }
            TapeLine l;
            l.Text = t;
            // Counts the lines kept so far, so blank ones take up no place. With flags 1, 0, 1,
            // deleting the first text leaves two lines flagged 1, 0. A line past the old ones
            // keeps the default flag.
            const size_t k = lines.size();
            if (k < s.Tape.size()) {
                l.SoundFlag = s.Tape[k].SoundFlag;
            }
            l.StepFlag = int16_t(k == 0 && row > 0 ? 1 : 0);
            lines.push_back(std::move(l));
        }
        // Replaced only after the loop, which still reads the old sound flags.
        s.Tape = std::move(lines);
        return;
    }
    default:
        if (IsColumnField(field)) {
            s.Row.Fares[size_t(FieldColumn(field))] = int16_t(value.toInt());
        }
        return;
    }
}

std::vector<std::pair<int, Stop>> RouteDocument::SetCells(const std::vector<Cell>& cells) {
    std::vector<std::pair<int, Stop>> before;
    std::vector<bool> saved(m_stops.size(), false);
    int first = std::numeric_limits<int>::max();
    int last = -1;
    int firstField = std::numeric_limits<int>::max();
    int lastField = -1;
    for (const Cell& c : cells) {
        // Cells outside the table are dropped and the others still set, as when a pasted block
        // runs over the edge.
        if (c.Row < 0 || c.Row >= RowCount() || c.Field < 0 || c.Field >= FieldCount) {
            continue;
        }
        // A stop is copied before its first change only. Copying again at a second cell of the
        // same row would save it half edited.
        if (!saved[size_t(c.Row)]) {
            saved[size_t(c.Row)] = true;
            before.emplace_back(c.Row, m_stops[size_t(c.Row)]);
        }
        setCell(c.Row, c.Field, c.Value);
        first = std::min(first, c.Row);
        last = std::max(last, c.Row);
        firstField = std::min(firstField, c.Field);
        lastField = std::max(lastField, c.Field);
    }
    if (last >= 0) {
        // The area is the box around the cells: changes at row 2, field 3 and row 5, field 1
        // announce rows 2 to 5, fields 1 to 3, including cells that did not change.
        emit CellsChanged(first, last, firstField, lastField);
        emit Edited();
    }
    return before;
}

void RouteDocument::RestoreStops(const std::vector<std::pair<int, Stop>>& stops) {
    int first = std::numeric_limits<int>::max();
    int last = -1;
    for (const auto& [row, stop] : stops) {
        if (row >= 0 && row < RowCount()) {
            m_stops[size_t(row)] = stop;
            first = std::min(first, row);
            last = std::max(last, row);
        }
    }
    if (last >= 0) {
        // Whole stops came back, so every field of these rows is announced.
        emit CellsChanged(first, last, 0, FieldCount - 1);
        emit Edited();
    }
}

bool RouteDocument::InsertStops(int at, std::vector<Stop> stops) {
    if (RowCount() + int(stops.size()) > MaxStops) {
        return false;
    }
    // An index equal to the row count appends.
    at = std::clamp(at, 0, RowCount());
    emit AboutToReset();
    m_stops.insert(m_stops.begin() + at, std::make_move_iterator(stops.begin()),
                   std::make_move_iterator(stops.end()));
    emit Reset();
    emit Edited();
    return true;
}

std::vector<Stop> RouteDocument::RemoveStops(int at, int count) {
    at = std::clamp(at, 0, RowCount());
    // Limited after at is settled, to what is left behind it: with 10 stops, at 8 and count 5
    // remove two. The result holds just the stops really taken.
    count = std::clamp(count, 0, RowCount() - at);
    emit AboutToReset();
    std::vector<Stop> removed(std::make_move_iterator(m_stops.begin() + at),
                              std::make_move_iterator(m_stops.begin() + at + count));
    m_stops.erase(m_stops.begin() + at, m_stops.begin() + at + count);
    emit Reset();
    emit Edited();
    return removed;
}

void RouteDocument::MoveStop(int from, int to) {
    if (from < 0 || from >= RowCount() || to < 0 || to >= RowCount() || from == to) {
        return;
    }
    emit AboutToReset();
    Stop s = std::move(m_stops[size_t(from)]);
    m_stops.erase(m_stops.begin() + from);
    // The target is a place in the shortened list. In A B C D, 1 to 3 leaves A C D and then
    // inserts at its end: A C D B.
    m_stops.insert(m_stops.begin() + to, std::move(s));
    emit Reset();
    emit Edited();
}

std::vector<Stop> RouteDocument::ReplaceStops(std::vector<Stop> stops) {
    emit AboutToReset();
    // After the swap the parameter holds the old stops, which go back to the caller without a
    // copy.
    std::swap(stops, m_stops);
    emit Reset();
    emit Edited();
    return stops;
}

// Any tape the stops had is replaced. The last stop is read only inside the loop, so an empty list
// is returned as it came.
std::vector<Stop> RouteDocument::WithUsualTape(std::vector<Stop> stops) {
    const int n = int(stops.size());
    for (int r = 0; r < n; ++r) {
        TapeLine l;
        if (r == 0) {
            l.Text = QStringLiteral("ご乗車ありがとうございます。このバスは、%1行きです。")
                         .arg(stops.back().Row.StopName);
        } else {
            const QString& name = stops[size_t(r)].Row.StopName;
            l.Text = r == n - 1 ? QStringLiteral("次は、終点、%1です。").arg(name)
                                : QStringLiteral("次は、%1です。").arg(name);
            l.StepFlag = 1;
        }
        stops[size_t(r)].Tape = {l};
    }
    return stops;
}

std::vector<TapeLine> TapeOf(const std::vector<Stop>& stops) {
    std::vector<TapeLine> tape;
    for (const Stop& s : stops) {
        tape.insert(tape.end(), s.Tape.begin(), s.Tape.end());
    }
    return tape;
}

// The reverse of TapeOf. As the stop index never goes back, joining the result again gives the
// lines in the same order, provided there is a stop to hold them.
void SpreadTape(const std::vector<TapeLine>& tape, std::vector<Stop>& stops) {
    for (Stop& s : stops) {
        s.Tape.clear();
    }
    if (stops.empty()) {
        return;
    }
    size_t shown = 0;
    for (const TapeLine& l : tape) {
        // Steps beyond the last stop stay with it, so no line is lost: with two stops, a second
        // stepping line joins the first at stop 1. A tape that opens with a step leaves the first
        // stop without lines.
        if (l.StepFlag == 1 && shown + 1 < stops.size()) {
            ++shown;
        }
        stops[shown].Tape.push_back(l);
    }
}

} // namespace routeedit
