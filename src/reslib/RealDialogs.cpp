#include "reslib/RealDialogs.h"

// Placeholder: every dialog answers as if cancelled until the real ones land.
namespace ZelkRes {

int RealDialogs::formatDigit(QWidget*, int16_t, int16_t&, int16_t&, int16_t&) {
    return 0;
}
void RealDialogs::showText(QWidget*, int, const QString&) {}
int RealDialogs::pickDate(QWidget*, SystemTimeRecord&) {
    return 0;
}
QString RealDialogs::openFile(QWidget*, const QString&, const QString&, const QString&) {
    return {};
}
QString RealDialogs::chooseFolder(QWidget*, const QString&) {
    return {};
}
int RealDialogs::chooseColor(QWidget*, uint32_t&, CustomColorTable&) {
    return 0;
}

} // namespace ZelkRes
