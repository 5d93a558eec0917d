#pragma once
// The options dialog: six pages of settings behind a column of page buttons,
// created hidden at start-up and shown modally from the console.
//
// It edits a copy of the options: setValue shows a value in the controls,
// value() gives back what they hold; the application applies it when the
// dialog is closed with OK. The dialog itself reaches no other window.
//
// The pages are built when the dialog is first shown, or when EnsureBuilt
// asks for them. Until then the value stands in for the controls; the pages
// show it once built.

#include "platform/FaceButton.h"
#include "platform/EtchedFrame.h"
#include "platform/FormLabel.h"

#include "records/Settings.h"
#include "settings/OptionControls.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDialog>
#include <QListWidget>
#include <QStringList>
#include <QUrl>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The plug-in load error box's text: the fixed words, then the first
// reasons the file was refused.
QString PluginLoadErrorText(const QStringList& reasons);
class DigitDisplay;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(QWidget* parent = nullptr);
    ~OptionsDialog() override;

    // The options the controls show, and what they hold now.
    void setValue(const settings::Options& value);
    settings::Options value() const;

    // The settings module's custom colours, offered to the colour dialog at
    // every colour choice and kept for the whole run.
    static settings::CustomColors& CustomColorTable();

    // Builds the six pages, if they are not yet, showing what the controls
    // hold: the dialog's load, as though they had been there from the start.
    void EnsureBuilt();
    bool PagesBuilt() const { return m_built; }
    // Showing the dialog builds its pages first.
    void setVisible(bool visible) override;

    // Loads a ticket plug-in and shows what it can do; 0 when the path names
    // none. Until the pages are built, the plug-in's notes wait for
    // TakePluginNotes.
    virtual int32_t LoadPlugin(const QString& path);
    // Puts the notes of the plug-in LoadPlugin last loaded into the plug-in
    // box, if they are still waiting; start-up calls it once the windows are
    // on the screen, and building the pages does too.
    void TakePluginNotes();
    // Takes the plug-in LoadPlugin last took again when its file has changed
    // since: the capability lines, the notes, the preview size and the
    // company names; true when it did. Any other path, or a file that is now
    // no plug-in, changes nothing here. The console asks before every ticket
    // it draws.
    bool ReloadChangedPlugin(const QString& path);

    // The folder picker; empty when cancelled.
    QString GetPathString();
    // The colour picker for one colour button; the face takes the colour chosen.
    void GetBtnColor(ColorButton& button);
    // Fills the numbering-style list of the built pages and selects its first entry.
    void AddComboItem();

    // Opens a folder in the desktop's file browser; tests replace it.
    std::function<void(const QUrl&)> OpenInFileBrowser;

