#pragma once
// The settings file in the settings folder (beside the executable, or the
// user's configuration folder for an installed program), read once at the
// end of start-up and written once at exit.


#include "records/Settings.h"

#include <QString>
#include <cstdint>

namespace SettingsIo {

// What the settings file is read from and applied to. The application
// forwards it to the display model, the options dialog and the console; an
// apply operation that refuses a value throws RefusedValue.
class SettingsWindows {
public:
    virtual ~SettingsWindows() = default;

    // The settings in force: collected for the save, and the base a file
    // read changes.
    virtual settings::Value InForce() = 0;

    // Applying, after the load, in the order LoadSettings calls them.
    // Each fare digit takes its stored format and the three colours, then goes blank.
    virtual void SetDigits(const settings::DigitFormats& formats, settings::Color back,
                           settings::Color unlit, settings::Color lit) = 0;
    virtual void SetClockColors(settings::Color back, settings::Color unlit,
                                settings::Color lit) = 0;
    // The strip's colours and its prefix, the names' face apart.
    virtual void SetStripStyle(const settings::StopNameStyle& style) = 0;
    // The options as far as the file's were taken: the panel pictures follow
    // once they were reached; the ticket plug-in is taken when every option was.
    virtual void SetOptions(const settings::Options& options, bool picturesReached,
                            bool complete) = 0;
    // The console's state; `complete` is false when one of its switches was
    // refused, and the entry frame then stays where it is.
    virtual void ApplyConsoleState(const settings::ConsoleState& state, bool complete) = 0;
    virtual void ApplyPanelState(const settings::PanelState& state) = 0;
    // The options in force to the panel, its labels and strip, and the backlight.
    virtual void ApplyOptions() = 0;
};

// The settings folder and the executable's base name with ".in4".
QString SettingsFileName();

// The colour dialog's custom colours, kept by this module for the whole run
// and stored with the settings.
settings::CustomColors& CustomColorTable();

// Reads the file and applies it; a missing file says nothing and changes
// nothing, except that an installed program's first run takes the settings
// that choose its samples. A failure shows the module's box and skips the remaining steps.
void LoadSettings(SettingsWindows& windows);

// Collects the settings and writes the file whole, or shows the module's box
// and leaves the previous file as it was.
void SaveSettings(SettingsWindows& windows);

} // namespace SettingsIo
