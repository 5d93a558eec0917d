#pragma once
// Acts on the next modal dialog once it is open, as an operator would.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace reslib_test {

// Runs act on the active modal widget as soon as there is one. A dialog that
// act leaves open is rejected, so that a failed expectation cannot hang the
// test.
inline void WhenModal(std::function<void(QWidget*)> act, int triesLeft = 300) {
    QTimer::singleShot(triesLeft == 300 ? 0 : 10, [act = std::move(act), triesLeft]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (triesLeft > 0)
                WhenModal(std::move(act), triesLeft - 1);
            else
                ADD_FAILURE() << "no modal dialog opened";
            return;
        }
        act(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) {
            ADD_FAILURE() << "dialog " << dialog->objectName().toStdString() << " left open";
            dialog->reject();
        }
    });
}

template <class T> T* Child(QWidget* parent, const char* name) {
    return parent->findChild<T*>(QLatin1String(name));
}
template <class T> T* Child(QWidget* parent, QLatin1StringView name) {
    return parent->findChild<T*>(QString(name));
}

} // namespace reslib_test
