/*
 * Gives controls their object names, adding a non-negative index in brackets, so Name with 3
 * becomes Name(3).
 */
#include "platform/ControlName.h"

#include <QObject>

namespace platform {

void SetControlName(QObject* control, const QString& name, int index) {
    control->setObjectName(index < 0 ? name : ControlName(name, index));
}

QString ControlName(const QString& name, int index) {
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}

} // namespace platform
