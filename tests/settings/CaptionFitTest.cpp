// Captions must fit their controls in the faces installed here: none may be
// clipped, wrap where its control has no room for a second line, or run
// under a neighbour that stands in its blanks.

#include "OptionTesting.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QStyleOptionComboBox>

using options_test::OptionFixture;

namespace {

class CaptionFitTest : public OptionFixture {
protected:
    // Each test looks at controls of the dialog, so they have to be built before the test's body
    // starts.
    CaptionFitTest() { dialog.EnsureBuilt(); }
};

constexpr int WrapFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

// Does the text, wrapped as its control wraps it, fit the rectangle?
bool Fits(const QWidget* w, const QRect& r, int flags, const QString& text) {
    // boundingRect breaks lines at the width of r but may return more than r: an unbreakable word
    // makes it wider, extra lines make it taller. Two lines of 15 pixels in a 20 pixel high
    // control need 30, so the caption does not fit.
    const QRect needed = w->fontMetrics().boundingRect(r, flags, text);
    return needed.width() <= r.width() && needed.height() <= r.height();
}

// A stretch of the caption in x coordinates. right is the edge itself, not the last pixel, so it
// equals the left of the next span.
struct Span {
    qreal left, right;
    bool blank;
};

// The caption's runs of words and of blanks, left to right from x.
std::vector<Span> Spans(const QString& text, const QFont& font, qreal x) {
    // Fractional widths are kept, so rounding does not add up along a long caption.
    const QFontMetricsF fm(font);
    std::vector<Span> spans;
    qsizetype i = 0;
    while (i < text.size()) {
        // isSpace also counts the full-width space of Japanese text. The character at i always
        // matches its own kind, so each run has at least one character and the loop moves on.
        const bool blank = text[i].isSpace();
        qsizetype end = i;
        while (end < text.size() && text[end].isSpace() == blank)
            ++end;
        const qreal w = fm.horizontalAdvance(text.mid(i, end - i));
        spans.push_back({x, x + w, blank});
        x += w;
        i = end;
    }
    return spans;
}

} // namespace

TEST_F(CaptionFitTest, EveryCaptionFitsItsControl) {
    int checked = 0;
    // The search goes through all descendants of the dialog. The first cast that succeeds picks
    // the measure, so a class derived from another one in this chain has to be tried before it.
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        const std::string name = w->objectName().toStdString();
        if (const auto* c = qobject_cast<const OptionCheck*>(w)) {
            EXPECT_TRUE(Fits(w, c->TextRect(), WrapFlags, c->text())) << name;
        } else if (const auto* r = qobject_cast<const OptionChoice*>(w)) {
            EXPECT_TRUE(Fits(w, r->TextRect(), WrapFlags, r->text())) << name;
        } else if (const auto* b = qobject_cast<const platform::FaceButton*>(w)) {
            if (b->text().isEmpty())
                continue;
            // The text gets the face less 3 pixels at each side and 2 above and below: a 75 by 25
            // button leaves 69 by 21.
            EXPECT_TRUE(Fits(w, b->rect().adjusted(3, 2, -3, -2),
                             Qt::AlignCenter | Qt::TextWordWrap, b->text()))
                << name;
        } else if (const auto* f = qobject_cast<const platform::EtchedFrame*>(w)) {
            // The caption is set into the top line, 6 pixels in, with 2 of room each side.
            EXPECT_LE(w->fontMetrics().horizontalAdvance(f->caption()) + 10, f->width()) << name;
        } else if (const auto* s = qobject_cast<const BlankWrapLabel*>(w)) {
            for (const auto& run : s->Layout())
                EXPECT_TRUE(QRectF(s->contentsRect()).contains(run.rect)) << name;
        } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
            // A wrapping label is measured by the height it needs at its present width, a plain
            // one by the width of its text.
            if (l->wordWrap())
                EXPECT_LE(l->heightForWidth(l->width()), l->height()) << name;
            else
                EXPECT_LE(w->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
                    << name;
        } else if (const auto* list = qobject_cast<const QComboBox*>(w)) {
            QStyleOptionComboBox opt;
            opt.initFrom(list);
            // The style gives the part of the box left for the text, without arrow and frame.
            // Every entry must fit there, not just the current one.
            const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                              QStyle::SC_ComboBoxEditField, list);
            for (int i = 0; i < list->count(); ++i)
                EXPECT_LE(w->fontMetrics().horizontalAdvance(list->itemText(i)), field.width())
                    << name << " entry " << i;
        } else {
            continue;
        }
        ++checked;
    }
    // Without this the test would pass if the search found no controls.
    EXPECT_GT(checked, 100);
}

