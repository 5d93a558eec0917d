#pragma once
// Counts a signal's emissions and keeps the int argument of the last one.

#include <QObject>

struct SignalCount {
    template <class Sender, class... Args>
    SignalCount(Sender* sender, void (Sender::*signal)(Args...)) {
        QObject::connect(sender, signal, sender, [this](Args... args) {
            ++count;
            if constexpr (sizeof...(Args) == 1) {
                last = int(args...);
            }
        });
    }
    int count = 0;
    int last = -1;
};
