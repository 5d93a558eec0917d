#pragma once
// The fare rules as plain computations: route setting, the display update
// and stepping. The engine owns the fare table and the route setting; it
// knows no window and plays no sound. It says what the panel must show and
// what must sound, and the console applies it.

#include "fare/FareTable.h"
#include "fare/TicketRequest.h"
#include "records/Settings.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>

namespace fare {

// The keypad's small display: the route and section fields and which of them
// the digit keys fill.
struct KeypadEntry {
    enum class Field { Route, Section };

    static constexpr int RouteLimit = 5;
    static constexpr int SectionLimit = 3;

    QString Route;
    QString Section;
    Field Target = Field::Section;

    // Key k: 0 to 9 type a digit into the target field unless it is full, 10
    // selects and empties the route field, 11 the section field.
    void Press(int k);
};

// How a route with ticket numbers above 24 meets the panel's 24 frames:
// frames 1-24 show columns 1-24 only; pages of 24 columns in turn (1-24,
// 25-48, ...); or the 24 highest ticket numbers issued before this stop, the
// ones with a fare here.
enum class TicketView { First24, Pages, Latest };

inline constexpr int FrameCount = 24;

// What the display update reads besides the table, at the moment of the call.
struct DisplayContext {
    const settings::Options& Opt;
    bool LateNight = false;
    // The company chosen for the ticket, -1 when none.
    int16_t Company = -1;
    QDateTime Now;
    TicketView View = TicketView::First24;
    // With pages, the page shown (0 for columns 1-24); taken modulo the pages the row has.
    int Page = 0;
};

// What one stop puts on the panel.
struct PanelUpdate {
    // The value for each frame written, fareDigit(0) to fareDigit(24); frames without
    // a value keep what they show.
    std::array<std::optional<QVariant>, 25> Frames;
    // The ticket to draw into the cleared preview, when the preview is in use.
    std::optional<TicketRequest> Ticket;
    QString StopName;
    // The prefix setting; the first row of a route is shown without it.
    int16_t PrefixMode = 0;
    bool FirstRow = false;
    // The fare column shown in frame 1 (frame k shows column FirstColumn + k - 1),
    // and how many pages the row has with pages on.
    int FirstColumn = 1;
    int PageCount = 1;
};

// A chime that a step plays on S2.
struct StepChime {
    QString File;
    bool Sync = false;
};

class FareEngine {
public:
    // Takes the route and section as entered at a reset: the section is
    // limited to 1..300, and an empty one is 1.
    void TakeEntry(const QString& routeText, const QString& sectionText);
    // The route as its files are named: the entered digits without leading
    // zeros ("12" for 00012, "0" for nothing).
    QString RouteName() const;
    // Loads the route's fare file for the current section; on failure the
    // operator's message is in error and the previous route stays in force.
    bool LoadRoute(const QString& fareFolder, QString& error);
    // The ticket date of a successful reset.
    void TakeRouteSetDate(const settings::Options& opt, const QDateTime& now);

    // What row n puts on the panel; nothing for a row outside the table.
    std::optional<PanelUpdate> Display(int16_t n, const DisplayContext& ctx) const;
    // The highest ticket number issued at rows 1 to n (0 when none).
    int HighestTicket(int16_t n) const;
    // The row now shown, 1-based.
    int16_t ShownRow() const { return int16_t(Data.RowCursor + 1); }

    // One row back (k = 0) or forward (k = 1); false at either end, where
    // nothing else may happen. Any other k moves nothing and counts as a step.
    bool Move(int k);
    // The chime of the row now shown, if it has one.
    std::optional<StepChime> StepChimeOfShownRow(const settings::StepSound& step) const;

    FareData Data;
    // The route as entered at the last reset, leading zeros kept.
    QString CurrentRoute;
    // The starting section of the last reset, 1 to 300.
    int16_t CurrentSection = 0;
    // Date of the last successful reset, for the ticket preview.
    QString RouteSetDate;
};

// What a route asks of the panel beyond its design: a fare of four digits or
// more, ticket numbers above the 24 frames.
struct PanelNeeds {
    bool FourDigitFares = false;
    bool TicketsAbove24 = false;
};
PanelNeeds NeedsOf(const FareData& data);

// The ticket's date text: the date now (mm-dd-yyyy), the date of the route
// setting, or the fixed date, by the options.
QString TicketDateText(const settings::Options& opt, const QString& routeSetDate, const QDateTime& now);

} // namespace fare
