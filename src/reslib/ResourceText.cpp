#include "reslib/ResourceText.h"

#include "platform/Cp932.h"

#include <QSysInfo>

namespace reslib {

int LenB_ASCII(const QString& text) {
    return platform::cp932::byteLength(text);
}

QString MidB_ASCII(const QString& text, int start, int count) {
    return platform::cp932::midBytes(text, start, count);
}

QString GetOsInfo() {
    // The tape is switched off for the exact text "Windows Vista"; the names
    // that the toolkit gives on the systems we build for never equal it.
    return QSysInfo::prettyProductName();
}

} // namespace reslib
