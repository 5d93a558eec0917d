#pragma once

#include <QPushButton>
#include <cstdint>

namespace platform {

// A command button; with a face colour it takes the graphical look.
class VbButton : public QPushButton {
    Q_OBJECT
public:
    VbButton(const QString& caption, QWidget* parent);
    void setFaceColor(uint32_t vbColor);
    // The caption colour of the usable button; a disabled one keeps the
    // greyed caption.
    void setCaptionColor(uint32_t vbColor);

protected:
    // Captions wrap inside the button, as on the forms.
    void paintEvent(QPaintEvent* e) override;
};

} // namespace platform
