// The console as a ride by the timetable drives it: through its own buttons,
// which do nothing while the console has them disabled.

#include "console/frmCtl.h"

#include <QScopedValueRollback>

void frmCtl::noteHandPress() {
    if (!m_ridePress) {
        emit DrivenByHand();
    }
}

bool frmCtl::RideReset(const QString& route) {
    const QScopedValueRollback pressing(m_ridePress, true);
    if (Check1->isChecked()) {
        Check1->click();
    }
    CommandButton1[10]->click();
    for (QChar c : route) {
        const int digit = c.digitValue();
        if (digit >= 0 && digit <= 9) {
            CommandButton1[size_t(digit)]->click();
        }
    }
    CommandButton1[11]->click();
    CommandButton1[1]->click();
    m_resetDone = false;
    Command1[1]->click();
    return m_resetDone;
}

bool frmCtl::RideTapeUsable() const {
    return cmdTapeNext->isEnabled();
}

void frmCtl::RidePressTapeNext() {
    const QScopedValueRollback pressing(m_ridePress, true);
    cmdTapeNext->click();
}

void frmCtl::RidePressDataNext() {
    const QScopedValueRollback pressing(m_ridePress, true);
    Command2[1]->click();
}
