#pragma once
// The settings file's records: the operator's settings spelt as the file
// spells them. Only the file's reader and writer and the conversion to the
// typed value (records/SettingsValue.h) use them; the program holds
// settings::Value.

#include <QString>
#include <array>
#include <cstdint>

namespace settings_file {

// Value kinds: a check value is 0 or 1; a flag is -1 (chosen) or 0; a list
// index is 0-based with -1 for none; colours are 0x00BBGGRR.
using CheckValue = int16_t;
using Flag = int16_t;
using ListIndex = int16_t;
using BgrColor = uint32_t;

inline constexpr Flag Chosen = -1;
inline constexpr Flag NotChosen = 0;

enum Backlight { BacklightOff = 0, BacklightOn1 = 1, BacklightOn2 = 2 };

struct PanelImageSetting {
    Flag BuiltIn = Chosen;
    Flag User = NotChosen;
    QString Path;

    bool operator==(const PanelImageSetting&) const = default;
};

struct StepSoundSetting {
    Flag Always = Chosen;
    Flag ByColumn = NotChosen;
    Flag Sync = NotChosen;
    Flag Async = Chosen;
    QString File;
    ListIndex Column = 0;
    QString File1, File2, File3;

    bool operator==(const StepSoundSetting&) const = default;
};

struct PreBroadcastSoundSetting {
    Flag Always = Chosen;
    Flag ByFlag = NotChosen;
    Flag Sync = Chosen;
    Flag Async = NotChosen;
    QString File;
    QString File1, File2, File3;

    bool operator==(const PreBroadcastSoundSetting&) const = default;
};

struct InfoDigitsSetting {
    CheckValue ShowStopOrder = 0;
    ListIndex StopOrderFrame = 0;
    CheckValue StopOrderFromZero = 0;
    CheckValue ShowTicketNumber = 0;
    ListIndex TicketNumberFrame = 0;
    CheckValue ShowRouteNumber = 0;
    ListIndex RouteNumberFrame = 0;
    CheckValue ShowDataColumn = 0;
    ListIndex DataColumn = 0;
    ListIndex DataColumnFrame = 0;

    bool operator==(const InfoDigitsSetting&) const = default;
};

struct StopNameStyleSetting {
    BgrColor BackColor = 0x808080;
    BgrColor ForeColor = 0x00FFFF;
    ListIndex FontMode = -1;
    CheckValue FontBold = 0;
    ListIndex PrefixMode = -1;
    BgrColor PrefixColor = 0x00FFFF;
    ListIndex PrefixFontMode = -1;
    CheckValue PrefixBold = 0;

    bool operator==(const StopNameStyleSetting&) const = default;
};

struct Options {
    // Folders
    QString FareDataFolder;
    QString BroadcastDataFolder;
    // Ticket numbers
    CheckValue AutoTicketNumbers = 1;
    std::array<BgrColor, 3> TicketNumberColor{0xFFFFFF, 0xC0FFC0, 0xC0FFC0};
    ListIndex TicketNumberStyle = 0;
    CheckValue PadTicketNumbers = 0;
    // Panel
    Flag PanelAssignAuto = Chosen;
    Flag PanelAssignIndividual = NotChosen;
    std::array<PanelImageSetting, 3> PanelImage{};
    // Digits
    BgrColor DigitBackColor = 0x808080;
    BgrColor DigitBaseForeColor = 0x969696;
    BgrColor DigitForeColor = 0x72D2F8;
    InfoDigitsSetting InfoDigits;
    // Stop name
    StopNameStyleSetting StopNameStyle;
    // Sounds
    QString RouteSetSound;
    QString ResetSound;
    StepSoundSetting StepSound;
    PreBroadcastSoundSetting PreBroadcastSound;
    // Ticket preview
    CheckValue UseTicketPreview = 0;
    QString TicketPluginPath;
    std::array<Flag, 3> TicketDateModeFlags{Chosen, NotChosen, NotChosen};
    QString TicketFixedDate;

    bool operator==(const Options&) const = default;

    // 0: the date at each print, 1: the date of the route setting, 2: the fixed date.
    int TicketDateMode() const {
        for (int i = 0; i < 3; ++i) {
            if (TicketDateModeFlags[size_t(i)] != NotChosen) {
                return i;
            }
        }
        return 0;
    }
};

struct ConsoleState {
    int16_t EntryMode = 0;
    int32_t ScrollSpeed = 1;
    int32_t ScrollInterval = 0;
    CheckValue LateNightFare = 0;
    CheckValue PreviewOpen = 0;
    int32_t ConsoleLeft = 0;
    int32_t ConsoleTop = 0;

    bool operator==(const ConsoleState&) const = default;
};

// Where the panel window stands, in twips of screen coordinates.
struct PanelState {
    int32_t PanelLeft = 0;
    int32_t PanelTop = 0;

    bool operator==(const PanelState&) const = default;
};

struct DigitFormat {
    int16_t Shift = 0;
    int16_t ZeroMode = 0;
    int16_t FillZero = 0;

    bool operator==(const DigitFormat&) const = default;
};

using CustomColors = std::array<BgrColor, 17>;
using DigitFormats = std::array<DigitFormat, 24>;

} // namespace settings_file
