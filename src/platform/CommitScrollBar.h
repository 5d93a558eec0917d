#pragma once

#include <QScrollBar>

namespace platform {

// A horizontal scroll bar whose Min may lie above its Max: the value runs
// from Min at the left end to Max at the right end either way. Change comes
// only when a value is committed (an arrow, the trough, the keys, the wheel,
// the end of a thumb drag, or setValue with a different value), never while
// the thumb is dragged.
class CommitScrollBar : public QScrollBar {
    Q_OBJECT
public:
    CommitScrollBar(int min, int max, QWidget* parent);

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    // The bar's own value() is the thumb's position, negated when Min lies
    // above Max; these speak in Min..Max.
    int Value() const;
    // Values outside Min..Max are taken to the nearer end.
    void SetValue(int value);

signals:
    void Change();

private:
    int toVb(int position) const { return m_descending ? -position : position; }

    int m_min;
    int m_max;
    bool m_descending;
};

} // namespace platform
