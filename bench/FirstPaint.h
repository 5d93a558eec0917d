#pragma once
// For the start-up benchmark's children: once every watched window has had
// its first paint, prints the moment on the steady clock, which the launcher
// shares, and ends the process at once (the launcher only wants the moment).

#include <QEvent>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

class FirstPaintReporter final : public QObject {
public:
    void watch(QWidget* window) {
        m_waiting.insert(window);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && m_waiting.remove(watched) && m_waiting.isEmpty()) {
            // The moment is taken when the paint is done and flushed to the
            // window system, not when it begins.
            QTimer::singleShot(0, [this] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("painted %lld\n",
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QSet<QObject*> m_waiting;
};
