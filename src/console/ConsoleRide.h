#pragma once
// The ride by the timetable on this console: the ride controller, given the
// console, the tape, the fare folder's files, the clock and the message box.

#include "display/RideController.h"
#include "platform/Clock.h"

#include <QPointer>
#include <QWidget>

class ConsoleWindow;

class ConsoleRide final : private display::RideServices {
public:
    // The operator's own steps on the console pause the ride.
    explicit ConsoleRide(ConsoleWindow& console);

    display::RideController& controller() { return m_controller; }
    ConsoleWindow& console() { return m_console; }
    // The window the ride's boxes belong to.
    void setMessageOwner(QWidget* owner) { m_owner = owner; }

private:
    QDateTime now() const override;
    void after(int ms, std::function<void()> then) override;
    void cancelTimer() override;
    bool loadTimetable(const QString& routeName, fare::Timetable& timetable,
                       QString& error) override;
    bool loadRouteRows(const QString& routeName, int& rows, QString& error) override;
    bool enterRoute(const QString& route) override;
    bool tapeUsable() const override;
    bool stepUsable() const override;
    int tapePosition() const override;
    int tapeEntries() const override;
    bool tapeEntrySteps(int entry) const override;
    void seekTape(int position) override;
    void stopTape() override;
    void whenSilent(std::function<void()> then) override;
    void showMessage(const QString& text) override;

    ConsoleWindow& m_console;
    platform::Timer m_timer;
    QPointer<QWidget> m_owner;
    display::RideController m_controller;
};
