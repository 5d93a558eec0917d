#pragma once
// What the route editor asks of the rest of the program: the folders in
// force, how the panel shows routes, a look at a stop on the panel, and the
// voice. The console provides it; tests stand in for it.

#include "fare/FareTable.h"
#include "routeedit/RouteChecks.h"

#include <QString>
#include <vector>

namespace routeeditor {

class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual QString FareFolder() const = 0;
    virtual QString TapeFolder() const = 0;
    // Where readings.csv is looked for, the fare folder's first.
    virtual QStringList ReadingsFiles() const = 0;
    virtual routeedit::PanelShape Shape() const = 0;
    // Makes the display option a check offers; the shape changes with it.
    virtual void ApplyFix(routeedit::Fix fix) = 0;
    // Shows row `row` (0-based) of rows on the panel as a stop of the route
    // `route` would be shown, leaving the route set on the console as it is;
    // false when the panel cannot show it now (its display is cleared).
    virtual bool ShowOnPanel(const QString& route, const std::vector<FareRow>& rows, int row) = 0;
    // Whether announcements can be said, and says one (its written forms
    // replaced by the readings given first).
    virtual bool CanSay() const = 0;
    virtual void Say(const QString& text) = 0;
};

} // namespace routeeditor
