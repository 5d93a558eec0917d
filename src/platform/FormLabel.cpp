/*
 * A word-wrapped label whose colours live in its palette and whose mouse handlers accept each
 * event, turning clicks into signals.
 */
#include "platform/FormLabel.h"

#include "platform/Bgr.h"
#include <QMouseEvent>

namespace platform {

FormLabel::FormLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The default AutoText would render text that looks like markup as rich text.
    setTextFormat(Qt::PlainText);
}

void FormLabel::setForeColor(uint32_t vbColor) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, FromBgr(vbColor));
    p.setColor(QPalette::Disabled, QPalette::WindowText, FromBgr(vbColor));
    setPalette(p);
}

void FormLabel::setBackColor(uint32_t vbColor) {
    QPalette p = palette();
    p.setColor(QPalette::Window, FromBgr(vbColor));
    setPalette(p);
    setAutoFillBackground(true);
}

void FormLabel::setTransparentBack() {
    setAutoFillBackground(false);
}

void FormLabel::setSingleBorder(bool on) {
    setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    setLineWidth(1);
}

void FormLabel::mousePressEvent(QMouseEvent* e) {
    // Accepting the press also brings the matching release here.
    e->accept();
}

void FormLabel::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    // Dragging off the label before letting go cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        emit Click();
    }
}

void FormLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    // A left double click emits Click, DblClick, Click, as its second release also arrives.
    emit DblClick();
}

} // namespace platform
