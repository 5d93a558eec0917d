/*
 * Paints a frame whose top line is broken by its caption, and reports double clicks. The setters
 * store a caption or colour and cause a repaint; paintEvent works everything out again from the
 * stored values, the font and the palette.
 */
#include "platform/EtchedFrame.h"

#include "platform/Bgr.h"
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

EtchedFrame::EtchedFrame(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {
    // The background is filled in the palette's Window colour before paintEvent, which draws only
    // the lines and the caption.
    setAutoFillBackground(true);
}

void EtchedFrame::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void EtchedFrame::setBackColor(uint32_t vbColor) {
    QPalette p = palette();
    p.setColor(QPalette::Window, FromBgr(vbColor));
    setPalette(p);
}

void EtchedFrame::setCaptionColor(uint32_t vbColor) {
    m_captionColor = FromBgr(vbColor);
    update();
}

void EtchedFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm(font());
    // The top line runs through the middle of the caption: a font 16 pixels high puts it at 8.
    const int top = m_caption.isEmpty() ? 0 : fm.height() / 2;
    const QRect box(0, top, width() - 1, height() - top - 1);
    // Etched line: dark outline with a light one offset by a pixel.
    p.setPen(QColor(128, 128, 128));
    // drawRect covers one pixel more than the rectangle's width. At a width of 100 the dark
    // outline spans 0 to 98 and the light one 1 to 99, the last column.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setPen(QColor(255, 255, 255));
    p.drawRect(box.adjusted(1, 1, 0, 0));
    if (!m_caption.isEmpty()) {
        const int x = 6;
        const QRect textRect(x, 0, fm.horizontalAdvance(m_caption) + 4, fm.height());
        // Blots out the line behind the caption, so it must come after the outlines and before the
        // text.
        p.fillRect(textRect, palette().color(QPalette::Window));
        if (isEnabled()) {
            p.setPen(m_captionColor);
            p.drawText(textRect, Qt::AlignCenter, m_caption);
        } else {
            // Engraved, so that it reads on a grey frame too.
            p.setPen(Qt::white);
            p.drawText(textRect.translated(1, 1), Qt::AlignCenter, m_caption);
            p.setPen(QColor(96, 96, 96));
            p.drawText(textRect, Qt::AlignCenter, m_caption);
        }
    }
}

void EtchedFrame::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        emit DblClick();
    }
    e->accept();
}

} // namespace platform
