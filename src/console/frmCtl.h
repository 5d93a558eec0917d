#pragma once
// The operator's console ("集中操作盤"): route entry and reset, stepping,
// display clear, backlight, the announcement tape and the ticket preview.
// It applies what the fare rules compute to the panel and plays the chimes.

#include "console/KeypadKey.h"
#include "fare/FareEngine.h"
#include "platform/DigitList.h"
#include "platform/VbButton.h"
#include "platform/VbFrame.h"
#include "platform/VbHScrollBar.h"
#include "platform/VbLabel.h"
#include "platform/VbPictureBox.h"
#include "settings/OptionConsole.h"
#include "records/Records.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

class ConsoleKeys;
class Form1;
class frmOption;

class frmCtl : public QWidget, public OptionConsole {
    Q_OBJECT
public:
    frmCtl(Form1& panel, frmOption& options, QWidget* parent = nullptr);
    ~frmCtl() override;

    // The fare rules' state: the table, the row shown and the route setting.
    const fare::FareEngine& Fare() const { return m_fare; }

    // Route entry and reset.
    // Double-click of entry frame i: brings the other frame forward.
    void Frame1_DblClick(int i);
    // Keypad key k: 0-9 type a digit, 10 selects the route field, 11 the section field.
    void CommandButton1_Click(int k);
    void List2_Click(int i);
    void List3_Click(int i);
    // "リセット" of the digit-list frame (0) or the keypad frame (1).
    void Command1_Click(int i);
    // 0: keypad frame in front, 1: digit-list frame in front.
    int16_t EntryMode() const { return m_entryMode; }

    // Puts row n of the fare table on the panel.
    void DispData(int16_t n);
    // "データ戻し" (0) and "データ送り" (1): one row back or forward.
    void Command2_Click(int k);
    // "表示消去" pressed in blanks the panel and locks the console; released,
    // it shows the current row again.
    void Check1_Click();

    // The tape's "戻し" and "送り": the tape moves, then the fare display steps
    // when the entry reached asks for it.
    void cmdTapeBack_Click();
    void cmdTapeNext_Click();

    // "設定...": the options dialog, shown modally while the panel and the
    // console are disabled; the strip is redrawn after it closes.
    void Command4_Click();
    // Decodes ahead the sound files the options name now.
    void PrepareSounds();

    // Switches the panel to backlight state index (0 OFF, 1 ON1, 2 ON2):
    // its picture and the ticket-number labels' colour.
    void Option4_Click(int index) override;
    int BacklightIndex() const override;
    void SetPreviewSize(int width, int height) override;
    void SetCompanies(const QStringList& names) override;

    // A committed change of the scroll-speed (0) or scroll-interval (1) bar:
    // its value label, then both values to the strip.
    void HScroll1_Change(int i);
    // ">>" / "<<": opens or closes the ticket preview pane.
    void Check4_Click();
    // "ﾊﾞｰｼﾞｮﾝ": the version box, with the panel locked while it is open.
    void Command8_Click();
    // The version box's five lines.
    static QString VersionText();
    // A right press on the preview offers its copy menu.
    void picSeirikenPrev_MouseDown(Qt::MouseButton button, QPoint at);
    // Puts the preview's picture on the clipboard.
    void MnuHideCopy_Click();

    // The console's state, copied out for saving and applied after loading as
    // if the operator had set each control.
    void GetCtrlDataInfo(ConsoleState& state) const;
    void SetCtrlDataInfo(const ConsoleState& state);
    // The tape frame's caption and state once the tape module knows whether
    // announcements can be spoken; without the voice, its tool tip says how
    // to fetch it.
    void SetTapeAvailable(bool available, bool voiceMissing = false);

    // Cuts the twelve keypad keys to their rounded area.
    void ShapeKeypadKeys();

    // With this on, consoles made afterwards leave the digit lists of the
    // hidden list frame unbuilt until the frame is first shown or a list is
    // needed: they are most of the console's building, and start-up does not
    // paint them.
    static void SetDeferredLists(bool on);
    // Builds the digit lists if they are not yet; idempotent.
    void EnsureLists();

    // The console's own pop-up menu (a right press on its background); other
    // parts add their entries.
    QMenu* ConsoleMenu() const { return m_consoleMenu; }
    // "表示オプション...": four-digit fares, ticket pages, the scale.
    void ShowDisplayOptions();
    // Fare digits and ticket pages as the side settings now say.
    void ApplyDisplayOptions();
    // The next page of ticket columns (fares and labels only), as the page
    // timer turns it while the row shown has more than one.
    void NextFarePage();
    const QTimer& PageTimer() const { return *m_pageTimer; }
    // The console's keys; other parts add theirs here.
    ConsoleKeys& Keys() { return *m_keys; }

