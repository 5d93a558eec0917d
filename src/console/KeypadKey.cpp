#include "console/KeypadKey.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

KeypadKey::KeypadKey(const QString& caption, QWidget* parent) : FaceButton(caption, parent) {}

QRegion KeypadKey::KeyRegion() {
    // Right and bottom edges are exclusive; the 2 x 2 corner ellipse takes one
    // pixel off each corner.
    const QRect r(QPoint(2, 2), QPoint(27, 24));
    QRegion region(r);
    for (const QPoint& c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        region -= QRegion(c.x(), c.y(), 1, 1);
    }
    return region;
}

void KeypadKey::paintEvent(QPaintEvent*) {
    // Draw the key's bevel inside the area the region leaves visible.
    QPainter p(this);
    const QRect r = KeyRegion().boundingRect();
    const bool down = isDown();
    p.fillRect(r, palette().color(QPalette::Button));
    const QColor light(255, 255, 255), shade(128, 128, 128), dark(64, 64, 64);
    p.setPen(down ? dark : light);
    p.drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 1);
    p.setPen(down ? light : dark);
    p.drawLine(r.left() + 1, r.bottom(), r.right() - 1, r.bottom());
    p.drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 1);
    p.setPen(down ? light : shade);
    p.drawLine(r.left() + 2, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    p.drawLine(r.right() - 1, r.top() + 2, r.right() - 1, r.bottom() - 1);
    p.setFont(font());
    const QRect caption = r.translated(down ? 1 : 0, down ? 1 : 0);
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
        p.drawText(caption, Qt::AlignCenter, text());
    } else {
        // Engraved as on every other disabled button of the console.
        drawEngraved(p, caption, Qt::AlignCenter, text());
    }
    // Tab reaches the keys: the one with the focus shows it, as the
    // console's other buttons do.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r.adjusted(3, 3, -3, -3);
        focus.backgroundColor = palette().color(QPalette::Button);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}
