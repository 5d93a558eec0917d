#pragma once
// The operator's console ("集中操作盤"): route entry and reset, stepping,
// display clear, backlight, the announcement tape and the ticket preview.
// Its presses go to the display controller as intents; the console gives the
// controller its sound, tape, clock and preview, and shows the controller's
// state in which controls it enables.

#include "console/KeypadKey.h"
#include "display/DisplayController.h"
#include "fare/FareEngine.h"
#include "platform/Clock.h"
#include "platform/CommitScrollBar.h"
#include "platform/DigitList.h"
#include "platform/EtchedFrame.h"
#include "platform/FaceButton.h"
#include "platform/FormLabel.h"
#include "platform/PictureBox.h"


#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class ConsoleKeys;
class FareDisplayWindow;
class OptionsDialog;

class ConsoleWindow : public QWidget, private display::ControllerServices {
    Q_OBJECT
public:
    ConsoleWindow(FareDisplayWindow& panel, OptionsDialog& options, QWidget* parent = nullptr);
    ~ConsoleWindow() override;

    // The fare rules' state: the table, the row shown and the route setting.
    const fare::FareEngine& Fare() const { return m_controller.fare(); }
    // What the console's presses drive.
    display::DisplayController& Controller() { return m_controller; }

    // Route entry and reset.
    // Double-click of entry frame i: brings the other frame forward.
    void onEntryFrameDoubleClicked(int i);
    // Keypad key k: 0-9 type a digit, 10 selects the route field, 11 the section field.
    void onKeypadKeyClicked(int k);
    void onRouteListClicked(int i);
    void onSectionListClicked(int i);
    // "リセット" of the digit-list frame (0) or the keypad frame (1).
    void onResetClicked(int i);
    // 0: keypad frame in front, 1: digit-list frame in front.
    int16_t EntryMode() const { return m_entryMode; }

    // Shows row n (1-based) of a route that is not set, as the stop would
    // show were that route set at section 1: a look at a route being edited.
    // The route set stays in force, and the next step, reset or change of
    // the display options shows it again. False, showing nothing, while the
    // display is cleared.
    bool ShowUnsetRoute(const QString& route, const std::vector<FareRow>& rows, int16_t n);
    // "データ戻し" (0) and "データ送り" (1): one row back or forward.
    void onStepClicked(int k);
    // "表示消去" pressed in blanks the panel and locks the console; released,
    // it shows the current row again.
    void onClearToggled();

    // The tape's "戻し" and "送り": the tape moves, then the fare display steps
    // when the entry reached asks for it.
    void onTapeBackClicked();
    void onTapeForwardClicked();

    // "設定...": the options dialog, shown modally while the panel and the
    // console are disabled; the strip is redrawn after it closes.
    void onOptionsClicked();
    // Decodes ahead the sound files the options name now.
    void PrepareSounds();

    // Switches the panel to backlight state index (0 OFF, 1 ON1, 2 ON2):
    // its picture and the ticket-number labels' colour.
    void onBacklightChosen(int index);
    int BacklightIndex() const;
    // The ticket preview picture's size in pixels, as a ticket plug-in asks.
    void SetPreviewSize(int width, int height);
    // The company names the ticket preview offers, none of them chosen.
    void SetCompanies(const QStringList& names);

    // The options in force, as the application gives them; the console
    // reads them at the moment of use.
    const settings::Options& Options() const { return m_settings; }
    void TakeOptions(const settings::Options& options);

    // A committed change of the scroll-speed (0) or scroll-interval (1) bar:
    // its value label, then both values to the strip.
    void onScrollBarChanged(int i);
    // ">>" / "<<": opens or closes the ticket preview pane.
    void onPreviewToggled();
    // "ﾊﾞｰｼﾞｮﾝ": the version box, with the panel locked while it is open.
    void onVersionClicked();
    // The version box's five lines.
    static QString VersionText();
    // A right press on the preview offers its copy menu.
    void onPreviewMousePressed(Qt::MouseButton button, QPoint at);
    // Puts the preview's picture on the clipboard.
    void onCopyPreviewClicked();

    // The console's state, copied out for saving and applied after loading as
    // if the operator had set each control.
    settings::ConsoleState State() const;
    // `complete` false: a switch of the file was refused, and the entry
    // frame in front stays where it is.
    void ApplyConsoleState(const settings::ConsoleState& state, bool complete = true);
    // The tape frame's caption and state once the tape module knows whether
    // announcements can be spoken; while they cannot, its tool tip says what
    // part of the synthesiser to install or fetch, when that is the cause.
    void SetTapeAvailable(bool available, const QString& missingPart = QString());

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
    // A route just set whose fares the digits cannot show, or whose tickets
    // pass 24 with no pages, asks once whether to switch to four digits and
    // pages; a "no" is kept for the route.
    void OfferLongRouteDisplay();
    // The next page of ticket columns (fares and labels only), as the page
    // timer turns it while the row shown has more than one.
    void NextFarePage();
    // Whether the pages turn now, and every how many milliseconds.
    bool PagesTurning() const { return m_pageTimer.isActive(); }
    int PageTurnMs() const { return m_pageTurnMs; }
    // The console's keys; other parts add theirs here.
    ConsoleKeys& Keys() { return *m_keys; }

    // Asked on every request to close the console; returning true keeps it open.
    std::function<bool()> QueryUnload;

