#pragma once
// The settings file's records and the typed settings value, one into the
// other. This and the file's layout are the only places that know how the
// file spells a setting.

#include "records/RefusedValue.h"
#include "records/Settings.h"
#include "records/SettingsFile.h"

#include <optional>

namespace settings_file {

// The records the file holds for a settings value.
SettingsData ToRecords(const settings::Value& value);

// What a file's records make of the settings in force. The options are
// taken field by field in the order the options dialog lists them, as its
// controls would take them: a switch that is neither 0 nor 1 or a list
// index outside its list is refused, and that field and the ones after it
// keep their values in force. The console's two switches are checked the
// same way.
struct Loaded {
    // Every field as the file has it, switches on when not 0, whether or not
    // the options take it: the digits and the strip are given these before
    // the options are checked.
    settings::Value file;
    // The options as far as they were taken.
    settings::Options options;
    // The console as the file has it, its switches as far as they were taken.
    settings::ConsoleState console;
    // The first value refused among the options, then among the console's
    // switches.
    std::optional<RefusedValue> optionsRefused;
    // Whether the taking got past the panel pictures.
    bool picturesReached = true;
    std::optional<RefusedValue> consoleRefused;
};
Loaded FromRecords(const SettingsData& records, const settings::Value& inForce);

// The options as the file's records give them, refusing nothing.
settings::Options TypedOptions(const Options& records);

// The line edits of the options dialog hold no more characters than this:
// a longer folder, file or plug-in path is cut to it as it is loaded.
inline constexpr qsizetype TextFieldMaxLength = 32767;

// A colour as the file stores it (0x00BBGGRR) and back; the top byte is
// dropped, as every window does when it draws the colour.
settings::Color ColorOf(uint32_t stored);
uint32_t StoredColor(settings::Color color);

} // namespace settings_file
