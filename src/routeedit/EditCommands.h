#pragma once
// Every edit of a route as a command of the toolkit's undo stack.

#include "routeedit/RouteDocument.h"

#include <QString>
#include <vector>

class QUndoStack;

namespace routeedit {

// Each pushes its command, which does the edit at once.
void PushCells(QUndoStack& stack, RouteDocument& doc, std::vector<Cell> cells,
               const QString& caption);
// False, pushing nothing, where the route would hold too many stops.
bool PushInsert(QUndoStack& stack, RouteDocument& doc, int at, std::vector<Stop> stops);
void PushRemove(QUndoStack& stack, RouteDocument& doc, int at, int count);
void PushMove(QUndoStack& stack, RouteDocument& doc, int from, int to);
void PushReplace(QUndoStack& stack, RouteDocument& doc, std::vector<Stop> stops,
                 const QString& caption);

} // namespace routeedit
