#pragma once
// A stored value that a control does not take, such as a list index beyond
// the end of its list. The settings file's reader finds those of the
// options and the console's switches (settings_file::FromRecords); the
// console's scroll bars throw it from ApplyConsoleState, not from inside a
// slot. Loading the settings shows its number and description, and stops.

#include <QString>

struct RefusedValue {
    int Number = 380;
    QString Description;

    // The common case: a property given a value outside what it accepts.
    static RefusedValue InvalidPropertyValue(const QString& what = QString()) {
        QString text = QStringLiteral("プロパティの値が不正です。");
        if (!what.isEmpty()) {
            text += QStringLiteral("（") + what + QStringLiteral("）");
        }
        return RefusedValue{380, text};
    }
};
