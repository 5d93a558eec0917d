/*
 * Keeps a widget's picture in an off-screen image from which paintEvent copies the exposed part.
 * The image measures the window's size times SurfaceRatio(): fitImage() restores that match and
 * keeps the drawing, while resizeSurface() blanks it. A change of ratio goes through
 * surfaceRatioChanged(), which a subclass may override to draw again.
 */
#include "platform/PictureBox.h"

#include "platform/Bgr.h"
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace platform {

void DrawImageArea(QPainter& p, const QRect& at, const QImage& image, const QRect& from) {
    const double ratio = image.devicePixelRatio();
    if (ratio == 1.0) {
        p.drawImage(at.topLeft(), image, from);
        return;
    }
    // The source rectangle counts image pixels: at ratio 1.5, a 20-pixel square at (10, 10) is
    // read as 30 pixels at (15, 15).
    p.drawImage(QRectF(at), image,
                QRectF(from.x() * ratio, from.y() * ratio, from.width() * ratio,
                       from.height() * ratio));
}

PictureBox::PictureBox(QWidget* parent, uint32_t backColor)
    : QWidget(parent), m_backColor(backColor) {
    // The image covers the whole window, so nothing beneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image = QImage(imageSize(), QImage::Format_RGB32);
    Cls();
}

void PictureBox::resizeSurface(int width, int height) {
    resize(width, height);
    // Size alone is not enough: a 1x1 window rounds to one pixel at both 1 and 1.25.
    if (m_image.size() != imageSize() || m_image.devicePixelRatio() != SurfaceRatio()) {
        m_image = QImage(imageSize(), QImage::Format_RGB32);
        m_image.setDevicePixelRatio(SurfaceRatio());
    }
    Cls();
}

void PictureBox::setDeviceScaled(bool scaled) {
    m_deviceScaled = scaled;
    fitImage();
}

double PictureBox::SurfaceRatio() const {
    if (!m_deviceScaled) {
        return 1.0;
    }
    // A set ratio of 0 or less means the screen's own.
    return m_ratio > 0 ? m_ratio : devicePixelRatioF();
}

void PictureBox::setSurfaceRatio(double ratio) {
    m_ratio = ratio;
    surfaceRatioChanged();
    update();
}

QSize PictureBox::imageSize() const {
    const double r = SurfaceRatio();
    // A zero-sized QImage is null and cannot be painted on, so an empty window counts as 1x1.
    const QSize s = size().expandedTo(QSize(1, 1));
    return QSize(int(std::lround(s.width() * r)), int(std::lround(s.height() * r)));
}

void PictureBox::Cls() {
    m_image.fill(FromBgr(m_backColor));
    update();
}

// The colour takes effect by clearing, so the drawing is lost.
void PictureBox::setBackColor(uint32_t vbColor) {
    m_backColor = vbColor;
    Cls();
}

void PictureBox::paintEvent(QPaintEvent* e) {
    if (m_image.devicePixelRatio() != SurfaceRatio()) {
        // Moved to a screen of another ratio.
        surfaceRatioChanged();
    }
    QPainter p(this);
    DrawImageArea(p, e->rect(), m_image, e->rect());
}

void PictureBox::resizeEvent(QResizeEvent*) {
    fitImage();
}

void PictureBox::fitImage() {
    const double ratio = SurfaceRatio();
    // An empty window keeps its old image, so collapsing it does not crop the drawing.
    if ((m_image.size() == imageSize() && m_image.devicePixelRatio() == ratio) || size().isEmpty())
        return;
    QImage next(imageSize(), QImage::Format_RGB32);
    next.setDevicePixelRatio(ratio);
    next.fill(FromBgr(m_backColor));
    QPainter p(&next);
    // Placed in window pixels, so a drawing made at another ratio is scaled to keep its apparent
    // size; a smaller window crops it.
    p.drawImage(0, 0, m_image);
    p.end();
    m_image = next;
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
    e->accept();
    emit MouseDown(e->button(), e->pos());
}

} // namespace platform
