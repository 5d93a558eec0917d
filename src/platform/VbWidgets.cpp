#include "platform/VbWidgets.h"

#include "platform/VbColor.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWheelEvent>
#include <algorithm>

namespace platform {
void SetControlName(QObject* control, const QString& name, int index) {
    control->setObjectName(index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index));
}

VbLabel::VbLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

void VbLabel::setForeColor(uint32_t vbColor) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, FromVbColor(vbColor));
    p.setColor(QPalette::Disabled, QPalette::WindowText, FromVbColor(vbColor));
    setPalette(p);
}

void VbLabel::setBackColor(uint32_t vbColor) {
    QPalette p = palette();
    p.setColor(QPalette::Window, FromVbColor(vbColor));
    setPalette(p);
    setAutoFillBackground(true);
}

void VbLabel::setTransparentBack() {
    setAutoFillBackground(false);
}

void VbLabel::setSingleBorder(bool on) {
    setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    setLineWidth(1);
}

void VbLabel::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

void VbLabel::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        emit Click();
    }
}

void VbLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    emit DblClick();
}

VbFrame::VbFrame(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {
    setAutoFillBackground(true);
}

void VbFrame::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void VbFrame::setBackColor(uint32_t vbColor) {
    QPalette p = palette();
    p.setColor(QPalette::Window, FromVbColor(vbColor));
    setPalette(p);
}

void VbFrame::setCaptionColor(uint32_t vbColor) {
    m_captionColor = FromVbColor(vbColor);
    update();
}

void VbFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm(font());
    const int top = m_caption.isEmpty() ? 0 : fm.height() / 2;
    const QRect box(0, top, width() - 1, height() - top - 1);
    // Etched line: dark outline with a light one offset by a pixel.
    p.setPen(QColor(128, 128, 128));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setPen(QColor(255, 255, 255));
    p.drawRect(box.adjusted(1, 1, 0, 0));
    if (!m_caption.isEmpty()) {
        const int x = 6;
        const QRect textRect(x, 0, fm.horizontalAdvance(m_caption) + 4, fm.height());
        p.fillRect(textRect, palette().color(QPalette::Window));
        if (isEnabled()) {
            p.setPen(m_captionColor);
            p.drawText(textRect, Qt::AlignCenter, m_caption);
        } else {
            // Engraved, so that it reads on a grey frame too.
            p.setPen(Qt::white);
            p.drawText(textRect.translated(1, 1), Qt::AlignCenter, m_caption);
            p.setPen(QColor(96, 96, 96));
            p.drawText(textRect, Qt::AlignCenter, m_caption);
        }
    }
}

void VbFrame::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        emit DblClick();
    }
    e->accept();
}

VbButton::VbButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
}

void VbButton::setFaceColor(uint32_t vbColor) {
    QPalette p = palette();
    p.setColor(QPalette::Button, FromVbColor(vbColor));
    setPalette(p);
}

void VbButton::setCaptionColor(uint32_t vbColor) {
    QPalette p = palette();
    // The disabled group keeps the style's greyed text.
    p.setColor(QPalette::Active, QPalette::ButtonText, FromVbColor(vbColor));
    p.setColor(QPalette::Inactive, QPalette::ButtonText, FromVbColor(vbColor));
    setPalette(p);
}

void VbButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    QRect r = rect().adjusted(3, 2, -3, -2);
    if (isDown() || isChecked()) {
        r.translate(1, 1);
    }
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, text());
    } else {
        // Disabled captions look engraved.
        p.setPen(Qt::white);
        p.drawText(r.translated(1, 1), Qt::AlignCenter | Qt::TextWordWrap, text());
        p.setPen(QColor(128, 128, 128));
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text());
    }
}

} // namespace platform