TEST_F(CaptionFitTest, ListsStandInTheBlanksOfTheirSentences) {
    struct Sentence {
        int check;
        std::vector<int> lists;
    };
    // Pairs the index of a check box with those of the lists in its sentence; the last one holds
    // two lists, 4 and 3.
    const Sentence sentences[] = {{0, {0}}, {1, {1}}, {2, {2}}, {3, {4, 3}}};
    for (const Sentence& s : sentences) {
        SCOPED_TRACE(s.check);
        const auto* box = ctl<OptionCheck>(option_names::infoDigitCheck, s.check);
        // TextRect is relative to the check box, while geometry() of a list is relative to its
        // parent. Adding the box's x makes them comparable, provided box and list share that
        // parent.
        const qreal origin = box->x() + box->TextRect().left();
        const std::vector<Span> spans = Spans(box->text(), box->font(), origin);
        // QRect::right() is the last pixel, one short of the edge: left 10 and width 50 give 59,
        // and the edge is 60. The same + 1 is used for the lists below.
        EXPECT_LE(spans.back().right, box->x() + box->TextRect().right() + 1);
        for (int index : s.lists) {
            const QRect list = ctl(option_names::infoDigitList, index)->geometry();
            EXPECT_LT(std::abs(list.center().y() - box->geometry().center().y()), box->height());
            // One blank must hold the whole list: a blank from 40 to 95.5 takes a list at 42 that
            // is 50 wide, as its edge is 92.
            bool inBlank = false;
            for (const Span& span : spans) {
                if (span.blank) {
                    inBlank =
                        inBlank || (span.left <= list.left() && span.right >= list.right() + 1);
                } else {
                    EXPECT_TRUE(span.right <= list.left() || span.left >= list.right() + 1)
                        << "a word runs under Combo4(" << index << ")";
                }
            }
            EXPECT_TRUE(inBlank) << "Combo4(" << index << ") stands outside the blanks";
        }
    }
}

TEST_F(CaptionFitTest, TheColumnSentenceReadsAroundItsList) {
    const auto* label = ctl<BlankWrapLabel>(platform::ControlName(option_names::soundCaption, 2));
    const QRectF list = QRectF(ctl(option_names::fareColumnList)->geometry());
    std::map<QString, QRectF> at;
    for (const auto& run : label->Layout())
        at[run.text] = run.rect.translated(label->pos());
    // The runs are keyed by their text, so two alike would count as one. The count is taken before
    // the lookups, because at[] adds an empty rectangle for a text it does not find.
    ASSERT_EQ(at.size(), 3u);
    const QRectF head = at[QStringLiteral("運賃データの")];
    const QRectF column = at[QStringLiteral("列目")];
    const QRectF tail = at[QStringLiteral("のデータが、")];
    // The sentence flows around the list: its head above, the middle run to the right at the
    // list's height, the tail below with 2 pixels of overlap allowed. These are QRectF edges, so
    // right() and bottom() need no + 1.
    EXPECT_LE(head.bottom(), list.top());
    EXPECT_GE(column.left(), list.right());
    EXPECT_GE(column.center().y(), list.top());
    EXPECT_LE(column.center().y(), list.bottom());
    EXPECT_GE(tail.top(), list.bottom() - 2);
}
