// What a ride by the timetable asks of the console: the route keyed in as the
// operator would before its reset, and whether the console lets its presses
// be made now.

#include "console/ConsoleWindow.h"

bool ConsoleWindow::EnterRideRoute(const QString& route) {
    if (m_clearButton->isChecked() && m_clearButton->isEnabled()) {
        m_clearButton->setChecked(false);
        showCleared(false);
    }
    if (!m_resetButtons[1]->isEnabled()) {
        return false;
    }
    onKeypadKeyClicked(10);
    for (QChar c : route) {
        const int digit = c.digitValue();
        if (digit >= 0 && digit <= 9) {
            onKeypadKeyClicked(digit);
        }
    }
    onKeypadKeyClicked(11);
    onKeypadKeyClicked(1);
    return true;
}

bool ConsoleWindow::RideTapeUsable() const {
    return m_tapeForwardButton->isEnabled();
}

bool ConsoleWindow::RideStepUsable() const {
    return m_stepButtons[1]->isEnabled();
}
