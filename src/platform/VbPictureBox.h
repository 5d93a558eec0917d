#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace platform {

// A picture box with a persistent image: what is drawn into Image() stays
// and is repainted from it; Cls() clears it to the back colour.
class VbPictureBox : public QWidget {
    Q_OBJECT
public:
    explicit VbPictureBox(QWidget* parent, uint32_t backColor = 0xFFFFFF);

    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }
    void Cls();
    // Resizes the window and its image at once (a hidden window would get its
    // resize event only when shown); the image starts blank.
    void resizeSurface(int width, int height);
    // Brings the image to the window's size, keeping what is drawn; a hidden
    // window's resize event comes only when it is shown.
    void fitImage();
    // Shows what has been drawn into the image.
    void Refresh() { update(); }

    uint32_t BackColor() const { return m_backColor; }
    void setBackColor(uint32_t vbColor);

signals:
    // A mouse button went down on the picture.
    void MouseDown(Qt::MouseButton button, QPoint at);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    uint32_t m_backColor;
    QImage m_image;
};

} // namespace platform
