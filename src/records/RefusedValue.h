#pragma once
// A stored value that a control does not take, such as a list index beyond
// the end of its list. The apply operations that copy loaded settings into
// the controls (SetOptionInfo, ApplyConsoleState) throw it from their own body,
// not from inside a slot; loading the settings catches it, shows its number
// and description, and stops there.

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