    // A ride by the timetable presses through the controller, but only what
    // the console would let the operator press. Before its reset: a display
    // clear released, the route and section 1 keyed in on the keypad; false
    // when the keypad's "リセット" cannot be pressed now.
    bool EnterRideRoute(const QString& route);
    // Whether the tape's "送り" can be pressed now.
    bool RideTapeUsable() const;
    // Whether "データ送り" can be pressed now.
    bool RideStepUsable() const;

signals:
    // The operator stepped, reset or moved the tape on the console.
    void DrivenByHand();
    // The options dialog was closed with these options.
    void optionsChosen(const settings::Options& options);
    // The display options were applied (the style among them).
    void displayOptionsApplied();

protected:
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // Shift+F10 opens the pop-up menu, as the Menu key does.
    void keyPressEvent(QKeyEvent* e) override;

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
    // Runs an operator's press after what waits (a synchronous chime, the
    // reset's pause), in the order pressed.
    void operate(std::function<void()> op);
    void showCleared(bool on);
    // What the controller shows of its state on the console.
    void connectController();
    void onRowShown(int pageCount);

    // The controller's services (ConsoleWindowServices.cpp).
    void play(const QString& file, display::Channel channel, bool sync,
              std::function<void()> then) override;
    bool loadTape(const QString& broadcastFolder, const QString& route,
                  const QString& fareFolder) override;
    void tapeForward(const settings::PreBroadcastSound& chimes,
                     std::function<void()> then) override;
    void tapeBack(const settings::PreBroadcastSound& chimes, std::function<void()> then) override;
    bool tapeAsksForStep() const override;
    void showMessage(const QString& text) override;
    void after(int ms, std::function<void()> then) override;
    QDateTime now() const override;
    void beforeDisplay() override;
    bool lateNight() const override;
    int company() const override;
    QString tapeWelcome() const override;
    QString companyName() const override;
    fare::TicketView ticketView() const override;
    void drawTicket(const std::optional<fare::TicketRequest>& ticket) override;
    // Puts the entry field mark under the keypad's target field.
    void showEntryField();

    FareDisplayWindow& m_panel;
    OptionsDialog& m_options;
    ConsoleKeys* m_keys = nullptr;
    settings::Options m_settings;
    // The controller's timer: the reset's pause.
    platform::Timer m_after;
    display::DisplayController m_controller;
    fare::KeypadEntry m_keypad;
    int16_t m_entryMode = 0;
    bool m_tapeAvailable = false;
    QButtonGroup m_backlight;

    // Route entry by digit lists.
    std::array<platform::EtchedFrame*, 2> m_entryFrames{};
    platform::FormLabel* m_listTitle = nullptr;
    platform::FormLabel* m_routeCaption = nullptr;
    platform::FormLabel* m_sectionCaption = nullptr;
    std::array<platform::DigitList*, 5> m_routeLists{};
    std::array<platform::DigitList*, 3> m_sectionLists{};
    platform::PictureBox* m_listDivider = nullptr;
    std::array<platform::FaceButton*, 2> m_resetButtons{};
    // Route entry by keypad.
    platform::FormLabel* m_keypadTitle = nullptr;
    std::array<platform::FormLabel*, 3> m_keypadFields{};
    // A bar under the field the digit keys type into.
    QWidget* m_entryFieldMark = nullptr;
    std::array<KeypadKey*, 12> m_keypadKeys{};
    // Stepping and display clear.
    platform::FaceButton* m_clearButton = nullptr;
    std::array<platform::FaceButton*, 2> m_stepButtons{};
    // Announcement tape.
    platform::EtchedFrame* m_tapeFrame = nullptr;
    platform::FaceButton* m_tapeBackButton = nullptr;
    platform::FaceButton* m_tapeForwardButton = nullptr;
    platform::FaceButton* m_tapeStopButton = nullptr;
    platform::FaceButton* m_tapeAdjustButton = nullptr;
    // Backlight.
    platform::EtchedFrame* m_backlightFrame = nullptr;
    std::array<platform::FaceButton*, 3> m_backlightButtons{};
    // Scroll speed and interval, late-night fares.
    platform::EtchedFrame* m_scrollFrame = nullptr;
    std::array<platform::FormLabel*, 2> m_scrollCaptions{};
    std::array<platform::FormLabel*, 2> m_scrollValues{};
    std::array<platform::CommitScrollBar*, 2> m_scrollBars{};
    QCheckBox* m_lateNightCheck = nullptr;
    // Settings, version, ticket preview.
    platform::FaceButton* m_optionsButton = nullptr;
    platform::FaceButton* m_versionButton = nullptr;
    platform::FaceButton* m_previewToggle = nullptr;
    platform::FormLabel* m_previewCaption = nullptr;
    platform::PictureBox* m_ticketPreview = nullptr;
    QComboBox* m_companyList = nullptr;
    // The preview's pop-up menu, never shown in a menu bar.
    QMenu* m_previewMenu = nullptr;
    QAction* m_copyPreviewAction = nullptr;
    QMenu* m_consoleMenu = nullptr;
    // Turns the pages of ticket columns while the row shown has more than one,
    // on the program's clock, so that a recorded ride turns them in its time.
    platform::Timer m_pageTimer;
    int m_pageTurnMs = 0;
    void turnPagesLater();
};
