#pragma once
// The program's three windows and the order in which they come up and go down.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Form1;
class QObject;
class frmCtl;
class frmOption;
class frmRide;

class Kobrela {
public:
    Kobrela();
    ~Kobrela();

    // The panel's load: defaults, the console, placement, then the stored settings.
    void Form1_Load();
    // The console's own preparation, before it becomes visible.
    void frmCtl_Load();
    // The console's close request; returns true when the operator keeps the program open.
    bool frmCtl_QueryUnload();

    Form1& panel() { return *m_panel; }
    // Created on first use, hidden, as touching the dialog's settings does.
    frmOption& option();
    frmCtl* console() { return m_console.get(); }
    // "運行", made on first use.
    frmRide& ride();
    // Brings the ride window up; a ride not under way takes the console's route.
    void ShowRide();
    // A ride that starts once both windows have painted.
    void RideAtStart(const QString& route, int speed);

    // Ends the process at once, once everything is saved; tests replace it.
    std::function<void()> Terminate;

private:
    // Start-up work that nothing on the screen shows waits until both
    // windows have painted once.
    void afterFirstPaint();

    std::unique_ptr<Form1> m_panel;
    std::unique_ptr<frmOption> m_option;
    std::unique_ptr<frmCtl> m_console;
    bool m_consoleLoaded = false;
    std::unique_ptr<QObject> m_firstPaint;
    std::unique_ptr<frmRide> m_ride;
    std::optional<QString> m_rideAtStart;
    int m_rideSpeed = 1;
};
