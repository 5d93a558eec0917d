#include "platform/CommitScrollBar.h"

namespace platform {

CommitScrollBar::CommitScrollBar(int min, int max, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent), m_min(min), m_max(max), m_descending(min > max) {
    // A descending bar runs on negated positions, so that the arrows, the
    // trough, the keys and the wheel all move the thumb the way they point.
    if (m_descending) {
        setRange(-min, -max);
    } else {
        setRange(min, max);
    }
    setSingleStep(1);
    setPageStep(1);
    QScrollBar::setValue(minimum());
    // Without tracking the value changes only when the thumb is let go.
    setTracking(false);
    connect(this, &QAbstractSlider::valueChanged, this, &CommitScrollBar::Change);
}

int CommitScrollBar::Value() const {
    return toVb(value());
}

void CommitScrollBar::SetValue(int v) {
    QScrollBar::setValue(toVb(v));
}

} // namespace platform
