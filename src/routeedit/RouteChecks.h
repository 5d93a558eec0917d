#pragma once
// What the panel, the strip, the tape and the files would make of a route:
// each problem with its place (the row and field to go to) and, where there
// is one, the fix the program can make.

#include "fare/FareEngine.h"
#include "routeedit/RouteDocument.h"

#include <QString>
#include <vector>

namespace routeedit {

enum class Fix {
    None,
    // Show fares of four digits (the display option).
    FourDigitFares,
    // Turn between pages of 24 ticket numbers.
    TicketPages,
};

// How the panel is set to show a route.
struct PanelShape {
    int FareDigits = 3;
    fare::TicketView View = fare::TicketView::First24;
};

struct Issue {
    // -1 when the route as a whole is at fault.
    int Row = -1;
    // The first cell at fault; Fields lists every one of the row where there
    // are several (fares too long for the digits).
    int Field = -1;
    QString Message;
    Fix Offered = Fix::None;
    // The route cannot be written as it stands.
    bool Blocking = false;
    std::vector<int> Fields = {};
};

// Why a fare does not fit the panel's digits, or empty.
QString FareDigitsProblem(int yen, const PanelShape& shape);


std::vector<Issue> CheckRoute(const std::vector<Stop>& stops, const PanelShape& shape);

// The caption of a fix, for its button.
QString FixCaption(Fix fix);

// The first character of text that code page 932 cannot hold, or that is a
// control character; empty when there is none.
QString UnwritableCharacter(const QString& text);

} // namespace routeedit
