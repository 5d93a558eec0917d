#pragma once
// Finds a window's control by its name, as the window's design names it
// ("stepForwardButton", "clearButton"), and fails the test when there is none.

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace testing_support {

template <class T = QWidget> T* Ctl(const QObject& window, const QString& name) {
    T* control = window.findChild<T*>(name);
    if (!control) {
        ADD_FAILURE() << "no control named " << name.toStdString();
    }
    return control;
}

} // namespace testing_support
