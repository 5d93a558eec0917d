#pragma once
// The route being edited: its stops in running order, each with what the
// route's files hold for it (the route file's row, the reading, the times of
// the timetable and the tape lines that belong to it). Edits go through a few
// operations, each undone by another, and every change is signalled so that
// the views and the checks follow.

#include "fare/FareTable.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <utility>
#include <vector>

namespace routeedit {

// One line of the announcement tape.
struct TapeLine {
    QString Text;
    int16_t StepFlag = 0;
    int16_t SoundFlag = 1;

    bool operator==(const TapeLine&) const = default;
};

struct Stop {
    FareRow Row;
    // The kana the voice says for the name; empty for none.
    QString Reading;
    // The timetable's times as written, H:MM:SS; empty is unknown.
    QString Arrival;
    QString Departure;
    // The tape lines said while the display shows this stop: the line that
    // steps to it first, then those that step nothing.
    std::vector<TapeLine> Tape;

    bool operator==(const Stop&) const = default;
};

// The fields of a stop, one numbering for every view: the stop's own fields,
// then the route file's 150 data columns.
enum Field : int {
    NameField,
    TicketField,
    ReadingField,
    ArrivalField,
    DepartureField,
    TapeField,
    FirstColumnField,
};
inline constexpr int FieldCount = FirstColumnField + FareColumnCount;
inline constexpr int ColumnField(int column) { return FirstColumnField + column - 1; }
inline constexpr int FieldColumn(int field) { return field - FirstColumnField + 1; }
inline constexpr bool IsColumnField(int field) {
    return field >= FirstColumnField && field < FieldCount;
}

struct Cell {
    int Row = 0;
    int Field = 0;
    // A QString for the texts, an int for the numbers.
    QVariant Value;
};

// A route holds at most this many stops, as the fare table does.
inline constexpr int MaxStops = FareTableRows;

class RouteDocument : public QObject {
    Q_OBJECT
public:
    explicit RouteDocument(QObject* parent = nullptr);

    const std::vector<Stop>& Stops() const { return m_stops; }
    int RowCount() const { return int(m_stops.size()); }
    // The route file's rows alone.
    std::vector<FareRow> Rows() const;

    // A field's value: the text of a text field, the number of a number
    // field. The tape field is the texts of the stop's lines, one a line.
    QVariant Value(int row, int field) const;
    // The value typed as text for a field, or false with the reason.
    static bool Parse(int field, const QString& text, QVariant& value, QString& why);

    // Each of these changes the stops and returns what undoes it.
    // Sets the cells; returns the stops they touched as they were.
    std::vector<std::pair<int, Stop>> SetCells(const std::vector<Cell>& cells);
    // Puts whole stops back in their places.
    void RestoreStops(const std::vector<std::pair<int, Stop>>& stops);
    // False, changing nothing, where the route would hold more than MaxStops.
    bool InsertStops(int at, std::vector<Stop> stops);
    std::vector<Stop> RemoveStops(int at, int count);
    void MoveStop(int from, int to);
    std::vector<Stop> ReplaceStops(std::vector<Stop> stops);

    // The usual tape: a welcome at the first stop that names the last one,
    // then "次は、…です。" stepping to each stop, the last as the terminus.
    static std::vector<Stop> WithUsualTape(std::vector<Stop> stops);

signals:
    // Cells of rows first to last, fields firstField to lastField, changed.
    void CellsChanged(int first, int last, int firstField, int lastField);
    // Rows were inserted, removed, moved or replaced.
    void AboutToReset();
    void Reset();
    // After every change.
    void Edited();

private:
    void setCell(int row, int field, const QVariant& value);

    std::vector<Stop> m_stops;
};

// Tape lines of a whole route in file order, and back: a line that steps
// belongs to the stop it steps to, one that does not to the stop shown.
std::vector<TapeLine> TapeOf(const std::vector<Stop>& stops);
void SpreadTape(const std::vector<TapeLine>& tape, std::vector<Stop>& stops);

} // namespace routeedit
