#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

class QPainter;

namespace platform {

// Paints the part `from` of an image held at any device pixel ratio at `at`,
// both in window pixels and of the same size.
void DrawImageArea(QPainter& p, const QRect& at, const QImage& image, const QRect& from);

// A picture box with a persistent image: what is drawn into Image() stays
// and is repainted from it; Cls() clears it to the back colour.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent, uint32_t backColor = 0xFFFFFF);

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

    // A picture box whose drawing is made for the screen holds its image at
    // the screen's device pixels (the image carries the ratio, so painters
    // still draw in the window's pixels); others keep one image pixel per
    // window pixel, as pictures that are read or copied pixel by pixel need.
    void setDeviceScaled(bool scaled);
    // The ratio the image is made at: 1, or for a device-scaled box the
    // ratio set for it, else its screen's.
    double SurfaceRatio() const;
    void setSurfaceRatio(double ratio);

signals:
    // A mouse button went down on the picture.
    void MouseDown(Qt::MouseButton button, QPoint at);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

    // The image no longer matches the ratio it should have: a box that draws
    // for the screen draws again (the default only refits the image).
    virtual void surfaceRatioChanged() { fitImage(); }

private:
    QSize imageSize() const;

    uint32_t m_backColor;
    QImage m_image;
    bool m_deviceScaled = false;
    double m_ratio = 0;
};

} // namespace platform