namespace platform {

namespace {

// What a screen reader is told of a list box: a list whose value is the
// item chosen.
class ListBoxAccessible final : public QAccessibleWidget {
public:
    explicit ListBoxAccessible(VbListBox* list) : QAccessibleWidget(list, QAccessible::List) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return static_cast<const VbListBox*>(widget())->selectedText();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* ListBoxAccessibleFactory(const QString&, QObject* object) {
    if (auto* list = qobject_cast<VbListBox*>(object)) {
        return new ListBoxAccessible(list);
    }
    return nullptr;
}

} // namespace

VbListBox::VbListBox(QWidget* parent) : QFrame(parent) {
    static const bool accessible = [] {
        QAccessible::installFactory(ListBoxAccessibleFactory);
        return true;
    }();
    (void)accessible;
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void VbListBox::addItem(const QString& text) {
    m_items.push_back(text);
    if (m_items.size() == 1) {
        m_itemSize = QSize();
    }
    update();
}

QString VbListBox::itemText(int row) const {
    return row >= 0 && row < count() ? m_items[size_t(row)] : QString();
}

QSize VbListBox::itemSize() const {
    if (!m_itemSize.isValid()) {
        QStyleOptionViewItem opt = itemOption(0);
        opt.rect = QRect();
        m_itemSize = style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), this);
    }
    return m_itemSize;
}

// As a list view sets up an item for its delegate: the list's palette in
// the normal group, the focus look only while the list has the focus.
QStyleOptionViewItem VbListBox::itemOption(int row) const {
    QStyleOptionViewItem opt;
    opt.initFrom(this);
    opt.state &= ~QStyle::State_MouseOver;
    if (!hasFocus()) {
        opt.state &= ~QStyle::State_Active;
    }
    opt.state &= ~QStyle::State_HasFocus;
    opt.font = font();
    // The style animates nothing inside an item.
    opt.styleObject = nullptr;
    const int icon = style()->pixelMetric(QStyle::PM_ListViewIconSize, nullptr, this);
    opt.decorationSize = QSize(icon, icon);
    opt.decorationPosition = QStyleOptionViewItem::Left;
    opt.decorationAlignment = Qt::AlignCenter;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.textElideMode = Qt::ElideRight;
    opt.showDecorationSelected =
        style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, this);
    opt.locale = locale();
    opt.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    opt.widget = this;
    if (isEnabled()) {
        opt.palette.setCurrentColorGroup(QPalette::Normal);
    }
    if (row == m_selected) {
        opt.state |= QStyle::State_Selected;
    }
    if (row == m_current && hasFocus()) {
        opt.state |= QStyle::State_HasFocus;
    }
    opt.features |= QStyleOptionViewItem::HasDisplay;
    opt.text = itemText(row);
    return opt;
}

void VbListBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    const QRect inner = contentsRect();
    p.fillRect(inner, palette().brush(QPalette::Base));
    p.setClipRect(inner);
    const int height = itemSize().height();
    if (height <= 0) {
        return;
    }
    for (int row = m_top; row < count() && (row - m_top) * height < inner.height(); ++row) {
        QStyleOptionViewItem opt = itemOption(row);
        opt.rect = QRect(inner.x(), inner.y() + (row - m_top) * height, inner.width(), height);
        style()->drawControl(QStyle::CE_ItemViewItem, &opt, &p, this);
    }
}

int VbListBox::rowAt(QPoint at) const {
    const QRect inner = contentsRect();
    const int height = itemSize().height();
    if (!inner.contains(at) || height <= 0) {
        return -1;
    }
    const int row = m_top + (at.y() - inner.y()) / height;
    return row < count() ? row : -1;
}

int VbListBox::wholeItemsShown() const {
    const int height = itemSize().height();
    return height > 0 ? contentsRect().height() / height : 0;
}

// The last item that may stand at the top: a page from the end, as a list
// view scrolling by items has it.
int VbListBox::lastTop() const {
    const bool allShown = count() * itemSize().height() <= contentsRect().height();
    const int page = allShown || itemSize().height() <= 0 ? count() : wholeItemsShown();
    return std::clamp(count() - page, 0, std::max(count() - 1, 0));
}

void VbListBox::scrollTo(int row) {
    m_top = std::clamp(row, 0, lastTop());
}

void VbListBox::setListIndex(int index) {
    const int before = m_selected;
    if (index < 0 || index >= count()) {
        // The item chosen last keeps the focus frame, as a list view's
        // current item does.
        m_selected = -1;
    } else {
        m_selected = index;
        m_current = index;
        scrollTo(index);
    }
    update();
    if (m_selected != before) {
        QAccessibleValueChangeEvent changed(this, selectedText());
        QAccessible::updateAccessibility(&changed);
        emit Click();
    }
}

