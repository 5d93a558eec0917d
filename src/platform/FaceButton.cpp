/*
 * Draws a push button in two steps: the style paints the face without text, then the caption is
 * drawn over it with word wrap. The colours live in the widget's palette, which the setters
 * change.
 */
#include "platform/FaceButton.h"

#include "platform/Bgr.h"
#include <QStyleOptionButton>
#include <QStylePainter>

namespace platform {

FaceButton::FaceButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // Inside a dialog, Enter does not press the button merely because it has the focus; a mouse
    // click does not give it the focus either.
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
}

void FaceButton::setFaceColor(uint32_t vbColor) {
    QPalette p = palette();
    p.setColor(QPalette::Button, FromBgr(vbColor));
    setPalette(p);
}

void FaceButton::setCaptionColor(uint32_t vbColor) {
    QPalette p = palette();
    // The disabled group keeps the style's greyed text.
    p.setColor(QPalette::Active, QPalette::ButtonText, FromBgr(vbColor));
    p.setColor(QPalette::Inactive, QPalette::ButtonText, FromBgr(vbColor));
    setPalette(p);
}

void FaceButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Without this the style would draw the caption as well, beneath the wrapped one.
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    QRect r = rect().adjusted(3, 2, -3, -2);
    // The caption moves a pixel right and down with the pressed face.
    if (isDown() || isChecked()) {
        r.translate(1, 1);
    }
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, text());
    } else {
        drawEngraved(p, r, Qt::AlignCenter | Qt::TextWordWrap, text());
    }
}

void FaceButton::drawEngraved(QPainter& p, const QRect& r, int flags, const QString& text) {
    // The white copy goes first, so that the grey one covers it where they overlap.
    p.setPen(Qt::white);
    p.drawText(r.translated(1, 1), flags, text);
    p.setPen(QColor(128, 128, 128));
    p.drawText(r, flags, text);
}

} // namespace platform
