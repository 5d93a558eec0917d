#include "platform/ControlName.h"

#include <QObject>

namespace platform {

void SetControlName(QObject* control, const QString& name, int index) {
    control->setObjectName(index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index));
}

} // namespace platform
