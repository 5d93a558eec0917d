/*
 * Turns operator intents into changes of the display model. Resets, steps, tape moves and clears
 * pass through whenFree, which runs them at once or queues them while m_holds is above 0. Work
 * that ends in a later callback takes a hold first and releases it in that callback, so each hold
 * needs exactly one release. A row reaches the model through showFrom, which asks a fare engine
 * for an update and hands it to showUpdate.
 */
#include "display/DisplayController.h"

#include "fare/StopNames.h"

#include "platform/AppInfo.h"

#include <exception>

namespace display {

DisplayController::DisplayController(DisplayModel& model, ControllerServices& services,
                                     QObject* parent)
    : QObject(parent), m_model(model), m_services(services) {}

void DisplayController::applyOptions() {
    const settings::Options& o = m_options;
    m_model.setLabelsVisible(o.AutoTicketNumbers);
    m_model.setLabelStyle(o.TicketNumberStyle, o.PadTicketNumbers);
    m_model.setLabelColor(o.TicketNumberColor[size_t(m_model.backlight())]);
    const DigitColors colors{o.DigitBackColor, o.DigitBaseForeColor, o.DigitForeColor};
    m_model.setDigitColors(colors);
    m_model.setClockColors(colors);
    // The mode first, so that a view takes the style with the mode it keeps.
    m_model.setKeptPrefixMode(o.StopName.PrefixMode);
    m_model.setStripStyle(o.StopName);
}

void DisplayController::setBacklight(settings::Backlight state) {
    // The cast makes a negative state a huge number, so one comparison covers both ends before the
    // state indexes TicketNumberColor.
    if (size_t(state) >= size_t(settings::BacklightStates)) {
        m_model.setLabelColor(settings::Black);
        return;
    }
    m_model.setBacklight(state);
    m_model.setLabelColor(m_options.TicketNumberColor[size_t(state)]);
}

// op may run long after this returns, so the lambdas given here capture their arguments by value.
void DisplayController::whenFree(std::function<void()> op) {
    if (m_holds > 0) {
        m_waiting.push_back(std::move(op));
        return;
    }
    op();
}

void DisplayController::hold() {
    ++m_holds;
}

// Holds nest. A tape move holds (1), its step with a synchronous chime holds again (2), the tape's
// release leaves 1, and only the chime's release reaches 0 and starts what waits.
void DisplayController::release() {
    if (--m_holds > 0) {
        return;
    }
    // What waited runs in turn, until one of them holds the controller again.
    while (m_holds == 0 && !m_waiting.empty()) {
        // Taken off the queue before it runs: an op that holds and releases within itself enters
        // this loop again, and would be run twice if it were still at the front.
        const std::function<void()> op = std::move(m_waiting.front());
        m_waiting.pop_front();
        op();
    }
}

void DisplayController::reset(const QString& route, const QString& section) {
    whenFree([this, route, section] { startReset(route, section); });
}

void DisplayController::startReset(const QString& route, const QString& section) {
    // Cleared first, so that a fare file that fails to load leaves routeSet() false.
    m_routeSet = false;
    m_unsetRoute.reset();
    m_services.play(m_options.RouteSetSound, Channel::S1, false, {});
    m_fare.TakeEntry(route, section);
    const QString fareFolder = platform::WithTrailingSeparator(m_options.FareDataFolder);
    emit tapeLoaded(m_services.loadTape(platform::WithTrailingSeparator(m_options.BroadcastDataFolder),
                                        m_fare.RouteName(), fareFolder));
    // The names in other languages, read afresh at each route setting as
    // the tape reads them (which names their bad lines).
    m_model.setStopNames(fare::LoadStopNames(fare::NamesFileCandidates(fareFolder), nullptr));
    QString error;
    if (!m_fare.LoadRoute(fareFolder, error)) {
        m_services.showMessage(error);
        return;
    }

    // FareTable counts its rows from 1, so RowCount is itself the index of the last stop. The tape
    // is loaded by now, as tapeWelcome gives its first line.
    const FareData& data = m_fare.Data;
    const QString lastStop =
        data.RowCount > 0 ? data.FareTable[size_t(data.RowCount)].StopName : QString();
    m_model.setRouteHeader({m_fare.RouteName(),
                            DestinationOf(m_services.tapeWelcome(), lastStop),
                            m_services.companyName()});
    m_resetting = true;
    m_page = 0;
    // A page of a long route may have left the labels on later columns.
    m_model.setLabelFirstColumn(1);
    // The notice never carries "次は"; the strip keeps its mode for the stops.
    const int kept = m_model.strip().keptMode;
    m_model.showStopName(QStringLiteral("系統選別中"), 0, kept);
    m_model.lightAll();
    hold();
    // The pause runs from the route's loading, also while those told of the
    // start ask the operator something.
    m_services.after(ResetPauseMs, [this, kept] {
        // The first stop is shown before the release, so a step pressed during the pause moves on
        // from that stop.
        finishReset(kept);
        release();
    });
    emit resetStarted();
}

void DisplayController::finishReset(int keptMode) {
    // Ends the lamp test. showFrames skips frames without a value in the update, and those would
    // otherwise stay lit.
    for (int k = 1; k <= FrameCount; ++k) {
        m_model.setFrameValue(k, 0);
    }
    m_fare.TakeRouteSetDate(m_options, m_services.now());
    m_model.setKeptPrefixMode(keptMode);
    // Both flags change before showRow, so whoever hears rowShown already finds the reset done.
    m_resetting = false;
    m_routeSet = true;
    // An exception must not leave here: the caller's release would be skipped and the waiting
    // presses would never run.
    try {
        showRow();
    } catch (const std::exception& e) {
        m_services.showMessage(QString::fromUtf8(e.what()));
    }
    emit resetFinished();
}

fare::DisplayContext DisplayController::context() {
    fare::DisplayContext ctx{m_options, m_services.lateNight(), int16_t(m_services.company()),
                             m_services.now()};
    ctx.View = m_services.ticketView();
    ctx.Page = m_page;
    return ctx;
}

void DisplayController::showRow() {
    m_unsetRoute.reset();
    showFrom(m_fare);
}

// The row shown is the one after the cursor: cursor 0 means row 1. A row outside the table gives
// an empty name, which leaves the strip blank.
void DisplayController::redrawStopName() {
    const FareData& table = m_fare.Data;
    const int row = table.RowCursor + 1;
    const QString name = row >= 1 && row < int(table.FareTable.size())
                             ? table.FareTable[size_t(row)].StopName
                             : QString();
    m_model.showStopName(QString());
    m_model.showStopName(name);
}

bool DisplayController::showUnsetRoute(const QString& route, const std::vector<FareRow>& rows,
                                       int n) {
    if (m_model.cleared() || n < 1 || n > int(rows.size()) ||
        rows.size() > size_t(FareTableRows)) {
        return false;
    }
    // A separate engine keeps the table and cursor of the route set untouched. rows counts from 0
    // and the table from 1, so rows[0] becomes row 1, and n = 3 needs cursor 2.
    auto engine = std::make_unique<fare::FareEngine>();
    engine->TakeEntry(route, QStringLiteral("1"));
    engine->RouteSetDate = m_fare.RouteSetDate;
    for (size_t r = 0; r < rows.size(); ++r) {
        engine->Data.FareTable[r + 1] = rows[r];
    }
    engine->Data.RowCount = int16_t(rows.size());
    engine->Data.RowCursor = int16_t(n - 1);
    m_unsetRoute = std::move(engine);
    showFrom(*m_unsetRoute);
    return true;
}

// m_page must be 0 before context() copies it. When the engine gives no update the model keeps
// what it shows, and rowShown still goes out with 1 page.
void DisplayController::showFrom(const fare::FareEngine& engine) {
    m_services.beforeDisplay();
    // Every stop starts on its first page.
    m_page = 0;
    m_pageCount = 1;
    if (const auto u = engine.Display(engine.ShownRow(), context())) {
        m_pageCount = u->PageCount;
        showUpdate(*u);
    }
    emit rowShown(m_pageCount);
}

bool DisplayController::nextPage() {
    if (m_model.cleared()) {
        return false;
    }
    // Only counts up here; showFrom and a reset set it back to 0. shown() lets a route being
    // looked at turn its own pages.
    ++m_page;
    const auto u = shown().Display(shown().ShownRow(), context());
    if (!u || u->PageCount <= 1) {
        return false;
    }
    showFrames(*u);
    return true;
}

void DisplayController::showFrames(const fare::PanelUpdate& u) {
    // Starts at the hidden frame 0. A frame without a value in the update keeps what it has.
    for (int k = 0; k <= FrameCount; ++k) {
        if (const auto& v = u.Frames[size_t(k)]) {
            m_model.setFrameValue(k, *v);
        }
    }
    m_model.setLabelFirstColumn(u.FirstColumn);
}

void DisplayController::showUpdate(const fare::PanelUpdate& u) {
    showFrames(u);
    m_services.drawTicket(u.Ticket);
    // The first stop of a route never carries "次は".
    m_model.showStopName(u.StopName, u.FirstRow ? 0 : u.PrefixMode, u.PrefixMode);
}

void DisplayController::step(Direction d) {
    whenFree([this, d] { stepNow(d); });
}

void DisplayController::stepNow(Direction d) {
    // Moves the cursor first, so the chime asked for below is that of the stop arrived at. At
    // either end Move fails and nothing sounds.
    if (!m_fare.Move(int(d))) {
        return;
    }
    const auto chime = m_fare.StepChimeOfShownRow(m_options.Step);
    if (!chime || !chime->Sync) {
        if (chime) {
            m_services.play(chime->File, Channel::S2, false, {});
        }
        showRow();
        return;
    }
    // The stop changes once the chime has played.
    hold();
    // The hold comes before play, which may call back at once when nothing sounds; the release
    // would then have no hold to take away.
    m_services.play(chime->File, Channel::S2, true, [this] {
        showRow();
        release();
    });
}

void DisplayController::tapeBack() {
    whenFree([this] { tapeNow(Direction::Back); });
}

void DisplayController::tapeForward() {
    whenFree([this] { tapeNow(Direction::Forward); });
}

void DisplayController::tapeNow(Direction d) {
    // What is pressed meanwhile waits for the tape's chime and for the step
    // that follows it.
    hold();
    auto then = [this, d] {
        // Also at the tape's first or last entry, whose flag may ask for the
        // step again.
        if (m_services.tapeAsksForStep()) {
            // Called directly, not through step(): the hold still on would queue it behind presses
            // that came later than this tape move.
            stepNow(d);
        }
        release();
    };
    if (d == Direction::Forward) {
        m_services.tapeForward(m_options.PreBroadcast, std::move(then));
    } else {
        m_services.tapeBack(m_options.PreBroadcast, std::move(then));
    }
}

void DisplayController::setCleared(bool on) {
    whenFree([this, on] { clearNow(on); });
}

// Clearing sets only running and the digits of the clock, and keeps shown, from which switching
// back on decides whether it runs again. The frames and the strip are not saved but worked out
// afresh by showRow.
void DisplayController::clearNow(bool on) {
    if (on == m_model.cleared()) {
        return;
    }
    m_model.setCleared(on);
    if (on) {
        m_model.showStopName(QString());
        m_model.blankAll();
        ClockFace clock = m_model.clock();
        clock.running = false;
        clock.hours.reset();
        clock.minutes.reset();
        m_model.setClock(clock);
        return;
    }
    ClockFace clock = m_model.clock();
    clock.running = clock.shown;
    m_model.setClock(clock);
    showRow();
}

} // namespace display
