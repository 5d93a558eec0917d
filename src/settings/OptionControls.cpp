/*
 * Paints the colour buttons, check boxes, choices and blank-keeping labels by hand, so that a
 * caption wraps inside the control's own rectangle. Both kinds of choice share one painter: the
 * style's metrics split the control into an indicator area and a caption area, and PaintChoice
 * draws the two. The colour button fills its face from its own copy of the colour. BlankWrapLabel
 * paints what Layout returns, worked out afresh at each paint from font, text and size, so no
 * stored layout can go stale.
 */
#include "settings/OptionControls.h"

#include "platform/Bgr.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

ColorButton::ColorButton(QWidget* parent) : platform::FaceButton(QString(), parent) {}

// The colour is stored before the signal goes out, so a slot that reads FaceColor() gets the new
// one. Setting the same colour again repaints but emits nothing.
void ColorButton::setFaceColor(uint32_t vbColor) {
    const bool changed = vbColor != m_face;
    m_face = vbColor;
    platform::FaceButton::setFaceColor(vbColor);
    update();
    if (changed) {
        emit FaceColorChanged(vbColor);
    }
}

void ColorButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A one-pixel pen draws the right and bottom edges one pixel past the rectangle's size, so it
    // is taken in by one to keep them inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), platform::FromBgr(m_face));
    // A flat face: one dark outline, and a light one inside it while pressed.
    p.setPen(QColor(64, 64, 64));
    p.drawRect(r);
    if (isDown()) {
        p.setPen(QColor(255, 255, 255));
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    if (hasFocus()) {
        p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
        p.drawRect(r.adjusted(3, 3, -3, -3));
    }
}

namespace {

constexpr int CaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

// Centres the indicator on the control's height: 13 pixels in a height of 40 start at (40 - 13) /
// 2 = 13.
QRect IndicatorRect(const QAbstractButton* b, QStyle::PixelMetric width,
                    QStyle::PixelMetric height) {
    const int w = b->style()->pixelMetric(width, nullptr, b);
    const int h = b->style()->pixelMetric(height, nullptr, b);
    return QRect(0, (b->height() - h) / 2, w, h);
}

// The caption gets what the indicator and the spacing leave: 13 + 6 in a width of 100 leave 81
// pixels from x = 19. A control narrower than that gets width 0, not a negative one.
QRect CaptionRect(const QAbstractButton* b, QStyle::PixelMetric width,
                  QStyle::PixelMetric spacing) {
    const int left =
        b->style()->pixelMetric(width, nullptr, b) + b->style()->pixelMetric(spacing, nullptr, b);
    return QRect(left, 0, std::max(0, b->width() - left), b->height());
}

// The box or circle, then the caption wrapped beside it.
void PaintChoice(QAbstractButton* b, QStyle::PrimitiveElement indicator, QRect indicatorRect,
                 QRect captionRect) {
    QStylePainter p(b);
    QStyleOptionButton opt;
    opt.initFrom(b);
    // initFrom fills in only the general widget state, so checked and pressed are added here for
    // the style to draw them.
    opt.state |= b->isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (b->isDown()) {
        opt.state |= QStyle::State_Sunken;
    }
    opt.rect = indicatorRect;
    p.drawPrimitive(indicator, opt);
    p.setPen(b->palette().color(b->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                QPalette::WindowText));
    p.drawText(captionRect, CaptionFlags, b->text());
    if (b->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(b);
        // The focus frame goes round the wrapped text as measured, not the whole caption area,
        // with one pixel to spare on the left and right.
        focus.rect = p.boundingRect(captionRect, CaptionFlags, b->text()).adjusted(-1, 0, 1, 0);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace

OptionCheck::OptionCheck(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

QRect OptionCheck::TextRect() const {
    return CaptionRect(this, QStyle::PM_IndicatorWidth, QStyle::PM_CheckBoxLabelSpacing);
}

void OptionCheck::paintEvent(QPaintEvent*) {
    PaintChoice(this, QStyle::PE_IndicatorCheckBox,
                IndicatorRect(this, QStyle::PM_IndicatorWidth, QStyle::PM_IndicatorHeight),
                TextRect());
}

// The whole control takes the click, since the area QCheckBox would use follows the style's layout
// and not the caption drawn here.
bool OptionCheck::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

OptionChoice::OptionChoice(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {}

QRect OptionChoice::TextRect() const {
    return CaptionRect(this, QStyle::PM_ExclusiveIndicatorWidth,
                       QStyle::PM_RadioButtonLabelSpacing);
}

void OptionChoice::paintEvent(QPaintEvent*) {
    PaintChoice(this, QStyle::PE_IndicatorRadioButton,
                IndicatorRect(this, QStyle::PM_ExclusiveIndicatorWidth,
                              QStyle::PM_ExclusiveIndicatorHeight),
                TextRect());
}

bool OptionChoice::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

BlankWrapLabel::BlankWrapLabel(const QString& caption, QWidget* parent)
    : platform::FormLabel(caption, parent) {}

std::vector<BlankWrapLabel::Run> BlankWrapLabel::Layout() const {
    const QFontMetricsF fm(font());
    const qreal width = contentsRect().width();
    const qreal line = fm.lineSpacing();
    const QString caption = text();
    std::vector<Run> runs;
    qreal x = 0;
    qreal y = 0;
    const auto place = [&](const QString& piece, bool drawn) {
        const qreal w = fm.horizontalAdvance(piece);
        // With width 100 and x at 80, a piece of 20 still fits and one of 30 moves to the next
        // line. The x > 0 test keeps a piece wider than the label from leaving an empty line above
        // it.
        if (x > 0 && x + w > width) {
            x = 0;
            y += line;
        }
        if (drawn) {
            runs.push_back({piece, QRectF(x, y, w, line)});
        }
        // Blanks move x on as well, so the next word stands clear of them; a blank that wraps
        // indents the new line.
        x += w;
    };
    qsizetype i = 0;
    while (i < caption.size()) {
        if (caption[i].isSpace()) {
            // Each blank is a character of its own: a run of them may break anywhere.
            place(caption.mid(i, 1), false);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < caption.size() && !caption[end].isSpace()) {
            ++end;
        }
        const QString word = caption.mid(i, end - i);
        if (fm.horizontalAdvance(word) <= width) {
            place(word, true);
        } else {
            // A word wider than the label goes character by character.
            for (QChar c : word) {
                place(QString(c), true);
            }
        }
        i = end;
    }
    // The runs were placed from (0, 0); moving them by the contents corner puts them in widget
    // coordinates, as paintEvent uses them.
    const QPointF origin = contentsRect().topLeft();
    for (Run& r : runs) {
        r.rect.translate(origin);
    }
    return runs;
}

void BlankWrapLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    for (const Run& r : Layout()) {
        p.drawText(r.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, r.text);
    }
}
