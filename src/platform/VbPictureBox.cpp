/*
 * Draws into a stored image and paints the widget by copying from it, so drawings outlast
 * repaints. The image follows the widget's size, either blanked by resizeSurface() or with its
 * content kept by fitImage().
 */
#include "platform/VbPictureBox.h"

#include "platform/VbColor.h"
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace platform {

VbPictureBox::VbPictureBox(QWidget* parent, uint32_t backColor)
    : QWidget(parent), m_backColor(backColor) {
    // The image covers the whole window, so nothing beneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // At least 1x1, since a QImage with no area is null and cannot be drawn into.
    m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    Cls();
}

void VbPictureBox::resizeSurface(int width, int height) {
    resize(width, height);
    if (m_image.width() != width || m_image.height() != height) {
        m_image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    }
    Cls();
}

void VbPictureBox::Cls() {
    m_image.fill(FromVbColor(m_backColor));
    update();
}

void VbPictureBox::setBackColor(uint32_t vbColor) {
    m_backColor = vbColor;
    Cls();
}

void VbPictureBox::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect r = e->rect();
    p.drawImage(r.topLeft(), m_image, r);
}

void VbPictureBox::resizeEvent(QResizeEvent*) {
    fitImage();
}

void VbPictureBox::fitImage() {
    // An empty widget leaves the image alone, so the drawing survives.
    if (m_image.size() == size() || size().isEmpty())
        return;
    QImage next(size(), QImage::Format_RGB32);
    // A new QImage starts uninitialised. Growing from 100 to 120 wide leaves 20 columns that the
    // old image does not cover.
    next.fill(FromVbColor(m_backColor));
    QPainter p(&next);
    p.drawImage(0, 0, m_image);
    p.end();
    m_image = next;
}

void VbPictureBox::mousePressEvent(QMouseEvent* e) {
    e->accept();
    emit MouseDown(e->button(), e->pos());
}

} // namespace platform
