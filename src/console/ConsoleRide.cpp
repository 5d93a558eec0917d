/*
 * Answers the ride controller's requests from the running program: the clock and timer, the fare
 * folder's files, the tape and the console window. Control runs both ways, since the controller
 * calls in through the RideServices overrides and the console's DrivenByHand signal pauses it. The
 * only state held here beside the controller is the timer and the owner of the message boxes.
 */
#include "console/ConsoleRide.h"

#include "console/ConsoleWindow.h"
#include "fare/DataIo.h"
#include "platform/AppInfo.h"
#include "platform/MessageBox.h"
#include "sound/Tape.h"

#include <memory>

ConsoleRide::ConsoleRide(ConsoleWindow& console)
    : m_console(console), m_controller(console.Controller(), *this) {
    QObject::connect(&m_console, &ConsoleWindow::DrivenByHand, &m_controller,
                     &display::RideController::pauseByHand);
}

QDateTime ConsoleRide::now() const {
    return platform::Now();
}

void ConsoleRide::after(int ms, std::function<void()> then) {
    m_timer.start(ms, std::move(then));
}

void ConsoleRide::cancelTimer() {
    m_timer.stop();
}

bool ConsoleRide::loadTimetable(const QString& routeName, fare::Timetable& timetable,
                                QString& error) {
    return fare::LoadTimetable(m_console.Options().FareDataFolder, routeName, timetable, error);
}

bool ConsoleRide::loadRouteRows(const QString& routeName, int& rows, QString& error) {
    // The file is read into a scratch FareData, of which only the row count is passed on; rows
    // stays as it was when loading fails.
    auto data = std::make_unique<FareData>();
    if (!DataIo::LoadRouteFile(*data, m_console.Options().FareDataFolder, routeName, 1, error)) {
        return false;
    }
    rows = data->RowCount;
    return true;
}

bool ConsoleRide::enterRoute(const QString& route) {
    return m_console.EnterRideRoute(route);
}

bool ConsoleRide::tapeUsable() const {
    return m_console.RideTapeUsable();
}

bool ConsoleRide::stepUsable() const {
    return m_console.RideStepUsable();
}

int ConsoleRide::tapePosition() const {
    return Tape::TapePosition();
}

int ConsoleRide::tapeEntries() const {
    return Tape::TapeEntryCount();
}

bool ConsoleRide::tapeEntrySteps(int entry) const {
    return Tape::StepFlag(entry) == 1;
}

void ConsoleRide::seekTape(int position) {
    Tape::TapeSeek(position);
}

void ConsoleRide::stopTape() {
    Tape::TapeStop();
}

void ConsoleRide::whenSilent(std::function<void()> then) {
    Tape::WhenSilent(std::move(then));
}

void ConsoleRide::showMessage(const QString& text) {
    // m_owner is a QPointer, so once that window is destroyed the box gets a null owner and not a
    // dangling one.
    platform::MsgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                     platform::AppTitle(), m_owner);
}
