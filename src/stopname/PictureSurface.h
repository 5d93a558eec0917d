#pragma once
// A child window with a persistent image: what is drawn on it stays, and
// every repaint comes from the image.

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace stopname {

class PictureSurface : public QWidget {
    Q_OBJECT
public:
    PictureSurface(QWidget* parent, uint32_t backColor);

    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }

    uint32_t BackColor() const { return m_backColor; }
    // A new background erases the drawing, as the surface's clear does.
    void setBackColor(uint32_t vbColor);
    // Fills the image with the background.
    void Cls();
    // Resizes the window and its image; the image starts blank.
    void resizeSurface(int width, int height);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_image;
    uint32_t m_backColor;
};

} // namespace stopname
