#include "reslib/ZelkRes.h"

#include "platform/Cp932.h"

#include <QSysInfo>

namespace ZelkRes {

int LenB_ASCII(const QString& text) {
    return platform::cp932::byteLength(text);
}

QString MidB_ASCII(const QString& text, int start, int count) {
    return platform::cp932::midBytes(text, start, count);
}

QString GetOsInfo() {
    return QSysInfo::prettyProductName();
}

} // namespace ZelkRes
