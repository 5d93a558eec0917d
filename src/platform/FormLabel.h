#pragma once

#include <QLabel>
#include <cstdint>

namespace platform {

// A label that keeps its mouse events to itself, as a form label does: a
// click on it does not reach the frame beneath.
class FormLabel : public QLabel {
    Q_OBJECT
public:
    explicit FormLabel(const QString& text, QWidget* parent);

    void setForeColor(uint32_t vbColor);
    // Opaque background in the given colour.
    void setBackColor(uint32_t vbColor);
    void setTransparentBack();
    void setSingleBorder(bool on);

signals:
    void Click();
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

} // namespace platform
