/*
 * Wraps edits of a RouteDocument in undo commands. A Push function checks its arguments where the
 * edit needs it, then hands a new command to the stack, which owns it and calls its redo() inside
 * push(). That first redo() makes the edit, and three of the commands also collect there what
 * undo() puts back. The commands hold the document by reference, so it must outlive them. The row
 * numbers they keep stay right only while rows change through the same stack, in its order.
 */
#include "routeedit/EditCommands.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace routeedit {
namespace {

class CellsCommand : public QUndoCommand {
public:
    CellsCommand(RouteDocument& doc, std::vector<Cell> cells, const QString& caption)
        : QUndoCommand(caption), m_doc(doc), m_cells(std::move(cells)) {}
    // SetCells returns the touched stops as they were, so m_before is filled afresh by each
    // redo(). Whole stops are kept because a tape cell replaces a list of lines together with
    // their flags.
    void redo() override { m_before = m_doc.SetCells(m_cells); }
    void undo() override { m_doc.RestoreStops(m_before); }

private:
    RouteDocument& m_doc;
    std::vector<Cell> m_cells;
    std::vector<std::pair<int, Stop>> m_before;
};

class InsertCommand : public QUndoCommand {
public:
    InsertCommand(RouteDocument& doc, int at, std::vector<Stop> stops)
        : QUndoCommand(QStringLiteral("停留所の挿入")), m_doc(doc), m_at(at),
          m_stops(std::move(stops)) {}
    // A copy is passed, since InsertStops moves from its argument and a later redo() needs the
    // stops again.
    void redo() override { m_doc.InsertStops(m_at, m_stops); }
    void undo() override { m_doc.RemoveStops(m_at, int(m_stops.size())); }

private:
    RouteDocument& m_doc;
    int m_at;
    std::vector<Stop> m_stops;
};

class RemoveCommand : public QUndoCommand {
public:
    RemoveCommand(RouteDocument& doc, int at, int count)
        : QUndoCommand(QStringLiteral("停留所の削除")), m_doc(doc), m_at(at), m_count(count) {}
    // The removed stops come back from the document itself, so undo() has them complete with
    // reading, times and tape.
    void redo() override { m_removed = m_doc.RemoveStops(m_at, m_count); }
    void undo() override { m_doc.InsertStops(m_at, m_removed); }

private:
    RouteDocument& m_doc;
    int m_at;
    int m_count;
    std::vector<Stop> m_removed;
};

class MoveCommand : public QUndoCommand {
public:
    MoveCommand(RouteDocument& doc, int from, int to)
        : QUndoCommand(QStringLiteral("停留所の移動")), m_doc(doc), m_from(from), m_to(to) {}
    void redo() override { m_doc.MoveStop(m_from, m_to); }
    // Swapping the indexes is a true inverse because MoveStop counts the target after taking the
    // stop out: in A B C D, 0 to 2 gives B C A D, and 2 to 0 gives A B C D again.
    void undo() override { m_doc.MoveStop(m_to, m_from); }

private:
    RouteDocument& m_doc;
    int m_from;
    int m_to;
};

class ReplaceCommand : public QUndoCommand {
public:
    ReplaceCommand(RouteDocument& doc, std::vector<Stop> stops, const QString& caption)
        : QUndoCommand(caption), m_doc(doc), m_other(std::move(stops)) {}
    // Each way round swaps the stops held for those in the document.
    void redo() override { m_other = m_doc.ReplaceStops(std::move(m_other)); }
    void undo() override { m_other = m_doc.ReplaceStops(std::move(m_other)); }

private:
    RouteDocument& m_doc;
    std::vector<Stop> m_other;
};

} // namespace

void PushCells(QUndoStack& stack, RouteDocument& doc, std::vector<Cell> cells,
               const QString& caption) {
    if (!cells.empty()) {
        stack.push(new CellsCommand(doc, std::move(cells), caption));
    }
}

bool PushInsert(QUndoStack& stack, RouteDocument& doc, int at, std::vector<Stop> stops) {
    // InsertCommand ignores the result of InsertStops, so the same limit is tested here first;
    // otherwise a refused insertion would still leave a step on the stack.
    if (stops.empty() || doc.RowCount() + int(stops.size()) > MaxStops) {
        return false;
    }
    stack.push(new InsertCommand(doc, at, std::move(stops)));
    return true;
}

void PushRemove(QUndoStack& stack, RouteDocument& doc, int at, int count) {
    if (count > 0 && at >= 0 && at + count <= doc.RowCount()) {
        stack.push(new RemoveCommand(doc, at, count));
    }
}

void PushMove(QUndoStack& stack, RouteDocument& doc, int from, int to) {
    // A move onto itself would change nothing yet still add an undo step.
    if (from != to && from >= 0 && to >= 0 && from < doc.RowCount() && to < doc.RowCount()) {
        stack.push(new MoveCommand(doc, from, to));
    }
}

void PushReplace(QUndoStack& stack, RouteDocument& doc, std::vector<Stop> stops,
                 const QString& caption) {
    stack.push(new ReplaceCommand(doc, std::move(stops), caption));
}

} // namespace routeedit