    // Asked on every request to close the console; returning true keeps it open.
    std::function<bool()> QueryUnload;

    // A ride by the timetable drives the console through its own controls, as
    // the operator would, so that a control the console has disabled does
    // nothing. Releases a display clear, keys the route and section 1 in on
    // the keypad and presses its "リセット"; true when the route was set.
    bool RideReset(const QString& route);
    // Whether the tape's "送り" can be pressed now.
    bool RideTapeUsable() const;
    // The tape's "送り"; "データ送り".
    void RidePressTapeNext();
    void RidePressDataNext();

signals:
    // The operator stepped or reset by hand, not through a ride.
    void DrivenByHand();

protected:
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void buildListFrame();
    void buildLists();
    void buildKeypadFrame();
    void buildDriveControls();
    void buildTape();
    void buildBacklight();
    void buildScrollFrame();
    void buildPreview();
    void buildConsoleMenu();
    void nameControls();
    void connectFareControls();
    void connectConsoleControls();
    void connectTapeControls();
    void applyTapeLoad(bool loaded);
    void showRouteSelection();
    void applyPanelUpdate(const fare::PanelUpdate& u);
    // The fares and the ticket-number labels of an update, which a page turn
    // changes alone.
    void applyFares(const fare::PanelUpdate& u);
    fare::DisplayContext displayContext() const;
    // Raises DrivenByHand unless a ride is pressing the control.
    void noteHandPress();

    Form1& m_panel;
    frmOption& m_options;
    ConsoleKeys* m_keys = nullptr;
    fare::FareEngine m_fare;
    fare::KeypadEntry m_keypad;
    int16_t m_entryMode = 0;
    bool m_tapeAvailable = false;
    QButtonGroup m_backlight;

    // Route entry by digit lists.
    std::array<platform::VbFrame*, 2> Frame1{};
    platform::VbLabel* Label5 = nullptr;
    platform::VbLabel* Label6 = nullptr;
    platform::VbLabel* Label7 = nullptr;
    std::array<platform::DigitList*, 5> List2{};
    std::array<platform::DigitList*, 3> List3{};
    platform::VbPictureBox* Picture1 = nullptr;
    std::array<platform::VbButton*, 2> Command1{};
    // Route entry by keypad.
    platform::VbLabel* Label9 = nullptr;
    std::array<platform::VbLabel*, 3> Label2{};
    std::array<KeypadKey*, 12> CommandButton1{};
    // Stepping and display clear.
    platform::VbButton* Check1 = nullptr;
    std::array<platform::VbButton*, 2> Command2{};
    // Announcement tape.
    platform::VbFrame* grpQ_Tape = nullptr;
    platform::VbButton* cmdTapeBack = nullptr;
    platform::VbButton* cmdTapeNext = nullptr;
    platform::VbButton* cmdTapeStop = nullptr;
    platform::VbButton* cmdTapeSet = nullptr;
    // Backlight.
    platform::VbFrame* Frame2 = nullptr;
    std::array<platform::VbButton*, 3> Option4{};
    // Scroll speed and interval, late-night fares.
    platform::VbFrame* Frame6 = nullptr;
    std::array<platform::VbLabel*, 2> Label3{};
    std::array<platform::VbLabel*, 2> Label1{};
    std::array<platform::VbHScrollBar*, 2> HScroll1{};
    QCheckBox* Check2 = nullptr;
    // Settings, version, ticket preview.
    platform::VbButton* Command4 = nullptr;
    platform::VbButton* Command8 = nullptr;
    platform::VbButton* Check4 = nullptr;
    platform::VbLabel* Label4 = nullptr;
    platform::VbPictureBox* picSeirikenPrev = nullptr;
    QComboBox* Combo1 = nullptr;
    // The preview's pop-up menu, never shown in a menu bar.
    QMenu* MnuHide = nullptr;
    QAction* MnuHideCopy = nullptr;
    QMenu* m_consoleMenu = nullptr;
    // Turns the pages of ticket columns while the row shown has more than one.
    QTimer* m_pageTimer = nullptr;
    int m_page = 0;
    // Set while a ride presses a control, so that the press is not the operator's.
    bool m_ridePress = false;
    // Whether the last "リセット" set its route.
    bool m_resetDone = false;
};
