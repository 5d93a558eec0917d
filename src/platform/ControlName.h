#pragma once

#include <QString>

class QObject;

namespace platform {

// Names a control as its window's design names it: "Name", or "Name(i)" for
// element i of a control array, so that it can be found by name.
void SetControlName(QObject* control, const QString& name, int index = -1);
// The name of element index of the control array name.
QString ControlName(const QString& name, int index);

} // namespace platform
