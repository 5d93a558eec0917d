/*
 * A text label coloured through its palette that turns mouse input into Click and DblClick
 * signals. Its mouse handlers accept their events, so these do not pass on to the parent widget.
 */
#include "platform/VbLabel.h"

#include "platform/VbColor.h"
#include <QMouseEvent>

namespace platform {

VbLabel::VbLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

void VbLabel::setForeColor(uint32_t vbColor) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, FromVbColor(vbColor));
    p.setColor(QPalette::Disabled, QPalette::WindowText, FromVbColor(vbColor));
    setPalette(p);
}

void VbLabel::setBackColor(uint32_t vbColor) {
    QPalette p = palette();
    p.setColor(QPalette::Window, FromVbColor(vbColor));
    setPalette(p);
    // A label does not paint its Window colour by itself; setTransparentBack() turns this off
    // again.
    setAutoFillBackground(true);
}

void VbLabel::setTransparentBack() {
    setAutoFillBackground(false);
}

void VbLabel::setSingleBorder(bool on) {
    setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    setLineWidth(1);
}

void VbLabel::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

void VbLabel::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    // The release comes here even when the pointer has left the label, so a press dragged outside
    // is dropped.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        emit Click();
    }
}

void VbLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    emit DblClick();
}

} // namespace platform