void VbListBox::press(QMouseEvent* e) {
    const int row = rowAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && row >= 0) {
        setFocus(Qt::MouseFocusReason);
        if (row == m_selected) {
            // A click on the item already chosen changes nothing but is a click all the same.
            emit Click();
        } else {
            setListIndex(row);
        }
    }
    e->accept();
}

void VbListBox::mousePressEvent(QMouseEvent* e) {
    press(e);
}

// The second press of a double click is one more press.
void VbListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    press(e);
}

void VbListBox::keyPressEvent(QKeyEvent* e) {
    const int from = m_current >= 0 ? m_current : m_top;
    switch (e->key()) {
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Down:
        step(1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int page = std::max(wholeItemsShown(), 1);
        if (count() > 0) {
            setListIndex(std::clamp(from + (e->key() == Qt::Key_PageUp ? -page : page), 0,
                                    count() - 1));
        }
        break;
    }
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
        // A typed character chooses the next item that begins with it.
        const QString typed = e->text();
        if (typed.isEmpty() || !typed.at(0).isPrint() || e->modifiers() & Qt::ControlModifier) {
            e->ignore();
            return;
        }
        for (int i = 1; i <= count(); ++i) {
            const int row = (from + i) % count();
            if (m_items[size_t(row)].startsWith(typed, Qt::CaseInsensitive)) {
                setListIndex(row);
                break;
            }
        }
        break;
    }
    }
    e->accept();
}

// Reached by the keyboard, a list that never had an item chosen puts the
// focus frame on its first, as a list view does.
void VbListBox::focusInEvent(QFocusEvent* e) {
    if (e->reason() != Qt::MouseFocusReason && m_current < 0 && count() > 0) {
        m_current = 0;
    }
    QFrame::focusInEvent(e);
}

void VbListBox::wheelEvent(QWheelEvent* e) {
    const int dy = e->angleDelta().y();
    if (dy != 0) {
        // Wheel up shows the lower digit, as scrolling a list up does.
        step(dy > 0 ? -1 : 1);
    }
    e->accept();
}

// The top item may have to move up when fewer fit below it; the first never
// has to, and finding out would measure an item.
void VbListBox::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    if (m_top > 0) {
        scrollTo(m_top);
    }
}

void VbListBox::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        m_itemSize = QSize();
        if (m_top > 0) {
            scrollTo(m_top);
        }
    }
    QFrame::changeEvent(e);
}

void VbListBox::step(int delta) {
    if (count() == 0) {
        return;
    }
    int current = m_selected;
    if (current < 0) {
        // Start from the item on show.
        current = m_top;
        delta = 0;
    }
    setListIndex(std::clamp(current + delta, 0, count() - 1));
}

VbHScrollBar::VbHScrollBar(int min, int max, QWidget* parent)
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
    connect(this, &QAbstractSlider::valueChanged, this, &VbHScrollBar::Change);
}

int VbHScrollBar::Value() const {
    return toVb(value());
}

void VbHScrollBar::SetValue(int v) {
    QScrollBar::setValue(toVb(v));
}

VbPictureBox::VbPictureBox(QWidget* parent, uint32_t backColor)
    : QWidget(parent), m_backColor(backColor) {
    // The image covers the whole window, so nothing beneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    Cls();
}

void VbPictureBox::resizeSurface(int width, int height) {
    resize(width, height);
    if (m_image.width() != width || m_image.height() != height) {
        m_image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    }
    Cls();
}

void VbPictureBox::Cls() {
    m_image.fill(FromVbColor(m_backColor));
    update();
}

void VbPictureBox::setBackColor(uint32_t vbColor) {
    m_backColor = vbColor;
    Cls();
}

void VbPictureBox::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect r = e->rect();
    p.drawImage(r.topLeft(), m_image, r);
}

void VbPictureBox::resizeEvent(QResizeEvent*) {
    fitImage();
}

void VbPictureBox::fitImage() {
    if (m_image.size() == size() || size().isEmpty())
        return;
    QImage next(size(), QImage::Format_RGB32);
    next.fill(FromVbColor(m_backColor));
    QPainter p(&next);
    p.drawImage(0, 0, m_image);
    p.end();
    m_image = next;
}

void VbPictureBox::mousePressEvent(QMouseEvent* e) {
    e->accept();
    emit MouseDown(e->button(), e->pos());
}

} // namespace platform