signals:
    // What a ticket plug-in just taken asks of the console's preview: the
    // picture's size, and the company names it offers (an empty list takes
    // the names away).
    void previewSizeChanged(int width, int height);
    void companiesChanged(const QStringList& names);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The exclusive groups of the choices, once the pages stand.
    void groupChoices();
    // The value into the built controls.
    void showValue();

    void buildPages();
    void buildPage0(platform::EtchedFrame* page);
    void buildPage1(platform::EtchedFrame* page);
    void buildPage2(platform::EtchedFrame* page);
    void buildPage3(platform::EtchedFrame* page);
    void buildPage4(platform::EtchedFrame* page);
    void buildSoundSubPage1(platform::EtchedFrame* sub);
    void buildSoundSubPage0(platform::EtchedFrame* sub);
    // One sound's row of the sound pages: its caption soundCaption(label), where
    // it has one (label -1 where a choice stands before the row), its file
    // box soundEdit(sound) and its "..." button browseSoundButton(sound).
    struct SoundRow {
        int label;
        const char16_t* caption;
        QRect labelAt;
        int sound;
        QRect textAt, buttonAt;
    };
    void buildSoundRow(QWidget* parent, const SoundRow& row);
    void buildPage5(platform::EtchedFrame* page);
    void connectHandlers();
    void fillPages();
    void runEnablingRules();

    void showPage(int i);
    void showSoundPage(int i);

    // The enabling rules.
    void ticketNumbersRule();
    void panelPictureRule();
    void infoDigitRule(int i);
    void ticketPreviewRule();

    void onBrowseFolderClicked(int i);
    void onOpenFolderClicked(int i);
    // The plug-in box: choose a plug-in, or clear it.
    void onChoosePluginClicked();
    void onClearPluginClicked();
    void onBrowsePictureClicked(int i);
    void onDigitColorClicked(int i);
    void onBrowseSoundClicked(int i);
    void onChooseDateClicked();
    void onOkClicked();
    void ShowPreviewColors();
    // The box the plug-in's notes go to: the page's, or one held for it.
    QPlainTextEdit* notesBox();

    // The value while the pages are not built.
    settings::Options m_options;

    bool m_built = false;
    // Before the pages are built: the preview digit's three colours, and the
    // plug-in box's lines and notes.
    std::array<uint32_t, 3> m_previewColors{};
    QStringList m_pluginLines;
    QPlainTextEdit* m_heldNotes = nullptr;
    // The plug-in whose notes are still to be written into the box.
    QString m_notesPending;
    // The file LoadPlugin last took, as it was then.
    QString m_pluginPath;
    qint64 m_pluginSize = -1;
    QDateTime m_pluginModified;

    // Page buttons and pages.
    QButtonGroup m_pages;
    std::array<platform::FaceButton*, 6> m_pageButtons{};
    std::array<platform::EtchedFrame*, 6> m_pageFrames{};
    platform::FaceButton* m_okButton = nullptr;

    // Page 0: folders.
    std::array<platform::FormLabel*, 2> m_folderCaptions{};
    std::array<QLineEdit*, 2> m_folderEdits{};
    std::array<platform::FaceButton*, 2> m_browseFolderButtons{};
    std::array<platform::FaceButton*, 2> m_openFolderButtons{};

    // Page 1: ticket numbers and panel pictures.
    QCheckBox* m_ticketNumbersCheck = nullptr;
    platform::EtchedFrame* m_ticketNumberFrame = nullptr;
    platform::FormLabel* m_ticketNumberNote = nullptr;
    std::array<platform::FormLabel*, 6> m_ticketColorCaptions{};
    std::array<ColorButton*, 3> m_ticketColorButtons{};
    QComboBox* m_ticketStyleList = nullptr;
    QCheckBox* m_ticketZeroCheck = nullptr;
    platform::EtchedFrame* m_panelPictureFrame = nullptr;
    std::array<QRadioButton*, 8> m_panelPictureChoices{};
    std::array<platform::EtchedFrame*, 3> m_pictureFrames{};
    std::array<QLineEdit*, 3> m_pictureEdits{};
    std::array<platform::FaceButton*, 3> m_browsePictureButtons{};
    platform::FormLabel* m_pictureNoteBand = nullptr;
    std::array<platform::FormLabel*, 2> m_pictureNotes{};

    // Page 2: digit colours and information digits.
    std::array<platform::EtchedFrame*, 2> m_digitFrames{};
    std::array<platform::FormLabel*, 4> m_digitColorCaptions{};
    std::array<ColorButton*, 3> m_digitColorButtons{};
    DigitDisplay* m_digitPreview = nullptr;
    std::array<QCheckBox*, 5> m_infoDigitChecks{};
    std::array<QComboBox*, 5> m_infoDigitLists{};
    platform::FormLabel* m_infoDigitNote = nullptr;

    // Page 3: the stop-name style.
    platform::EtchedFrame* m_stopNameFrame = nullptr;
    platform::EtchedFrame* m_prefixFrame = nullptr;
    std::array<platform::FormLabel*, 3> m_stripColorCaptions{};
    std::array<ColorButton*, 3> m_stripColorButtons{};
    platform::FormLabel* m_nameFontCaption = nullptr;
    platform::FormLabel* m_prefixFontCaption = nullptr;
    platform::FormLabel* m_prefixModeCaption = nullptr;
    QComboBox* m_nameFontList = nullptr;
    QComboBox* m_prefixFontList = nullptr;
    QComboBox* m_prefixModeList = nullptr;
    QCheckBox* m_nameBoldCheck = nullptr;
    QCheckBox* m_prefixBoldCheck = nullptr;

    // Page 4: sounds, with two sub-pages.
    std::array<platform::FormLabel*, 12> m_soundCaptions{};
    std::array<QLineEdit*, 11> m_soundEdits{};
    std::array<platform::FaceButton*, 11> m_browseSoundButtons{};
    QButtonGroup m_soundPages;
    std::array<platform::FaceButton*, 2> m_soundPageButtons{};
    std::array<platform::EtchedFrame*, 2> m_soundPageFrames{};
    platform::EtchedFrame* m_stepPlayFrame = nullptr;
    platform::EtchedFrame* m_preBroadcastPlayFrame = nullptr;
    std::array<QRadioButton*, 2> m_stepPlayChoices{};
    std::array<QRadioButton*, 2> m_preBroadcastPlayChoices{};
    std::array<QRadioButton*, 4> m_soundSourceChoices{};
    QComboBox* m_fareColumnList = nullptr;

    // Page 5: the ticket preview.
    QCheckBox* m_ticketPreviewCheck = nullptr;
    platform::EtchedFrame* m_pluginFrame = nullptr;
    platform::FormLabel* m_pluginCaption = nullptr;
    QLineEdit* m_pluginEdit = nullptr;
    platform::FaceButton* m_choosePluginButton = nullptr;
    platform::FaceButton* m_clearPluginButton = nullptr;
    platform::FormLabel* m_pluginLinesCaption = nullptr;
    QListWidget* m_pluginPropertyList = nullptr;
    platform::FormLabel* m_pluginNotesCaption = nullptr;
    QPlainTextEdit* m_pluginNotes = nullptr;
    platform::EtchedFrame* m_dateFrame = nullptr;
    std::array<QRadioButton*, 3> m_dateChoices{};
    platform::FormLabel* m_dateNote = nullptr;
    platform::FormLabel* m_fixedDateLabel = nullptr;
    platform::FaceButton* m_chooseDateButton = nullptr;
};
