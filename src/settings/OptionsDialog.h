#pragma once
// The options dialog: six pages of settings behind a column of page buttons,
// created hidden at start-up and shown modally from the console.
//
// The record options() is the store of the settings during the run, and
// the only one. Each control mirrors one field: an edit writes its field at
// once, and SetOptionInfo puts a loaded record into the controls, the record
// following each control as it takes its value.
//
// The pages are built when the dialog is first shown, or when EnsureBuilt
// asks for them. Until then the record stands in for the controls, taking
// each value as its control would, so that the transfer, its refusals and
// its side effects run the same either way; the pages show it once built.

#include "platform/FaceButton.h"
#include "platform/EtchedFrame.h"
#include "platform/FormLabel.h"
#include "records/Records.h"
#include "settings/OptionConsole.h"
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

class FareDisplayWindow;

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

    // The settings as they stand now; the other windows read them at the
    // moment of use, and change them only through SetOptionInfo.
    const Options& options() const { return m_options; }

    // The settings module's custom colours, offered to the colour dialog at
    // every colour choice and kept for the whole run.
    static CustomColors& CustomColorTable();

    // The windows the options are applied to.
    void SetPanel(FareDisplayWindow* panel) { m_panel = panel; }
    void SetConsole(OptionConsole* console) { m_console = console; }

    // Builds the six pages, if they are not yet, showing what the controls
    // hold: the dialog's load, as though they had been there from the start.
    void EnsureBuilt();
    bool PagesBuilt() const { return m_built; }
    // Showing the dialog builds its pages first.
    void setVisible(bool visible) override;

    // Reads every control into the record.
    void GetOptionInfo();
    // Writes every field of a loaded record into its control, with the
    // enabling rules, the console's backlight and the preview digit's colours
    // on the way and the ticket plug-in at the end. A value a control does
    // not take throws RefusedValue; the controls written before it keep
    // their new values, and the record is left as the controls hold it.
    void SetOptionInfo(Options loaded);
    // Applies the settings to the panel.
    void ApplyToPanel();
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

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    enum class After { Nothing, Backlight, PreviewColors };
    // One control and the field of the record it holds.
    struct Binding {
        enum class Kind { Text, Caption, Check, Choice, List, Color };
        Kind kind;
        // The control's name, as its page names it.
        const char* name;
        QString& (*text)(Options&) = nullptr;   // Text, Caption
        int16_t& (*value)(Options&) = nullptr;  // Check, Choice, List
        uint32_t& (*color)(Options&) = nullptr; // Color
        // A list's number of entries.
        int entries = 0;
        // A choice's group of exclusive choices.
        int group = -1;
        // What the transfer does right after this control.
        After after = After::Nothing;
    };
    // The bindings in the transfer order.
    static const std::vector<Binding>& Bindings();

    // The field of `from` into control i, or into the record while the
    // pages are not built; a value the control does not take throws
    // RefusedValue.
    void writeControl(size_t i, Options& from);
    // Control i into the record.
    void readControl(size_t i);
    // Once the pages stand: the controls of the bindings, their groups, and
    // the signals that keep the record in step with them.
    void resolveBindings();
    void connectBindings();

    void buildPages();
    void buildPage0(platform::EtchedFrame* page);
    void buildPage1(platform::EtchedFrame* page);
    void buildPage2(platform::EtchedFrame* page);
    void buildPage3(platform::EtchedFrame* page);
    void buildPage4(platform::EtchedFrame* page);
    void buildSoundSubPage1(platform::EtchedFrame* sub);
    void buildSoundSubPage0(platform::EtchedFrame* sub);
    // One sound's row of the sound pages: its caption Label1(label), where
    // it has one (label -1 where a choice stands before the row), its file
    // box txtSelectSound(sound) and its "..." button cmdSelectSound(sound).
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
    void Form_Load();
    void runEnablingRules();

    void showPage(int i);
    void showSoundPage(int i);

    // The enabling rules.
    void ticketNumbersRule();
    void panelPictureRule();
    void infoDigitRule(int i);
    void ticketPreviewRule();

    void Command3_Click(int i);
    void Command10_Click(int i);
    // The plug-in box: choose a plug-in, or clear it.
    void Command1_Click();
    void Command11_Click();
    void Command6_Click(int i);
    void Command8_Click(int i);
    void onBrowseSoundClicked(int i);
    void Command7_Click();
    void onOkClicked();
    void ShowPreviewColors();
    // The box the plug-in's notes go to: the page's, or one held for it.
    QPlainTextEdit* notesBox();

    Options m_options;
    FareDisplayWindow* m_panel = nullptr;
    OptionConsole* m_console = nullptr;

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
    // Once built: the control of each binding.
    std::vector<QWidget*> m_controls;

    // Page buttons and pages.
    QButtonGroup m_pages;
    std::array<platform::FaceButton*, 6> Option1{};
    std::array<platform::EtchedFrame*, 6> Frame1{};
    platform::FaceButton* m_okButton = nullptr;

    // Page 0: folders.
    std::array<platform::FormLabel*, 2> Label3{};
    std::array<QLineEdit*, 2> Text2{};
    std::array<platform::FaceButton*, 2> Command3{};
    std::array<platform::FaceButton*, 2> Command10{};

    // Page 1: ticket numbers and panel pictures.
    QCheckBox* Check1 = nullptr;
    platform::EtchedFrame* Frame3 = nullptr;
    platform::FormLabel* Label15 = nullptr;
    std::array<platform::FormLabel*, 6> Label4{};
    std::array<ColorButton*, 3> Command5{};
    QComboBox* Combo2 = nullptr;
    QCheckBox* Check2 = nullptr;
    platform::EtchedFrame* Frame4 = nullptr;
    std::array<QRadioButton*, 8> Option3{};
    std::array<platform::EtchedFrame*, 3> Frame6{};
    std::array<QLineEdit*, 3> txtSelectPanel{};
    std::array<platform::FaceButton*, 3> Command6{};
    platform::FormLabel* Label12 = nullptr;
    std::array<platform::FormLabel*, 2> Label5{};

    // Page 2: digit colours and information digits.
    std::array<platform::EtchedFrame*, 2> Frame5{};
    std::array<platform::FormLabel*, 4> Label6{};
    std::array<ColorButton*, 3> Command8{};
    DigitDisplay* Q_Degit1 = nullptr;
    std::array<QCheckBox*, 5> Check3{};
    std::array<QComboBox*, 5> Combo4{};
    platform::FormLabel* Label7 = nullptr;

    // Page 3: the stop-name style.
    platform::EtchedFrame* Frame11 = nullptr;
    platform::EtchedFrame* Frame12 = nullptr;
    std::array<platform::FormLabel*, 3> Label8{};
    std::array<ColorButton*, 3> Command9{};
    platform::FormLabel* Label9 = nullptr;
    platform::FormLabel* Label16 = nullptr;
    platform::FormLabel* Label17 = nullptr;
    QComboBox* Combo3 = nullptr;
    QComboBox* Combo5 = nullptr;
    QComboBox* Combo6 = nullptr;
    QCheckBox* Check4 = nullptr;
    QCheckBox* Check5 = nullptr;

    // Page 4: sounds, with two sub-pages.
    std::array<platform::FormLabel*, 12> Label1{};
    std::array<QLineEdit*, 11> txtSelectSound{};
    std::array<platform::FaceButton*, 11> cmdSelectSound{};
    QButtonGroup m_soundPages;
    std::array<platform::FaceButton*, 2> Option5{};
    std::array<platform::EtchedFrame*, 2> Frame2{};
    platform::EtchedFrame* Frame8 = nullptr;
    platform::EtchedFrame* Frame9 = nullptr;
    std::array<QRadioButton*, 2> Option6{};
    std::array<QRadioButton*, 2> Option7{};
    std::array<QRadioButton*, 4> Option2{};
    QComboBox* Combo1 = nullptr;

    // Page 5: the ticket preview.
    QCheckBox* chkUseSeiriPrev = nullptr;
    platform::EtchedFrame* Frame10 = nullptr;
    platform::FormLabel* Label2 = nullptr;
    QLineEdit* txtSeiriPlgDir = nullptr;
    platform::FaceButton* Command1 = nullptr;
    platform::FaceButton* Command11 = nullptr;
    platform::FormLabel* Label11 = nullptr;
    QListWidget* List1 = nullptr;
    platform::FormLabel* Label13 = nullptr;
    QPlainTextEdit* txtPlginComment = nullptr;
    platform::EtchedFrame* Frame7 = nullptr;
    std::array<QRadioButton*, 3> Option4{};
    platform::FormLabel* Label14 = nullptr;
    platform::FormLabel* Label10 = nullptr;
    platform::FaceButton* Command7 = nullptr;
};
