#pragma once
// The settings file in the settings folder (beside the executable, or the
// user's configuration folder for an installed program), read once at the
// end of start-up and written once at exit.

#include "records/Records.h"

#include <QString>
#include <cstdint>

namespace SettingsIo {

// The windows' collect and apply operations as the settings file uses them.
// The application forwards them to the panel, the options dialog and the
// console; an apply operation that refuses a value throws RefusedValue.
class SettingsWindows {
public:
    virtual ~SettingsWindows() = default;

    // Collecting, for the save.
    virtual DigitFormat FareDigitFormat(int k) const = 0;
    virtual void GetOptionInfo(Options& options) = 0;
    virtual void GetConsoleState(ConsoleState& state) = 0;
    virtual void GetPanelState(PanelState& state) = 0;

    // Applying, after the load, in the order LoadSettings calls them.
    // Each fare digit takes its stored format and the three colours, then goes blank.
    virtual void SetDigits(const DigitFormats& formats, uint32_t back, uint32_t unlit,
                           uint32_t lit) = 0;
    virtual void SetClockColors(uint32_t back, uint32_t unlit, uint32_t lit) = 0;
    // The strip's colours and its prefix: BackColor, ForeColor, PrefixMode,
    // PrefixColor, PrefixBold, PrefixFontMode, in that order.
    virtual void SetStripStyle(const StopNameStyleSetting& style) = 0;
    virtual void SetOptionInfo(const Options& options) = 0;
    virtual void ApplyConsoleState(const ConsoleState& state) = 0;
    virtual void ApplyPanelState(const PanelState& state) = 0;
    virtual void ApplyToPanel() = 0;
};

// The settings folder and the executable's base name with ".in4".
QString SettingsFileName();

// The colour dialog's custom colours, kept by this module for the whole run
// and stored with the settings.
CustomColors& CustomColorTable();

// Reads the file and applies it; a missing file says nothing and changes
// nothing, except that an installed program's first run takes the settings
// that choose its samples. A failure shows the module's box and skips the remaining steps.
void LoadSettings(SettingsWindows& windows);

// Collects the settings and writes the file whole, or shows the module's box
// and leaves the previous file as it was.
void SaveSettings(SettingsWindows& windows);

} // namespace SettingsIo
