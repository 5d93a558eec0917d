#pragma once

#include <QListWidget>

namespace platform {

// A list box one item high, used like a rotary digit switch: a click selects
// the item shown, and the wheel or the arrow keys step the selection. A click
// on an item and every change of the selection, however made, raise Click.
// The list's border is the list's own: a click, a double-click or the wheel
// there never reaches the control beneath.
class DigitList : public QListWidget {
    Q_OBJECT
public:
    explicit DigitList(QWidget* parent);

    // Selected position, -1 when nothing is selected.
    int ListIndex() const;
    void setListIndex(int index);
    // Text of the selected item; empty when nothing is selected.
    QString selectedText() const;

signals:
    void Click();

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    // The item at the top of the list.
    int topRow() const;
    void step(int delta);
    void press(QMouseEvent* e);

    int m_shownIndex = -1;
};

} // namespace platform
