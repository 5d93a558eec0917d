#pragma once
// The operator's settings as the program holds them: one value of typed
// fields. A group of exclusive choices is one enum, a switch a bool, a
// colour a Color, a file or folder a QString. How the settings file spells
// them (flags of -1, colours as 0x00BBGGRR) is known only to its reader and
// writer (records/SettingsFile.h).
//
// A group of choices may hold none of them: a file can say so, and the
// options dialog then shows none chosen and keeps it that way.

#include <QString>
#include <array>
#include <cstdint>

namespace settings {

// A colour by its red, green and blue. Qt's colour class lives in its GUI
// library, which the fare rules and the display model do without; the
// windows convert with platform::ToQColor.
struct Color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    static constexpr Color Rgb(int r, int g, int b) {
        return Color{uint8_t(r), uint8_t(g), uint8_t(b)};
    }
    // The colour packed as 0x00BBGGRR, red in the low byte, as the digit and
    // strip controls take it; the top byte is ignored.
    static constexpr Color FromBgr(uint32_t bgr) {
        return Rgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    }
    constexpr uint32_t bgr() const {
        return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
    }
    bool operator==(const Color&) const = default;
};

inline constexpr Color Black = Color::Rgb(0, 0, 0);
inline constexpr Color White = Color::Rgb(255, 255, 255);

// The three backlight states of the panel.
enum class Backlight { Off = 0, On1 = 1, On2 = 2 };
inline constexpr int BacklightStates = 3;

// How the panel pictures are assigned to the backlight states: all the
// built-in picture, or one chosen for each state.
enum class PanelAssignment { None, Auto, Individual };
// The picture of one backlight state.
enum class PictureSource { None, BuiltIn, User };
// A chime plays to its end before what follows, or alongside.
enum class Playing { None, Sync, Async };
// The chime of a step: one file always, or one of three chosen by a value
// 1-3 in a data column of the row.
enum class StepChimeChoice { None, Always, ByColumn };
// The chime before an announcement: one file always, or one of three
// chosen by the announcement's flag.
enum class PreChimeChoice { None, Always, ByFlag };
// The ticket's date: the date at each print, of the route setting, or a
// fixed one. None prints the date at each print.
enum class TicketDate { None, AtPrint, RouteSet, Fixed };

struct PanelImage {
    PictureSource Source = PictureSource::BuiltIn;
    QString Path;

    bool operator==(const PanelImage&) const = default;
};

struct StepSound {
    StepChimeChoice Choice = StepChimeChoice::Always;
    Playing Play = Playing::Async;
    QString File;
    // The data column, 0-based, whose value 1 to 3 picks File1 to File3.
    int Column = 0;
    QString File1, File2, File3;

    bool operator==(const StepSound&) const = default;
};

struct PreBroadcastSound {
    PreChimeChoice Choice = PreChimeChoice::Always;
    Playing Play = Playing::Sync;
    QString File;
    QString File1, File2, File3;

    bool operator==(const PreBroadcastSound&) const = default;
};

// Numbers shown in fare frames in place of fares. A frame is a list index:
// 0 for frame 1, -1 for the hidden frame 0.
struct InfoDigits {
    bool ShowStopOrder = false;
    int StopOrderFrame = 0;
    bool StopOrderFromZero = false;
    bool ShowTicketNumber = false;
    int TicketNumberFrame = 0;
    bool ShowRouteNumber = false;
    int RouteNumberFrame = 0;
    bool ShowDataColumn = false;
    // The data column, 0-based.
    int DataColumn = 0;
    int DataColumnFrame = 0;

    bool operator==(const InfoDigits&) const = default;
};

// The strip's colours and faces. The modes are list indices of the options
// dialog, -1 for none chosen: the face of the names (0-4), the "次は"
// prefix (0 none, 1 and 2 its two forms) and the prefix's face (0-3).
struct StopNameStyle {
    Color BackColor = Color::Rgb(0x80, 0x80, 0x80);
    Color ForeColor = Color::Rgb(0xFF, 0xFF, 0x00);
    int FontMode = -1;
    bool FontBold = false;
    int PrefixMode = -1;
    Color PrefixColor = Color::Rgb(0xFF, 0xFF, 0x00);
    int PrefixFontMode = -1;
    bool PrefixBold = false;

    bool operator==(const StopNameStyle&) const = default;
};

struct Options {
    // Folders
    QString FareDataFolder;
    QString BroadcastDataFolder;
    // Ticket numbers: shown or not, their colour in each backlight state,
    // the numbering style (0-11) and a leading zero.
    bool AutoTicketNumbers = true;
    std::array<Color, BacklightStates> TicketNumberColor{White, Color::Rgb(0xC0, 0xFF, 0xC0),
                                                         Color::Rgb(0xC0, 0xFF, 0xC0)};
    int TicketNumberStyle = 0;
    bool PadTicketNumbers = false;
    // Panel pictures
    PanelAssignment PanelAssign = PanelAssignment::Auto;
    std::array<PanelImage, BacklightStates> Panel{};
    // Digits: background, unlit and lit segments.
    Color DigitBackColor = Color::Rgb(0x80, 0x80, 0x80);
    Color DigitBaseForeColor = Color::Rgb(0x96, 0x96, 0x96);
    Color DigitForeColor = Color::Rgb(0xF8, 0xD2, 0x72);
    InfoDigits Info;
    // Stop name
    StopNameStyle StopName;
    // Sounds
    QString RouteSetSound;
    QString ResetSound;
    StepSound Step;
    PreBroadcastSound PreBroadcast;
    // Ticket preview
    bool UseTicketPreview = false;
    QString TicketPluginPath;
    TicketDate DateMode = TicketDate::AtPrint;
    QString TicketFixedDate;

    bool operator==(const Options&) const = default;

    // The picture the panel shows in a backlight state: the user's file, or
    // empty for the built-in picture.
    QString UserPicture(Backlight state) const {
        const PanelImage& image = Panel[size_t(state)];
        return PanelAssign == PanelAssignment::Individual && image.Source == PictureSource::User
                   ? image.Path
                   : QString();
    }
    // Whether the panel shows the user's file in a backlight state.
    bool UsesUserPicture(Backlight state) const {
        return PanelAssign == PanelAssignment::Individual &&
               Panel[size_t(state)].Source == PictureSource::User;
    }
};

// The console: which entry frame is in front (0 keypad, 1 digit lists; the
// file may hold any other number, which brings neither forward), the
// strip's scroll speed and pause, the late-night switch, the preview pane
// and the window's place in twips.
struct ConsoleState {
    int EntryMode = 0;
    int ScrollSpeed = 1;
    int ScrollInterval = 0;
    bool LateNightFare = false;
    bool PreviewOpen = false;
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

// A fare digit's own format, as its format dialog edits it.
struct DigitFormat {
    int16_t Shift = 0;
    int16_t ZeroMode = 0;
    int16_t FillZero = 0;

    bool operator==(const DigitFormat&) const = default;
};

// The colour dialog's custom colours: the resource library's own table of
// 0x00BBGGRR words, kept as the dialog hands them back.
using CustomColors = std::array<uint32_t, 17>;
using DigitFormats = std::array<DigitFormat, 24>;

// Everything the settings file keeps.
struct Value {
    Options options;
    ConsoleState console;
    PanelState panel;
    CustomColors customColors{};
    DigitFormats digitFormats{};

    bool operator==(const Value&) const = default;
};

} // namespace settings
