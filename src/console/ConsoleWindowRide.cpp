// The console as a ride by the timetable drives it: through its own buttons,
// which do nothing while the console has them disabled.

#include "console/ConsoleWindow.h"

#include <QScopedValueRollback>

void ConsoleWindow::noteHandPress() {
    if (!m_ridePress) {
        emit DrivenByHand();
    }
}

bool ConsoleWindow::RideReset(const QString& route) {
    const QScopedValueRollback pressing(m_ridePress, true);
    if (m_clearButton->isChecked()) {
        m_clearButton->click();
    }
    m_keypadKeys[10]->click();
    for (QChar c : route) {
        const int digit = c.digitValue();
        if (digit >= 0 && digit <= 9) {
            m_keypadKeys[size_t(digit)]->click();
        }
    }
    m_keypadKeys[11]->click();
    m_keypadKeys[1]->click();
    m_resetDone = false;
    m_resetButtons[1]->click();
    return m_resetDone;
}

bool ConsoleWindow::RideTapeUsable() const {
    return m_tapeForwardButton->isEnabled();
}

bool ConsoleWindow::RideStepUsable() const {
    return m_stepButtons[1]->isEnabled();
}

void ConsoleWindow::CancelRidePresses() {
    *m_rideWanted = false;
    m_rideWanted = std::make_shared<bool>(true);
}

void ConsoleWindow::RidePressTapeForward() {
    const QScopedValueRollback pressing(m_ridePress, true);
    m_tapeForwardButton->click();
}

void ConsoleWindow::RidePressDataNext() {
    const QScopedValueRollback pressing(m_ridePress, true);
    m_stepButtons[1]->click();
}
