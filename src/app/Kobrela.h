#pragma once
// The program's three windows and the order in which they come up and go down.

#include "display/DisplayModel.h"
#include "display/RideController.h"
#include "records/Settings.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class FareDisplayWindow;
class LcdWindow;
class QObject;
class ConsoleRide;
class ConsoleWindow;
class OptionsDialog;
class RideWindow;
namespace routeeditor {
class EditorHost;
class RouteEditorWindow;
}

class Kobrela {
public:
    Kobrela();
    ~Kobrela();

    // The panel's load: defaults, the console, placement, then the stored settings.
    void LoadPanel();
    // The console's own preparation, before it becomes visible.
    void LoadConsole();
    // The console's close request; returns true when the operator keeps the program open.
    bool ConfirmQuit();

    FareDisplayWindow& panel() { return *m_panel; }
    // The LCD view of the same model.
    LcdWindow& lcd();
    // The fare display windows the style asks for: the panel, the LCD or both.
    void ShowDisplayWindows();
    // Shows and hides them as the style now in force asks, once they are
    // shown; the panel takes the look of its dots.
    void ApplyStyle();
    // What the panel shows.
    display::DisplayModel& model() { return m_model; }
    // The options in force: the console and the dialog are given them, and
    // ApplyOptions shows them through the console's controller on the
    // display model, with the backlight chosen now.
    const settings::Options& Options() const { return m_settings; }
    void TakeOptions(const settings::Options& options);
    void ApplyOptions();
    // Created on first use, hidden, as touching the dialog's settings does.
    OptionsDialog& option();
    ConsoleWindow* console() { return m_console.get(); }
    // The ride by the timetable, made with the console.
    display::RideController& rideController();
    // "運行", made on first use.
    RideWindow& ride();
    // Brings the ride window up; a ride not under way takes the console's route.
    void ShowRide();
    // A ride that starts once both windows have painted.
    void RideAtStart(const QString& route, int speed);

    // "路線エディタ", made on first use.
    routeeditor::RouteEditorWindow& editor();
    // Brings the editor up; with a route number, with that route opened (a
    // new one of that number where the fare folder has none).
    void ShowEditor(const QString& route = {});
    // The editor with this route, once both windows have painted.
    void EditAtStart(const QString& route);

    // Leaves the event loop once everything is saved; tests replace it.
    std::function<void()> Terminate;

private:
    // Start-up work that nothing on the screen shows waits until both
    // windows have painted once.
    void afterFirstPaint();

    // Where the LCD stands: as stored, else below the panel.
    void placeLcd();

    display::DisplayModel m_model;
    settings::Options m_settings;
    std::unique_ptr<FareDisplayWindow> m_panel;
    std::unique_ptr<LcdWindow> m_lcd;
    bool m_displaysShown = false;
    std::unique_ptr<OptionsDialog> m_option;
    std::unique_ptr<ConsoleWindow> m_console;
    bool m_consoleLoaded = false;
    std::unique_ptr<QObject> m_firstPaint;
    std::unique_ptr<ConsoleRide> m_consoleRide;
    std::unique_ptr<RideWindow> m_ride;
    std::optional<QString> m_rideAtStart;
    std::unique_ptr<routeeditor::EditorHost> m_editorHost;
    std::unique_ptr<routeeditor::RouteEditorWindow> m_editor;
    std::optional<QString> m_editAtStart;
    int m_rideSpeed = 1;
};
