#pragma once
// Answers the companion library's dialogs for a test.

#include "dialogs/Dialogs.h"

#include <array>
#include <functional>
#include <optional>

namespace testing_support {

class ScriptedDialogs : public dialogs::DialogService {
public:
    ScriptedDialogs() { dialogs::InstallDialogService(this); }
    ~ScriptedDialogs() override { dialogs::InstallDialogService(nullptr); }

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

    // The date picker: year, month and day to confirm, or nothing to cancel.
    std::optional<std::array<int16_t, 3>> date;
    std::optional<dialogs::SystemTimeRecord> seenDate;
    int pickDate(QWidget*, dialogs::SystemTimeRecord& record) override {
        seenDate = record;
        if (!date)
            return 0;
        record.Year = (*date)[0];
        record.Month = (*date)[1];
        record.Day = (*date)[2];
        return 1;
    }

    // The open-file dialog's answer (empty: cancelled) and what it was asked.
    QString file;
    QString seenFilter, seenTitle;
    int fileCalls = 0;
    QString openFile(QWidget*, const QString& qtFilter, const QString&,
                     const QString& title) override {
        ++fileCalls;
        seenFilter = qtFilter;
        seenTitle = title;
        return file;
    }

    // The save dialog's answer (empty: cancelled) and what it was offered.
    QString saveAs;
    QString seenSaveFilter;
    QString seenSaveName;
    int saveCalls = 0;
    QString saveFile(QWidget*, const QString& qtFilter, const QString& initialName,
                     const QString&) override {
        ++saveCalls;
        seenSaveFilter = qtFilter;
        seenSaveName = initialName;
        return saveAs;
    }

    // The folder dialog's answer (empty: cancelled) and its prompt.
    QString folder;
    QString seenPrompt;
    QString chooseFolder(QWidget*, const QString& prompt) override {
        seenPrompt = prompt;
        return folder;
    }

    // The colour dialog: the colour to confirm, or nothing to cancel; it may
    // also change the custom table, as the operator can.
    std::optional<uint32_t> color;
    std::function<void(dialogs::CustomColorTable&)> editCustom;
    std::optional<uint32_t> seenColor;
    int chooseColor(QWidget*, uint32_t& c, dialogs::CustomColorTable& custom) override {
        seenColor = c;
        if (editCustom)
            editCustom(custom);
        if (!color)
            return 0;
        c = *color;
        return 1;
    }
};

} // namespace testing_support
