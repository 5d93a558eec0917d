// The digit list looks as the toolkit's list view set up the same way.

#include "platform/Fonts.h"
#include "platform/VbWidgets.h"

#include <QImage>
#include <QListWidget>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Both widgets are brought to one pixel format without alpha, so Compare sees only differences in
// colour.
QImage Grab(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct Difference {
    int pixels = 0;
    int largest = 0;
};

// Counts the pixels where any of red, green or blue differs and keeps the widest gap. For (212,
// 208, 200) against (210, 208, 205) the gaps are 2, 0 and 5, so one pixel is added and largest is
// at least 5. Images of unequal size give -1 pixels, which fails a check for 0 and keeps the loops
// from reading outside b.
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

class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() {
        window.resize(420, 200);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(212, 208, 200));
        window.setPalette(pal);
    }

    // Parent of the lists, so those a test does not delete itself go with the fixture.
    QWidget window;
};

} // namespace

TEST_F(ControlsTest, ListItemsTakeTheSizeTheToolkitGivesThem) {
    auto* list = new platform::VbListBox(&window);
    list->setFont(platform::VbFont(QStringLiteral("ＭＳ ゴシック"), 12.75));
    list->addItem(QStringLiteral("7"));
    auto* toolkit = new QListWidget(&window);
    toolkit->setFont(list->font());
    toolkit->addItem(QStringLiteral("7"));
    // Each list holds the same single item in the same font, so the toolkit's column hint is that
    // item's width and its row hint that item's height.
    EXPECT_EQ(list->itemSize(), QSize(toolkit->sizeHintForColumn(0), toolkit->sizeHintForRow(0)));
}

// The digit list looks as the toolkit's list view set up the same way, in
// each state it is seen in.
TEST_F(ControlsTest, ListsPaintAsTheToolkitList) {
    window.show();
    window.activateWindow();
    // Keyboard focus needs an active window; without it the cases with the focus would compare
    // lists that do not have it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Case {
        const char* name;
        // Row to choose, or -1 to choose none.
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
        auto* ours = new platform::VbListBox(&window);
        auto* toolkit = new QListWidget(&window);
        toolkit->setSelectionMode(QAbstractItemView::SingleSelection);
        toolkit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        toolkit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        toolkit->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        toolkit->setUniformItemSizes(true);
        toolkit->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        toolkit->setLineWidth(1);
        for (QWidget* w : {static_cast<QWidget*>(ours), static_cast<QWidget*>(toolkit)}) {
            w->setFont(platform::VbFont(QStringLiteral("ＭＳ ゴシック"), 12.75));
            w->setGeometry(QRect(QPoint(10, 10), c.size));
            w->setEnabled(c.enabled);
            w->show();
        }
        for (int d = 0; d <= 9; ++d) {
            ours->addItem(QString::number(d));
            toolkit->addItem(QString::number(d));
        }
        // Only one widget in a window has the focus, so ours is focused and grabbed before the
        // toolkit's list takes it. Both may lie on the same spot, since grab draws the widget
        // itself and not what covers it.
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
            // Row 8 has only row 9 below it, so in a view three rows high the scroll range ends
            // before row 8 reaches the top.
            toolkit->scrollToItem(toolkit->item(c.selected), QAbstractItemView::PositionAtTop);
        }
        // clearSelection leaves the current row and the scroll position alone: with 6 cleared, row
        // 6 is still current. That differs from never having chosen.
        if (c.cleared) {
            toolkit->clearSelection();
        }
        const Difference d = Compare(mine, Grab(toolkit));
        EXPECT_EQ(d.pixels, 0) << "largest channel difference " << d.largest;
        // Deleted in each round so that no list carries its focus into the next case.
        delete ours;
        delete toolkit;
    }
}
