#pragma once
// The panel window: the face of the fare display with its 24 fare digits,
// ticket-number labels, stop-name strip and clock.

#include "panel/PanelState.h"
#include "panel/Q_Degit.h"
#include "platform/VbWidgets.h"
#include "stopname/ChimeiCtl_DX.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);

    // Element 0 of the digit and label arrays is hidden; the fares count from 1.
    std::array<Q_Degit*, 25> Degit{};
    std::array<Q_Degit*, 2> TimeDegit{};
    std::array<platform::VbLabel*, 25> lblSeiriNum{};
    ChimeiCtl_DX* ChimeiCtl = nullptr;
    QTimer Timer1;
    // Picture holders for the three backlight states; never shown.
    std::array<QPixmap, 3> imgRes;

    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);

    // The window's position, copied out for saving and applied after loading.
    void GetFormInfo(PanelState& state) const;
    void SetFormInfo(const PanelState& state);

    // The window that is locked while a digit's format dialog is open.
    void setConsoleWindow(QWidget* console) { m_console = console; }

    // Double-click on fare digit n: its format dialog, then the same format
    // on all 24 digits when confirmed.
    void Degit_DblClick(int n);
    // One tick of the clock.
    void Timer1_Timer();

signals:
    // Closing the panel is a request to close the program, which the console decides.
    void closeRequested();
    // A press on the background hands the window to the window system to move.
    void dragStarted();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QPixmap m_picture;
    QWidget* m_console = nullptr;
};
