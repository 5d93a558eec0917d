/*
 * Keeps a drawing in an RGB32 image and answers each paint event by copying the exposed part from
 * it. Changing the colour or the size goes through Cls, so either one loses the drawing.
 */
#include "stopname/PictureSurface.h"

#include "platform/VbColor.h"

#include <QPaintEvent>
#include <QPainter>

namespace stopname {

PictureSurface::PictureSurface(QWidget* parent, uint32_t backColor)
    : QWidget(parent), m_backColor(backColor) {
    // The image covers the whole window, so nothing beneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image = QImage(1, 1, QImage::Format_RGB32);
    Cls();
}

void PictureSurface::setBackColor(uint32_t vbColor) {
    m_backColor = vbColor;
    Cls();
}

void PictureSurface::Cls() {
    m_image.fill(platform::FromVbColor(m_backColor));
    update();
}

void PictureSurface::resizeSurface(int width, int height) {
    resize(width, height);
    if (m_image.width() != width || m_image.height() != height) {
        // At least 1 x 1, because a QImage of zero size is null and has no pixels to fill.
        m_image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    }
    Cls();
}

void PictureSurface::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect r = e->rect();
    p.drawImage(r.topLeft(), m_image, r);
}

} // namespace stopname
