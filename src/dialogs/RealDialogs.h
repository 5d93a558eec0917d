/*
 * Declares a DialogService without data of its own: callers use it through that interface, edited
 * values come back through reference parameters, and chosen files or folders as the returned
 * string.
 */
#pragma once
// The companion library's dialogs on Qt widgets.

#include "dialogs/Dialogs.h"

namespace dialogs {

class RealDialogs : public DialogService {
public:
    // keta comes by value, so a caller can see changes only in zeroMode, shift and fillZero.
    int formatDigit(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                    int16_t& fillZero) override;
    void showText(QWidget* owner, int mode, const QString& text) override;
    int pickDate(QWidget* owner, SystemTimeRecord& date) override;
    QString openFile(QWidget* owner, const QString& qtFilter, const QString& initialName,
                     const QString& title) override;
    QString saveFile(QWidget* owner, const QString& qtFilter, const QString& initialName,
                     const QString& title) override;
    QString chooseFolder(QWidget* owner, const QString& prompt) override;
    int chooseColor(QWidget* owner, uint32_t& color, CustomColorTable& custom) override;
};

} // namespace dialogs
