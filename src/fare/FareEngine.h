#pragma once
// Route setting and reset, and the operations that put a stop on the panel.
// The engine owns the fare table and the route setting; it drives the panel
// and the console controls that it is given.

#include "fare/FareTable.h"
#include "platform/VbWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QString>
#include <array>
#include <cstdint>

class Form1;
class frmOption;

// The console controls that route setting and stepping read and drive.
struct FareControls {
    std::array<platform::VbFrame*, 2> Frame1{};
    // Keypad display: route field, "-", section field.
    std::array<platform::VbLabel*, 3> Label2{};
    std::array<platform::VbListBox*, 5> List2{};
    std::array<platform::VbListBox*, 3> List3{};
    // "データ戻し", "データ送り" and "表示消去".
    std::array<QPushButton*, 2> Command2{};
    QPushButton* Check1 = nullptr;
    // "深夜料金".
    QCheckBox* Check2 = nullptr;
    // What the display clear locks besides the entry frames and step buttons.
    platform::VbFrame* grpQ_Tape = nullptr;
    platform::VbFrame* Frame6 = nullptr;
    // Ticket preview and the company chosen for it.
    platform::VbPictureBox* picSeirikenPrev = nullptr;
    QComboBox* Combo1 = nullptr;
};

class FareEngine {
public:
    enum class KeypadTarget { Route, Section };

    FareEngine(Form1& panel, frmOption& options, const FareControls& controls);

    // Double-click of entry frame i: brings the other frame forward.
    void Frame1_DblClick(int i);
    // Keypad key k: 0-9 type a digit, 10 selects the route field, 11 the section field.
    void CommandButton1_Click(int k);
    void List2_Click(int i);
    void List3_Click(int i);
    // "リセット" of the digit-list frame (0) or the keypad frame (1).
    void Command1_Click(int i);

    // Puts row n of the table on the panel.
    void DispData(int16_t n);
    // "データ戻し" (0) and "データ送り" (1): one row back or forward.
    void Command2_Click(int k);
    // "表示消去" pressed in blanks the panel and locks the console; released,
    // it shows the current row again.
    void Check1_Click();

    FareData Data;
    // The route as entered at the last reset, leading zeros kept.
    QString CurrentRoute;
    // The starting section of the last reset, 1 to 300.
    int16_t CurrentSection = 0;
    // Date of the last successful reset, for the ticket preview.
    QString RouteSetDate;
    KeypadTarget KeypadField = KeypadTarget::Section;
    // 0: keypad frame in front, 1: digit-list frame in front.
    int16_t EntryMode = 0;

private:
    void showRouteSelection();

    Form1& m_panel;
    frmOption& m_options;
    FareControls m_ui;
};
