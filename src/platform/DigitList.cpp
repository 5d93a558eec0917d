#include "platform/DigitList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

namespace platform {

DigitList::DigitList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setUniformItemSizes(true);
    setAutoScroll(false);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

int DigitList::ListIndex() const {
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : row(items.front());
}

void DigitList::setListIndex(int index) {
    if (index < 0 || index >= count()) {
        // The item chosen last keeps the focus frame, as the current item.
        clearSelection();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index), QAbstractItemView::PositionAtTop);
}

QString DigitList::selectedText() const {
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

int DigitList::topRow() const {
    const QModelIndex top = indexAt(QPoint(0, 0));
    return top.isValid() ? top.row() : 0;
}

// Mouse events on the border come to the list itself, not to its viewport;
// the toolkit's scroll area would pass them on to the control beneath.
bool DigitList::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        e->accept();
        return true;
    case QEvent::Wheel:
        wheelEvent(static_cast<QWheelEvent*>(e));
        return true;
    default:
        return QListWidget::event(e);
    }
}

void DigitList::press(QMouseEvent* e) {
    const QListWidgetItem* it = itemAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && it) {
        setFocus(Qt::MouseFocusReason);
        if (row(it) == ListIndex()) {
            // A click on the item already chosen changes nothing but is a click all the same.
            emit Click();
        } else {
            setListIndex(row(it));
        }
    }
    e->accept();
}

void DigitList::mousePressEvent(QMouseEvent* e) {
    press(e);
}

// The second press of a double click is one more press.
void DigitList::mouseDoubleClickEvent(QMouseEvent* e) {
    press(e);
}

// A drag chooses nothing: the list shows one item, and a drag would choose
// whichever the pointer passes.
void DigitList::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
}

void DigitList::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

void DigitList::keyPressEvent(QKeyEvent* e) {
    const int from = currentRow() >= 0 ? currentRow() : topRow();
    switch (e->key()) {
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Down:
        step(1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // A page is the one item shown.
        if (count() > 0) {
            setListIndex(std::clamp(from + (e->key() == Qt::Key_PageUp ? -1 : 1), 0, count() - 1));
        }
        break;
    case Qt::Key_Home:
        if (count() > 0) {
            setListIndex(0);
        }
        break;
    case Qt::Key_End:
        if (count() > 0) {
            setListIndex(count() - 1);
        }
        break;
    default: {
        // A typed character chooses the next item that begins with it, on its
        // own: the toolkit's search would join digits typed in quick succession.
        const QString typed = e->text();
        if (typed.isEmpty() || !typed.at(0).isPrint() || e->modifiers() & Qt::ControlModifier) {
            e->ignore();
            return;
        }
        for (int i = 1; i <= count(); ++i) {
            const int r = (from + i) % count();
            if (item(r)->text().startsWith(typed, Qt::CaseInsensitive)) {
                setListIndex(r);
                break;
            }
        }
        break;
    }
    }
    e->accept();
}

void DigitList::wheelEvent(QWheelEvent* e) {
    const int dy = e->angleDelta().y();
    if (dy != 0) {
        // Wheel up shows the lower digit, as scrolling a list up does.
        step(dy > 0 ? -1 : 1);
    }
    e->accept();
}

void DigitList::selectionChanged(const QItemSelection& selected,
                                 const QItemSelection& deselected) {
    QListWidget::selectionChanged(selected, deselected);
    // A move from one item to another arrives as a deselect and a select;
    // only the index that results counts.
    const int now = ListIndex();
    if (now != m_shownIndex) {
        m_shownIndex = now;
        emit Click();
    }
}

void DigitList::step(int delta) {
    if (count() == 0) {
        return;
    }
    int current = ListIndex();
    if (current < 0) {
        // Start from the item on show.
        current = topRow();
        delta = 0;
    }
    setListIndex(std::clamp(current + delta, 0, count() - 1));
}

} // namespace platform
