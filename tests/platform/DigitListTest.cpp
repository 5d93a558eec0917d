// The digit list: the toolkit's list, which a screen reader reads item by
// item, with the form's choosing by click, wheel and typed digit.

#include "platform/Fonts.h"
#include "platform/DigitList.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

QImage Grab(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct Difference {
    int pixels = 0;
    int largest = 0;
};

Difference Compare(const QImage& a, const QImage& b) {
    Difference d;
    if (a.size() != b.size()) {
        d.pixels = -1;
        d.largest = 255;
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int channel =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
            if (channel) {
                ++d.pixels;
                d.largest = std::max(d.largest, channel);
            }
        }
    }
    return d;
}

class DigitListTest : public ::testing::Test {
protected:
    DigitListTest() {
        window.resize(420, 200);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(212, 208, 200));
        window.setPalette(pal);
    }

    // A shown list of the ten digits, as the console has them.
    platform::DigitList* digits() {
        auto* list = new platform::DigitList(&window);
        list->setFont(platform::PointFont(QStringLiteral("ＭＳ ゴシック"), 12.75));
        for (int d = 0; d <= 9; ++d) {
            list->addItem(QString::number(d));
        }
        list->setGeometry(10, 10, 31, 21);
        window.show();
        return list;
    }

    QWidget window;
};

// Counts the double-clicks and wheel turns that reach the window beneath.
class Beneath : public QObject {
public:
    int events = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseButtonPress ||
            e->type() == QEvent::Wheel) {
            ++events;
        }
        return false;
    }
};

} // namespace

// The digit list looks as the toolkit's list view set up the same way, in
// each state it is seen in.
TEST_F(DigitListTest, ListsPaintAsTheToolkitList) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Case {
        const char* name;
        int selected;
        bool cleared; // chosen, then cleared
        bool focus;
        bool enabled;
        QSize size;
    };
    const Case cases[] = {
        {"nothing chosen", -1, false, false, true, {31, 21}},
        {"3 chosen", 3, false, false, true, {31, 21}},
        {"nothing chosen, with the focus", -1, false, true, true, {31, 21}},
        {"the last chosen", 9, false, false, true, {31, 21}},
        {"chosen, with the focus", 4, false, true, true, {31, 21}},
        {"cleared, with the focus", 6, true, true, true, {31, 21}},
        {"disabled", 2, false, false, false, {31, 21}},
        {"three items high", 8, false, true, true, {40, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* ours = new platform::DigitList(&window);
        auto* toolkit = new QListWidget(&window);
        toolkit->setSelectionMode(QAbstractItemView::SingleSelection);
        toolkit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        toolkit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        toolkit->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        toolkit->setUniformItemSizes(true);
        toolkit->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        toolkit->setLineWidth(1);
        for (QWidget* w : {static_cast<QWidget*>(ours), static_cast<QWidget*>(toolkit)}) {
            w->setFont(platform::PointFont(QStringLiteral("ＭＳ ゴシック"), 12.75));
            w->setGeometry(QRect(QPoint(10, 10), c.size));
            w->setEnabled(c.enabled);
            w->show();
        }
        for (int d = 0; d <= 9; ++d) {
            ours->addItem(QString::number(d));
            toolkit->addItem(QString::number(d));
        }
        if (c.focus) {
            ours->setFocus(Qt::TabFocusReason);
        }
        ours->setListIndex(c.selected);
        if (c.cleared) {
            ours->setListIndex(-1);
        }
        const QImage mine = Grab(ours);
        if (c.focus) {
            toolkit->setFocus(Qt::TabFocusReason);
        }
        if (c.selected >= 0) {
            toolkit->setCurrentRow(c.selected, QItemSelectionModel::ClearAndSelect);
            toolkit->scrollToItem(toolkit->item(c.selected), QAbstractItemView::PositionAtTop);
        }
        if (c.cleared) {
            toolkit->clearSelection();
        }
        const Difference d = Compare(mine, Grab(toolkit));
        EXPECT_EQ(d.pixels, 0) << "largest channel difference " << d.largest;
        delete ours;
        delete toolkit;
    }
}

TEST_F(DigitListTest, AScreenReaderSeesEveryDigitAndTheOneChosen) {
    platform::DigitList* list = digits();
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->role(), QAccessible::List);
    ASSERT_EQ(a11y->childCount(), list->count());
    list->setListIndex(7);
    for (int i = 0; i < a11y->childCount(); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* item = a11y->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(QAccessible::Name), QString::number(i));
        EXPECT_EQ(bool(item->state().selected), i == 7);
    }
}

// Digits typed one right after another each choose their own digit: they
// are never joined into a search for "53".
TEST_F(DigitListTest, EachTypedDigitChoosesThatDigitHoweverFastItFollows) {
    platform::DigitList* list = digits();
    list->setFocus();
    QSignalSpy clicks(list, &platform::DigitList::Click);
    for (const char* typed : {"5", "3", "3", "0", "9"}) {
        QTest::keyClicks(list, QString::fromLatin1(typed), Qt::NoModifier, 0);
        EXPECT_EQ(list->selectedText(), QString::fromLatin1(typed));
    }
    // A digit typed again where it is already chosen changes nothing.
    EXPECT_EQ(clicks.count(), 4);
}

// The one-pixel border is the list's: a click, a double-click or the wheel
// there stays with the list, and the wheel turns it.
TEST_F(DigitListTest, TheBorderBelongsToTheList) {
    platform::DigitList* list = digits();
    Beneath beneath;
    window.installEventFilter(&beneath);
    list->setListIndex(2);
    const QPoint border(0, 0);
    ASSERT_FALSE(list->viewport()->geometry().contains(border));
    QTest::mouseClick(list, Qt::LeftButton, {}, border);
    QTest::mouseDClick(list, Qt::LeftButton, {}, border);
    QWheelEvent down(QPointF(border), list->mapToGlobal(QPointF(border)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &down);
    EXPECT_EQ(beneath.events, 0);
    EXPECT_EQ(list->selectedText(), QStringLiteral("3"));
    // Inside, a double-click is a press on the digit shown, and stays too.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(beneath.events, 0);
    EXPECT_EQ(list->selectedText(), QStringLiteral("3"));
}
