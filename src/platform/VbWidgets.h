#pragma once
// Small stand-ins for the classic form controls: labels and frames that take
// their colours, borders and transparency as the forms describe them.

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace platform {

// Names a control as its window's design names it: "Name", or "Name(i)" for
// element i of a control array, so that it can be found by name.
void SetControlName(QObject* control, const QString& name, int index = -1);

// A label that keeps its mouse events to itself, as a form label does: a
// click on it does not reach the frame beneath.
class VbLabel : public QLabel {
    Q_OBJECT
public:
    explicit VbLabel(const QString& text, QWidget* parent);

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

// A frame: a filled area with an etched border and an optional caption set
// into its top edge.
class VbFrame : public QWidget {
    Q_OBJECT
public:
    VbFrame(const QString& caption, QWidget* parent);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    void setBackColor(uint32_t vbColor);
    void setCaptionColor(uint32_t vbColor);

signals:
    void DblClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QString m_caption;
    QColor m_captionColor = Qt::black;
};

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

namespace platform {

// A list box one item high, used like a rotary digit switch: a click selects
// the item shown, and the wheel or the arrow keys step the selection. A click
// on an item and every change of the selection, however made, raise Click.
// Its items are drawn by the style as a list view's are; it has none of the
// item view's model, scroll bars and viewport, which took longer to build than
// the rest of the console's list frame.
class VbListBox : public QFrame {
    Q_OBJECT
public:
    explicit VbListBox(QWidget* parent);

    void addItem(const QString& text);
    int count() const { return int(m_items.size()); }
    QString itemText(int row) const;

    // Selected position, -1 when nothing is selected.
    int ListIndex() const { return m_selected; }
    void setListIndex(int index);
    // Text of the selected item; empty when nothing is selected.
    QString selectedText() const { return itemText(m_selected); }

    // The item drawn at a point of the list, -1 where there is none.
    int rowAt(QPoint at) const;
    // The size the style gives an item; every item has the first one's.
    QSize itemSize() const;

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QStyleOptionViewItem itemOption(int row) const;
    // How many items the list shows whole.
    int wholeItemsShown() const;
    int lastTop() const;
    void scrollTo(int row);
    void step(int delta);
    void press(QMouseEvent* e);

    std::vector<QString> m_items;
    int m_selected = -1;
    // The item that has the focus frame while the list has the focus.
    int m_current = -1;
    int m_top = 0;
    mutable QSize m_itemSize;
};

// A horizontal scroll bar whose Min may lie above its Max: the value runs
// from Min at the left end to Max at the right end either way. Change comes
// only when a value is committed (an arrow, the trough, the keys, the wheel,
// the end of a thumb drag, or setValue with a different value), never while
// the thumb is dragged.
class VbHScrollBar : public QScrollBar {
    Q_OBJECT
public:
    VbHScrollBar(int min, int max, QWidget* parent);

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
