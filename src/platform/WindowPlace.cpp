#include "platform/WindowPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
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

// The toolkit gives the frame's edges in whole logical pixels, each rounded
// from the window manager's: on a scaled screen the frame may be up to one
// pixel wider and taller than it reads.
QSize FrameSizeBound(const QWidget* window) {
    const QSize s = FrameRect(window).size();
    return window->devicePixelRatio() == 1.0 ? s : s + QSize(1, 1);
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
    // move for the window's inside; on a scaled screen it may still send
    // the inside's place once it is framed. The window manager is told that
    // the place is the frame's.
    if (QWindow* handle = window->windowHandle(); handle) {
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
    PlaceFrame(window, Inside(area, frameTopLeft, FrameSizeBound(window)));
    AgainWhenFramed(window, PlaceKey, [window, area, frameTopLeft] {
        PlaceFrame(window, Inside(area, frameTopLeft, FrameSizeBound(window)));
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

namespace {

// The screen whose `rect(screen)` holds `p`, else the one nearest to it.
template <class Rect>
QScreen* ScreenOf(QPoint p, Rect rect) {
    QScreen* nearest = QGuiApplication::primaryScreen();
    long long best = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const long long d = DistanceSquared(rect(screen), p);
        if (best < 0 || d < best) {
            best = d;
            nearest = screen;
        }
    }
    return nearest;
}

// A screen's own pixels start at its top-left corner, which the toolkit's
// scale keeps where it is.
QRect DeviceGeometry(const QScreen* screen) {
    const QRect g = screen->geometry();
    const double r = screen->devicePixelRatio();
    return {g.topLeft(), QSize(int(std::lround(g.width() * r)), int(std::lround(g.height() * r)))};
}

QPoint Scaled(QPoint p, QPoint origin, double by) {
    const QPoint d = p - origin;
    return origin + QPoint(int(std::lround(d.x() * by)), int(std::lround(d.y() * by)));
}

} // namespace

QPoint StoredPlace(const QWidget* window) {
    const QPoint at = FrameRect(window).topLeft();
    const QScreen* screen = ScreenOf(at, [](const QScreen* s) { return s->geometry(); });
    if (!screen) {
        return at;
    }
    return Scaled(at, screen->geometry().topLeft(), screen->devicePixelRatio());
}

void PlaceAtStored(QWidget* window, QPoint storedPlace) {
    QPoint at = FrameRect(window).topLeft();
    // Unless it is the place the window stands at already, read back before
    // its frame came.
    if (storedPlace != StoredPlace(window)) {
        const QScreen* screen = ScreenOf(storedPlace, DeviceGeometry);
        at = screen ? Scaled(storedPlace, screen->geometry().topLeft(),
                             1.0 / screen->devicePixelRatio())
                    : storedPlace;
    }
    // A window that has grown with the scale past the right or bottom edge
    // of the screen its corner stands on comes wholly onto that screen; one
    // dragged partly off over the left or top edge stays there.
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->availableGeometry();
        if (area.contains(at) && !area.contains(QRect(at, FrameSizeBound(window)))) {
            PlaceInside(window, area, at);
            return;
        }
    }
    PlaceOnScreens(window, at);
}

QPoint ClearSpot(QSize frame, const QRect& area, const QList<QRect>& others, int gap) {
    const int w = frame.width();
    const int h = frame.height();
    QList<QPoint> spots;
    for (const QRect& o : others) {
        spots << QPoint(o.left(), o.top() - gap - h) << QPoint(o.right() + 1 - w, o.top() - gap - h)
              << QPoint(o.left(), o.bottom() + 1 + gap)
              << QPoint(o.right() + 1 - w, o.bottom() + 1 + gap)
              << QPoint(o.left() - gap - w, o.top()) << QPoint(o.left() - gap - w, o.bottom() + 1 - h)
              << QPoint(o.right() + 1 + gap, o.top())
              << QPoint(o.right() + 1 + gap, o.bottom() + 1 - h);
    }
    spots << area.topLeft();
    QPoint best = Inside(area, spots.front(), frame);
    long long least = -1;
    for (const QPoint& spot : spots) {
        const QPoint at = Inside(area, spot, frame);
        const QRect r(at, frame);
        long long covered = 0;
        for (const QRect& o : others) {
            covered += Area(r & o);
        }
        if (covered == 0) {
            return at;
        }
        if (least < 0 || covered < least) {
            least = covered;
            best = at;
        }
    }
    return best;
}

} // namespace platform
