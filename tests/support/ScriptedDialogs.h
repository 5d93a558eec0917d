#pragma once
// Answers the companion library's dialogs for a test.

#include "reslib/ZelkRes.h"

#include <array>
#include <functional>
#include <optional>

namespace testing_support {

class ScriptedDialogs : public ZelkRes::DialogService {
public:
    ScriptedDialogs() { ZelkRes::InstallDialogService(this); }
    ~ScriptedDialogs() override { ZelkRes::InstallDialogService(nullptr); }

    // The format dialog: ZeroMode, Shift and FillZero to confirm, or
    // nothing to cancel (result 2).
    std::optional<std::array<int16_t, 3>> format;
    // Runs while the format dialog is "open".
    std::function<void()> whileFormatOpen;
    int formatCalls = 0;
    int16_t seenKeta = 0;
    std::array<int16_t, 3> seenFormat{};

    int formatDigit(QWidget*, int16_t keta, int16_t& zeroMode, int16_t& shift,
                    int16_t& fillZero) override {
        ++formatCalls;
        seenKeta = keta;
        seenFormat = {zeroMode, shift, fillZero};
        if (whileFormatOpen)
            whileFormatOpen();
        if (!format)
            return 2;
        zeroMode = (*format)[0];
        shift = (*format)[1];
        fillZero = (*format)[2];
        return 1;
    }
    void showText(QWidget*, int, const QString&) override {}
    int pickDate(QWidget*, ZelkRes::SystemTimeRecord&) override { return 0; }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString chooseFolder(QWidget*, const QString&) override { return {}; }
    int chooseColor(QWidget*, uint32_t&, ZelkRes::CustomColorTable&) override { return 0; }
};

} // namespace testing_support
