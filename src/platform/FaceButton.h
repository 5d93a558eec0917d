#pragma once

#include <QPushButton>
#include <cstdint>

class QPainter;

namespace platform {

// A command button; with a face colour it takes the graphical look.
class FaceButton : public QPushButton {
    Q_OBJECT
public:
    FaceButton(const QString& caption, QWidget* parent);
    void setFaceColor(uint32_t vbColor);
    // The caption colour of the usable button; a disabled one keeps the
    // greyed caption.
    void setCaptionColor(uint32_t vbColor);

protected:
    // Captions wrap inside the button, as on the forms.
    void paintEvent(QPaintEvent* e) override;
    // A disabled button's caption, engraved.
    static void drawEngraved(QPainter& p, const QRect& r, int flags, const QString& text);
};

} // namespace platform
