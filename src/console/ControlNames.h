/*
 * Defines the Qt object names of two windows' controls as compile-time Latin-1 constants, in one
 * namespace for each window. Code that builds a control passes the constant to setObjectName, and
 * code that looks for the control uses the same constant, so the two cannot drift apart. Each
 * constant is spelled exactly like its text. The compiler notices only a changed identifier: a
 * changed text still builds, and alters the name the control bears at run time.
 */
#pragma once
// The object names of the console's and the ride window's controls, by which
// the console's keys and the tests find them: a name changed here breaks the
// build of whatever still uses the old one, not a test at run time.

#include "records/OptionNames.h"

#include <QLatin1StringView>

namespace console_names {

// The views own nothing; they point at string literals, which last as long as the program, so they
// can be passed on and kept freely.
inline constexpr QLatin1StringView consoleWindow{"consoleWindow"};
// The two entry frames exist at the same time, one of them hidden, so each needs a name of its
// own: findChild by a name borne twice would return just one of them.
inline constexpr QLatin1StringView listEntryFrame{"listEntryFrame"};
inline constexpr QLatin1StringView keypadEntryFrame{"keypadEntryFrame"};
inline constexpr QLatin1StringView listTitle{"listTitle"};
inline constexpr QLatin1StringView routeCaption{"routeCaption"};
inline constexpr QLatin1StringView sectionCaption{"sectionCaption"};
inline constexpr QLatin1StringView listDivider{"listDivider"};
inline constexpr QLatin1StringView listResetButton{"listResetButton"};
inline constexpr QLatin1StringView keypadResetButton{"keypadResetButton"};
inline constexpr QLatin1StringView keypadTitle{"keypadTitle"};
inline constexpr QLatin1StringView clearButton{"clearButton"};
inline constexpr QLatin1StringView stepBackButton{"stepBackButton"};
inline constexpr QLatin1StringView stepForwardButton{"stepForwardButton"};
inline constexpr QLatin1StringView tapeFrame{"tapeFrame"};
inline constexpr QLatin1StringView tapeBackButton{"tapeBackButton"};
inline constexpr QLatin1StringView tapeForwardButton{"tapeForwardButton"};
inline constexpr QLatin1StringView tapeStopButton{"tapeStopButton"};
inline constexpr QLatin1StringView tapeAdjustButton{"tapeAdjustButton"};
inline constexpr QLatin1StringView backlightFrame{"backlightFrame"};
inline constexpr QLatin1StringView backlightOffButton{"backlightOffButton"};
inline constexpr QLatin1StringView backlightOn1Button{"backlightOn1Button"};
inline constexpr QLatin1StringView backlightOn2Button{"backlightOn2Button"};
inline constexpr QLatin1StringView scrollFrame{"scrollFrame"};
// The scroll bars' object names serve for more than lookups: ApplyConsoleState puts the name of a
// bar into the RefusedValue it throws for a value out of range.
inline constexpr QLatin1StringView scrollSpeedBar{"scrollSpeedBar"};
inline constexpr QLatin1StringView scrollIntervalBar{"scrollIntervalBar"};
// lateNightCheck and previewToggle, which the settings file keeps, stand
// with the options dialog's names.
inline constexpr QLatin1StringView optionsButton{"optionsButton"};
inline constexpr QLatin1StringView versionButton{"versionButton"};
inline constexpr QLatin1StringView previewCaption{"previewCaption"};
inline constexpr QLatin1StringView ticketPreview{"ticketPreview"};
inline constexpr QLatin1StringView companyList{"companyList"};
inline constexpr QLatin1StringView previewMenu{"previewMenu"};
inline constexpr QLatin1StringView copyPreviewAction{"copyPreviewAction"};
inline constexpr QLatin1StringView consoleMenu{"consoleMenu"};
// Given to a QAction, not a widget, so a search for it has to ask for a QAction. buildConsoleMenu
// creates the action as a child of the menu.
inline constexpr QLatin1StringView displayOptionsEntry{"displayOptionsEntry"};
inline constexpr QLatin1StringView rideMenuEntry{"rideMenuEntry"};
inline constexpr QLatin1StringView editorMenuEntry{"editorMenuEntry"};
inline constexpr QLatin1StringView entryFieldMark{"entryFieldMark"};
// Arrays: element i is named "name(i)".
inline constexpr QLatin1StringView keypadField{"keypadField"};
// The constant is only the stem of the names: element 3 is "keypadKey(3)". Since findChild
// compares whole names, a search for the bare stem does not find an element.
inline constexpr QLatin1StringView keypadKey{"keypadKey"};
inline constexpr QLatin1StringView routeDigitList{"routeDigitList"};
inline constexpr QLatin1StringView sectionDigitList{"sectionDigitList"};
inline constexpr QLatin1StringView scrollCaption{"scrollCaption"};
inline constexpr QLatin1StringView scrollValue{"scrollValue"};

} // namespace console_names

namespace ride_names {

// The separate namespace keeps general names such as startButton apart from the console's. No text
// occurs in both namespaces, so a name also tells which window it belongs to.
inline constexpr QLatin1StringView rideWindow{"rideWindow"};
inline constexpr QLatin1StringView routeEdit{"routeEdit"};
inline constexpr QLatin1StringView speedList{"speedList"};
inline constexpr QLatin1StringView clockLabel{"clockLabel"};
inline constexpr QLatin1StringView nextStopLabel{"nextStopLabel"};
inline constexpr QLatin1StringView nextTimeLabel{"nextTimeLabel"};
inline constexpr QLatin1StringView stateLabel{"stateLabel"};
inline constexpr QLatin1StringView startButton{"startButton"};
inline constexpr QLatin1StringView pauseButton{"pauseButton"};
inline constexpr QLatin1StringView recordButton{"recordButton"};
inline constexpr QLatin1StringView recordBar{"recordBar"};
inline constexpr QLatin1StringView recordLabel{"recordLabel"};
inline constexpr QLatin1StringView recordCancelButton{"recordCancelButton"};

} // namespace ride_names
