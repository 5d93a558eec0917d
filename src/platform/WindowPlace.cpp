#include "platform/WindowPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace platform {
namespace {

const char* const PlaceKey = "kobrela-place-when-framed";

bool Framed(const QWidget* window) {
    return window->frameGeometry() != window->geometry();
}

// Waits on the window's moves and resizes for the frame to appear.
class FramedWatch final : public QObject {
public:
    FramedWatch(QWidget* window, const char* key, std::function<void()> then)
        : QObject(window), m_window(window), m_then(std::move(then)) {
        setObjectName(QLatin1String(key));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The frame may come with a move of the window or without one; it
        // is known at the latest when the window first paints, and a window
        // that paints without one gets none.
        const QEvent::Type t = e->type();
        if (watched != m_window || !m_then ||
            (t != QEvent::Move && t != QEvent::Resize && t != QEvent::Show && t != QEvent::Paint)) {
            return false;
        }
        const bool framed = Framed(m_window);
        if (framed || t == QEvent::Paint) {
            m_window->removeEventFilter(this);
            const std::function<void()> then = std::exchange(m_then, nullptr);
            // No longer found by its key: what it runs may wait anew.
            setObjectName(QString());
            deleteLater();
            if (framed) {
                then();
            }
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_then;
};

void CancelWhenFramed(QWidget* window, const char* key) {
    for (FramedWatch* w :
         window->findChildren<FramedWatch*>(QLatin1String(key), Qt::FindDirectChildrenOnly)) {
        window->removeEventFilter(w);
        delete w;
    }
}

QPoint Inside(const QRect& area, QPoint at, QSize size) {
    const int x = std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height()));
    return {x, y};
}

long long Area(const QRect& r) {
    return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height();
}

long long DistanceSquared(const QRect& r, QPoint p) {
    const long long dx = p.x() < r.left()    ? r.left() - p.x()
                         : p.x() > r.right() ? p.x() - r.right()
                                             : 0;
    const long long dy = p.y() < r.top()      ? r.top() - p.y()
                         : p.y() > r.bottom() ? p.y() - r.bottom()
                                              : 0;
    return dx * dx + dy * dy;
}

} // namespace

QRect FrameRect(const QWidget* window) {
    return window->frameGeometry();
}

void AgainWhenFramed(QWidget* window, const char* key, std::function<void()> then) {
    CancelWhenFramed(window, key);
    if (!Framed(window) && !(window->windowFlags() & Qt::FramelessWindowHint)) {
        new FramedWatch(window, key, std::move(then));
    }
}

void PlaceFrame(QWidget* window, QPoint frameTopLeft) {
    window->move(frameTopLeft);
    // Until the window manager has framed the window, the toolkit takes a
    // move for the window's inside; the window manager is told that the
    // place is the frame's.
    if (QWindow* handle = window->windowHandle(); handle && !Framed(window)) {
        handle->setFramePosition(frameTopLeft);
    }
}

void SetFrameWidth(QWidget* window, int width) {
    const bool framed = Framed(window);
    window->setFixedWidth(width - (FrameRect(window).width() - window->width()));
    // A resize tells the window manager the place of the window's inside:
    // until it has framed the window, the place is made the frame's again.
    if (!framed) {
        PlaceFrame(window, window->pos());
    }
}

void PlaceInside(QWidget* window, QRect area, QPoint frameTopLeft) {
    CancelWhenFramed(window, PlaceKey);
    PlaceFrame(window, Inside(area, frameTopLeft, FrameRect(window).size()));
    AgainWhenFramed(window, PlaceKey, [window, area, frameTopLeft] {
        PlaceFrame(window, Inside(area, frameTopLeft, FrameRect(window).size()));
    });
}

bool MostlyOffScreens(const QRect& frame) {
    const long long whole = Area(frame);
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (2 * Area(frame & screen->availableGeometry()) >= whole) {
            return false;
        }
    }
    return !QGuiApplication::screens().isEmpty();
}

QRect NearestAvailableArea(const QRect& frame) {
    QRect nearest;
    long long best = -1;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        const long long d = DistanceSquared(area, frame.center());
        if (best < 0 || d < best) {
            best = d;
            nearest = area;
        }
    }
    return nearest;
}

void PlaceOnScreens(QWidget* window, QPoint frameTopLeft) {
    const QRect frame(frameTopLeft, FrameRect(window).size());
    if (MostlyOffScreens(frame)) {
        PlaceInside(window, NearestAvailableArea(frame), frameTopLeft);
    } else if (frameTopLeft != FrameRect(window).topLeft()) {
        // A place given now outlasts one that waited for the frame. The
        // place the window stands at already (read back before its frame
        // came) gives none: the waiting one still fits the frame in.
        CancelWhenFramed(window, PlaceKey);
        PlaceFrame(window, frameTopLeft);
    }
}

} // namespace platform
