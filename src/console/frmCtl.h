#pragma once
// The operator's console ("集中操作盤"): route entry and reset, stepping,
// display clear, backlight, the announcement tape and the ticket preview.

#include "console/KeypadKey.h"
#include "fare/FareEngine.h"
#include "platform/VbWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class Form1;
class frmOption;

class frmCtl : public QWidget {
    Q_OBJECT
public:
    frmCtl(Form1& panel, frmOption& options, QWidget* parent = nullptr);
    ~frmCtl() override;

    FareEngine& Fare() { return *m_fare; }

    // Public operations of the console.
    void DispData(int16_t n) { m_fare->DispData(n); }
    void Option4_Click(int index);
    // The tape frame's caption and state once the tape module knows whether
    // announcements can be spoken.
    void SetTapeAvailable(bool available);

    // Asked on every request to close the console; returning true keeps it open.
    std::function<bool()> QueryUnload;

    // Route entry by digit lists.
    std::array<platform::VbFrame*, 2> Frame1{};
    platform::VbLabel* Label5 = nullptr;
    platform::VbLabel* Label6 = nullptr;
    platform::VbLabel* Label7 = nullptr;
    std::array<platform::VbListBox*, 5> List2{};
    std::array<platform::VbListBox*, 3> List3{};
    QWidget* Picture1 = nullptr;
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
    std::array<QScrollBar*, 2> HScroll1{};
    QCheckBox* Check2 = nullptr;
    // Settings, version, ticket preview.
    platform::VbButton* Command4 = nullptr;
    platform::VbButton* Command8 = nullptr;
    platform::VbButton* Check4 = nullptr;
    platform::VbLabel* Label4 = nullptr;
    platform::VbPictureBox* picSeirikenPrev = nullptr;
    QComboBox* Combo1 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildListFrame();
    void buildKeypadFrame();
    void buildDriveControls();
    void buildTape();
    void buildBacklight();
    void buildScrollFrame();
    void buildPreview();

    Form1& m_panel;
    frmOption& m_options;
    QButtonGroup m_backlight;
    std::unique_ptr<FareEngine> m_fare;
};
