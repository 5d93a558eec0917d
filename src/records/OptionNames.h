#pragma once
// The object names of the options dialog's and the voice dialog's controls,
// by which the tests find them: a name changed here breaks the build of
// whatever still uses the old one, not a test at run time.
//
// They stand with the settings records because the settings file's reader
// names a value it refuses by the control that would hold it, in the message
// the operator reads; that text keeps these names as they are.

#include <QLatin1StringView>

namespace option_names {

inline constexpr QLatin1StringView optionsDialog{"optionsDialog"};
inline constexpr QLatin1StringView okButton{"okButton"};
// Arrays: element i is named "name(i)".
inline constexpr QLatin1StringView pageButton{"pageButton"};
inline constexpr QLatin1StringView pageFrame{"pageFrame"};

// Fare data and broadcast data.
inline constexpr QLatin1StringView folderCaption{"folderCaption"};
inline constexpr QLatin1StringView folderEdit{"folderEdit"};
inline constexpr QLatin1StringView browseFolderButton{"browseFolderButton"};
inline constexpr QLatin1StringView openFolderButton{"openFolderButton"};

// The panel and the ticket numbers.
inline constexpr QLatin1StringView ticketNumberFrame{"ticketNumberFrame"};
inline constexpr QLatin1StringView ticketNumbersCheck{"ticketNumbersCheck"};
inline constexpr QLatin1StringView ticketNumberNote{"ticketNumberNote"};
inline constexpr QLatin1StringView ticketColorCaption{"ticketColorCaption"};
inline constexpr QLatin1StringView ticketColorButton{"ticketColorButton"};
inline constexpr QLatin1StringView ticketStyleList{"ticketStyleList"};
inline constexpr QLatin1StringView ticketZeroCheck{"ticketZeroCheck"};
inline constexpr QLatin1StringView panelPictureFrame{"panelPictureFrame"};
inline constexpr QLatin1StringView panelPictureChoice{"panelPictureChoice"};
inline constexpr QLatin1StringView pictureFrame{"pictureFrame"};
inline constexpr QLatin1StringView pictureEdit{"pictureEdit"};
inline constexpr QLatin1StringView browsePictureButton{"browsePictureButton"};
inline constexpr QLatin1StringView pictureNoteBand{"pictureNoteBand"};
inline constexpr QLatin1StringView pictureNote{"pictureNote"};

// The digits and the information numbers.
inline constexpr QLatin1StringView digitFrame{"digitFrame"};
inline constexpr QLatin1StringView digitColorCaption{"digitColorCaption"};
inline constexpr QLatin1StringView digitColorButton{"digitColorButton"};
inline constexpr QLatin1StringView digitPreview{"digitPreview"};
inline constexpr QLatin1StringView infoDigitCheck{"infoDigitCheck"};
inline constexpr QLatin1StringView infoDigitList{"infoDigitList"};
inline constexpr QLatin1StringView infoDigitNote{"infoDigitNote"};

// The stop names.
inline constexpr QLatin1StringView stopNameFrame{"stopNameFrame"};
inline constexpr QLatin1StringView stripColorCaption{"stripColorCaption"};
inline constexpr QLatin1StringView stripColorButton{"stripColorButton"};
inline constexpr QLatin1StringView nameFontCaption{"nameFontCaption"};
inline constexpr QLatin1StringView nameFontList{"nameFontList"};
inline constexpr QLatin1StringView nameBoldCheck{"nameBoldCheck"};
inline constexpr QLatin1StringView prefixFrame{"prefixFrame"};
inline constexpr QLatin1StringView prefixModeCaption{"prefixModeCaption"};
inline constexpr QLatin1StringView prefixModeList{"prefixModeList"};
inline constexpr QLatin1StringView prefixFontCaption{"prefixFontCaption"};
inline constexpr QLatin1StringView prefixFontList{"prefixFontList"};
inline constexpr QLatin1StringView prefixBoldCheck{"prefixBoldCheck"};

// The sounds.
inline constexpr QLatin1StringView soundPageButton{"soundPageButton"};
inline constexpr QLatin1StringView soundPageFrame{"soundPageFrame"};
inline constexpr QLatin1StringView soundCaption{"soundCaption"};
inline constexpr QLatin1StringView soundEdit{"soundEdit"};
inline constexpr QLatin1StringView browseSoundButton{"browseSoundButton"};
inline constexpr QLatin1StringView stepPlayFrame{"stepPlayFrame"};
inline constexpr QLatin1StringView stepPlayChoice{"stepPlayChoice"};
inline constexpr QLatin1StringView soundSourceChoice{"soundSourceChoice"};
inline constexpr QLatin1StringView fareColumnList{"fareColumnList"};
inline constexpr QLatin1StringView preBroadcastPlayFrame{"preBroadcastPlayFrame"};
inline constexpr QLatin1StringView preBroadcastPlayChoice{"preBroadcastPlayChoice"};

// The ticket preview.
inline constexpr QLatin1StringView ticketPreviewCheck{"ticketPreviewCheck"};
inline constexpr QLatin1StringView pluginFrame{"pluginFrame"};
inline constexpr QLatin1StringView pluginCaption{"pluginCaption"};
inline constexpr QLatin1StringView pluginEdit{"pluginEdit"};
inline constexpr QLatin1StringView choosePluginButton{"choosePluginButton"};
inline constexpr QLatin1StringView clearPluginButton{"clearPluginButton"};
inline constexpr QLatin1StringView pluginLinesCaption{"pluginLinesCaption"};
inline constexpr QLatin1StringView pluginPropertyList{"pluginPropertyList"};
inline constexpr QLatin1StringView pluginNotesCaption{"pluginNotesCaption"};
inline constexpr QLatin1StringView pluginNotes{"pluginNotes"};
inline constexpr QLatin1StringView dateFrame{"dateFrame"};
inline constexpr QLatin1StringView dateChoice{"dateChoice"};
inline constexpr QLatin1StringView dateNote{"dateNote"};
inline constexpr QLatin1StringView fixedDateLabel{"fixedDateLabel"};
inline constexpr QLatin1StringView chooseDateButton{"chooseDateButton"};

} // namespace option_names

// The two switches of the console that the settings file keeps; the rest of
// the console's names are in console/ControlNames.h.
namespace console_names {

inline constexpr QLatin1StringView previewToggle{"previewToggle"};
inline constexpr QLatin1StringView lateNightCheck{"lateNightCheck"};

} // namespace console_names

// The voice dialog (the tape's speed, pitch and volume).
namespace voice_names {

inline constexpr QLatin1StringView voiceDialog{"VoiceDialog"};
inline constexpr QLatin1StringView speedSpin{"spinSpeed"};
inline constexpr QLatin1StringView pitchSpin{"spinPitch"};
inline constexpr QLatin1StringView volumeSpin{"spinVolume"};
inline constexpr QLatin1StringView englishCheck{"checkEnglish"};
inline constexpr QLatin1StringView sampleButton{"sampleButton"};
inline constexpr QLatin1StringView defaultButton{"defaultButton"};
inline constexpr QLatin1StringView buttons{"buttons"};

} // namespace voice_names
