/*
 * Synthesized mouse events work the console's scroll bars, preview pane, copy menu and version
 * button, and the results are read back from the panel's stop name strip, the saved state, the
 * clipboard and a recorded dialog call. For the scroll bars, three places have to agree after a
 * commit: the bar's Value(), the label showing it and the strip. Steps inside a test build on one
 * another, so their order cannot be changed freely. Sizes are compared in twips, at 15 to the
 * pixel.
 */
#include "ConsoleFixture.h"
#include "console/ControlNames.h"
#include "panel/ControlNames.h"
#include "platform/AppInfo.h"
#include "records/RefusedValue.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <tuple>

namespace {

// Records the text box it is asked to show, and what the panel was then.
class RecordingDialogs : public testing_support::ScriptedDialogs {
public:
    // The panel is kept by reference and so has to outlive the recorder. In the test below the
    // panel is a fixture member and the recorder a local.
    explicit RecordingDialogs(const QWidget& panel) : m_panel(panel) {}
    void showText(QWidget* owner, int mode, const QString& text) override {
        // The enabled state is read during the call, because the panel is enabled again once the
        // click has returned and a later look could not tell that it had been locked.
        shown.push_back({owner, mode, text, m_panel.isEnabled()});
    }
    struct Shown {
        QWidget* owner;
        int mode;
        QString text;
        bool panelEnabled;
    };
    std::vector<Shown> shown;

private:
    const QWidget& m_panel;
};

class ConsoleControlsTest : public ConsoleFixture {
protected:
    // Index 0 means the speed bar and any other index the interval bar. valueLabel takes the same
    // index, so one number selects a bar together with its label.
    platform::CommitScrollBar* bar(int i) const {
        return ctl<platform::CommitScrollBar>(i == 0 ? console_names::scrollSpeedBar
                                                     : console_names::scrollIntervalBar);
    }
    QString valueLabel(int i) const { return ctl<QLabel>(console_names::scrollValue, i)->text(); }
    QPushButton* paneButton() const { return ctl<QPushButton>(console_names::previewToggle); }
    platform::PictureBox* preview() const {
        return ctl<platform::PictureBox>(console_names::ticketPreview);
    }
    QMenu* menu() const { return ctl<QMenu>(console_names::previewMenu); }

    // Asks the running style where a part of the bar lies, so that clicks land on the arrows,
    // trough and thumb whatever their sizes. The rectangle is good only for the bar's present
    // state: once the thumb has moved, it has to be computed again.
    QRect part(platform::CommitScrollBar* b, QStyle::SubControl sc) const {
        QStyleOptionSlider opt;
        opt.initFrom(b);
        opt.orientation = Qt::Horizontal;
        opt.minimum = b->minimum();
        opt.maximum = b->maximum();
        opt.sliderPosition = b->sliderPosition();
        opt.sliderValue = b->value();
        opt.singleStep = b->singleStep();
        opt.pageStep = b->pageStep();
        // initFrom copies general widget state only. Styles read the horizontal direction from
        // this flag as well as from the orientation field, so both are filled in.
        opt.state |= QStyle::State_Horizontal;
        return b->style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, b);
    }
    void click(platform::CommitScrollBar* b, QStyle::SubControl sc) {
        QTest::mouseClick(b, Qt::LeftButton, {}, part(b, sc).center());
    }
    // Drags the thumb to one end of its bar; checks along the way that nothing
    // reaches the strip before the thumb is let go.
    void drag(platform::CommitScrollBar* b, bool toRight) {
        const QPoint from = part(b, QStyle::SC_ScrollBarSlider).center();
        // The target is the outermost pixel of the bar, farther than the thumb's centre can go, so
        // the position is clamped to its end however wide the thumb is. The row stays that of the
        // thumb, as some styles snap a thumb back when the pointer strays too far from the bar.
        const QPoint to(toRight ? b->width() - 1 : 0, from.y());
        const QString label = valueLabel(b == bar(0) ? 0 : 1);
        const auto speed = strip().Speed();
        const auto wait = strip().ScrollStartWait();
        QTest::mousePress(b, Qt::LeftButton, {}, from);
        QTest::mouseMove(b, (from + to) / 2);
        QTest::mouseMove(b, to);
        // While the thumb is held, sliderPosition runs ahead of value. Without this check a press
        // that missed the thumb would also leave the label and the strip unchanged, and the three
        // checks below would pass for the wrong reason.
        EXPECT_NE(b->sliderPosition(), b->value()) << "the thumb did not move";
        EXPECT_EQ(valueLabel(b == bar(0) ? 0 : 1), label);
        EXPECT_EQ(strip().Speed(), speed);
        EXPECT_EQ(strip().ScrollStartWait(), wait);
        QTest::mouseRelease(b, Qt::LeftButton, {}, to);
    }
    StopNameStrip& strip() {
        return *testing_support::Ctl<StopNameStrip>(panel, panel_names::stopNameStrip);
    }
    // The pane's widths are the window's, frame included.
    int widthTwips() const { return console.frameGeometry().width() * 15; }
};

} // namespace

TEST_F(ConsoleControlsTest, ThumbsFallTowardsTheRightAndEachEndIsCommitted) {
    console.show();
    struct Case {
        int bar;
        bool toRight;
        int value;
    };
    // Both bars start at their right ends (1 and 0): left first, then back.
    for (const Case& c :
         {Case{0, false, 2000}, Case{1, false, 3000}, Case{0, true, 1}, Case{1, true, 0}}) {
        SCOPED_TRACE(c.bar);
        drag(bar(c.bar), c.toRight);
        EXPECT_EQ(bar(c.bar)->Value(), c.value);
        EXPECT_EQ(valueLabel(c.bar), QString::number(c.value));
        // A commit sends both bars' values, so the strip is compared with the bar that stood still
        // too. After the first drag it holds speed 2000 and interval 0, although only the speed
        // bar was moved.
        EXPECT_EQ(strip().Speed(), bar(0)->Value());
        EXPECT_EQ(strip().ScrollStartWait(), bar(1)->Value());
    }
}

TEST_F(ConsoleControlsTest, ArrowsAndTroughStepOneUnitTheWayTheyPointAndResendBoth) {
    console.show();
    // The strip starts out with 5 and 1500 while the bars stand at 1 and 0. Because the two sides
    // disagree, the first commit shows up in both numbers.
    ASSERT_EQ(strip().Speed(), 5);
    ASSERT_EQ(strip().ScrollStartWait(), 1500);
    // The left arrow raises the value, since values fall towards the right: 1 becomes 2.
    click(bar(0), QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(bar(0)->Value(), 2);
    EXPECT_EQ(valueLabel(0), QStringLiteral("2"));
    // The interval went along although its bar did not move.
    EXPECT_EQ(strip().Speed(), 2);
    EXPECT_EQ(strip().ScrollStartWait(), 0);

    // With the interval bar at its right end, the trough left of the thumb has its full length, so
    // there is room to click. A click there counts as one unit, like an arrow: 0 becomes 1.
    click(bar(1), QStyle::SC_ScrollBarSubPage);
    EXPECT_EQ(bar(1)->Value(), 1);
    EXPECT_EQ(valueLabel(1), QStringLiteral("1"));
    EXPECT_EQ(strip().Speed(), 2);
    EXPECT_EQ(strip().ScrollStartWait(), 1);

    click(bar(0), QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(bar(0)->Value(), 1);
    // At the right end the arrow changes nothing and sends nothing.
    strip().setSpeed(7);
    // The strip's 7 matches neither bar. Had the click sent anything, the speed would have gone
    // back to 1.
    click(bar(0), QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(bar(0)->Value(), 1);
    EXPECT_EQ(strip().Speed(), 7);
}

TEST_F(ConsoleControlsTest, RestoredValuesReachTheStripOnlyWhenTheyDiffer) {
    // A default state carries the values the bars already have, 1 and 0. Nothing differs, so the
    // strip keeps its own 5 and 1500 instead of being brought into line.
    settings::ConsoleState state;
    console.ApplyConsoleState(state);
    EXPECT_EQ(valueLabel(0), QStringLiteral("1"));
    EXPECT_EQ(valueLabel(1), QStringLiteral("0"));
    EXPECT_EQ(strip().Speed(), 5);
    EXPECT_EQ(strip().ScrollStartWait(), 1500);

    // One changed value is enough to send the pair: the interval in the state is still 0, yet the
    // strip's 1500 gives way to it.
    state.ScrollSpeed = 300;
    console.ApplyConsoleState(state);
    EXPECT_EQ(valueLabel(0), QStringLiteral("300"));
    EXPECT_EQ(strip().Speed(), 300);
    EXPECT_EQ(strip().ScrollStartWait(), 0);
}

TEST_F(ConsoleControlsTest, ValuesTheControlsCannotHoldAreRefused) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Each of them spoils a single field, so a missing exception points to that field.
        void (*damage)(settings::ConsoleState&);
    };
    const Case cases[] = {
        {"speed 0", [](settings::ConsoleState& s) { s.ScrollSpeed = 0; }},
        {"speed 2001", [](settings::ConsoleState& s) { s.ScrollSpeed = 2001; }},
        {"interval -1", [](settings::ConsoleState& s) { s.ScrollInterval = -1; }},
        {"interval 3001", [](settings::ConsoleState& s) { s.ScrollInterval = 3001; }},
    };
    for (const Case& c : cases) {
        // Built anew in each turn, so that the damage of one case does not carry over and make the
        // next one throw.
        settings::ConsoleState state;
        c.damage(state);
        EXPECT_THROW(console.ApplyConsoleState(state), RefusedValue) << c.name;
    }
    // The ends themselves are values the bars hold.
    settings::ConsoleState ends;
    ends.ScrollSpeed = 2000;
    ends.ScrollInterval = 3000;
    EXPECT_NO_THROW(console.ApplyConsoleState(ends));
}

TEST_F(ConsoleControlsTest, PaneOpensAndClosesKeepingTheLeftEdge) {
    console.show();
    console.move(100, 200);
    // The design size is the inside's.
    EXPECT_EQ(console.width() * 15, 5295);
    EXPECT_EQ(paneButton()->toolTip(), QStringLiteral("整理券プレビューを開きます"));
    const int left = console.x();

    QTest::mouseClick(paneButton(), Qt::LeftButton);
    EXPECT_EQ(widthTwips(), 9000);
    EXPECT_EQ(paneButton()->text(), QStringLiteral("<<"));
    EXPECT_EQ(paneButton()->toolTip(), QStringLiteral("整理券プレビューを隠します"));
    EXPECT_EQ(console.x(), left);
    EXPECT_TRUE(console.rect().contains(preview()->geometry()));

    QTest::mouseClick(paneButton(), Qt::LeftButton);
    EXPECT_EQ(widthTwips(), 5385);
    EXPECT_EQ(paneButton()->text(), QStringLiteral(">>"));
    EXPECT_EQ(paneButton()->toolTip(), QStringLiteral("整理券プレビューを開きます"));
    EXPECT_EQ(console.x(), left);
}

TEST_F(ConsoleControlsTest, APaneOpenedAtTheScreensRightEdgeMovesTheConsoleJustEnough) {
    console.show();
    const QRect screen = console.screen()->availableGeometry();
    // QRect::right() is the last column inside the rectangle, hence the + 1. On a screen of
    // columns 0 to 799, a frame 353 wide goes to x = 447 and its last column is 799.
    console.move(screen.right() + 1 - console.frameGeometry().width(), 100);
    QTest::mouseClick(paneButton(), Qt::LeftButton);
    EXPECT_EQ(widthTwips(), 9000);
    // The console gives way by no more than it grew: a frame going from 353 to 600 pixels moves
    // 247 to the left and still ends on the screen's last column.
    EXPECT_EQ(console.frameGeometry().right(), screen.right());
    EXPECT_EQ(console.y(), 100);
    // Closing it again leaves the left edge where the open pane put it.
    const int left = console.x();
    QTest::mouseClick(paneButton(), Qt::LeftButton);
    EXPECT_EQ(console.x(), left);
}

TEST_F(ConsoleControlsTest, StateSurvivesASaveAndALoad) {
    console.move(90, 60);
    QTest::mouseClick(paneButton(), Qt::LeftButton);
    ctl<QCheckBox>(console_names::lateNightCheck)->setChecked(true);
    // Switches to entry mode 1 by calling the slot directly, without a real double click.
    console.onEntryFrameDoubleClicked(1);
    bar(0)->SetValue(40);
    bar(1)->SetValue(2500);
    const settings::ConsoleState saved = console.State();
    EXPECT_TRUE(saved.PreviewOpen);
    EXPECT_TRUE(saved.LateNightFare);
    EXPECT_EQ(saved.EntryMode, 1);
    EXPECT_EQ(saved.ScrollSpeed, 40);
    EXPECT_EQ(saved.ScrollInterval, 2500);
    EXPECT_EQ(saved.ConsoleLeft, 90 * 15);
    EXPECT_EQ(saved.ConsoleTop, 60 * 15);

    // The next run's console.
    FareDisplayWindow panel2;
    // The second console shares the options dialog but has a panel of its own, whose strip has
    // seen nothing of the first console. The 40 and 2500 found there must have come through the
    // saved state.
    ConsoleWindow next(panel2, options);
    next.ApplyConsoleState(saved);
    auto* nextPane = testing_support::Ctl<QPushButton>(next, console_names::previewToggle);
    EXPECT_TRUE(nextPane->isChecked());
    EXPECT_EQ(nextPane->text(), QStringLiteral("<<"));
    // This window has not been shown and has no frame yet, so the inside width can be compared
    // with the 9000 that is otherwise measured with the frame.
    EXPECT_EQ(next.width() * 15, 9000);
    EXPECT_EQ(next.EntryMode(), 1);
    EXPECT_FALSE(testing_support::Ctl(next, console_names::listEntryFrame)->isHidden());
    const auto* strip2 = testing_support::Ctl<StopNameStrip>(panel2, panel_names::stopNameStrip);
    EXPECT_EQ(strip2->Speed(), 40);
    EXPECT_EQ(strip2->ScrollStartWait(), 2500);
    const settings::ConsoleState again = next.State();
    const auto fields = [](const settings::ConsoleState& s) {
        // Only the fields listed here are compared. A field added to the state has to be added to
        // the tuple too, or its loss in a round trip goes unnoticed.
        return std::tuple(s.EntryMode, s.ScrollSpeed, s.ScrollInterval, s.LateNightFare,
                          s.PreviewOpen, s.ConsoleLeft, s.ConsoleTop);
    };
    EXPECT_EQ(fields(again), fields(saved));

    // A closed pane restored on a fresh console sets no width at all.
    FareDisplayWindow panel3;
    ConsoleWindow fresh(panel3, options);
    fresh.ApplyConsoleState(settings::ConsoleState{});
    // Closing the pane by its button would have left 5385, so 5295 shows that the restore did not
    // go through a close.
    EXPECT_EQ(fresh.width() * 15, 5295);
}

TEST_F(ConsoleControlsTest, RightClickOffersTheCopyThatReplacesTheClipboard) {
    console.show();
    QTest::mouseClick(paneButton(), Qt::LeftButton);
    QImage& image = preview()->Image();
    image.fill(Qt::white);
    // The rectangle covers columns 3 to 22 and rows 4 to 13. The pixel at (5, 5) therefore has its
    // colour, while (30, 5) lies outside and stays white.
    QPainter(&image).fillRect(3, 4, 20, 10, QColor(200, 30, 40));
    // Text is put there first so that its absence afterwards proves the copy replaced the contents
    // and did not merely add an image to them.
    QApplication::clipboard()->setText(QStringLiteral("before"));

    QTest::mousePress(preview(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(menu()->isVisible());
    QTest::mousePress(preview(), Qt::RightButton, {}, QPoint(10, 10));
    ASSERT_TRUE(menu()->isVisible());
    ASSERT_EQ(menu()->actions().size(), 1);
    QAction* copy = menu()->actions().front();
    EXPECT_EQ(copy->objectName(), console_names::copyPreviewAction);
    EXPECT_EQ(copy->text(), QStringLiteral("コピー(&C)"));
    // Triggering the action from code does not close the popup as a real click would, so it is
    // hidden by hand.
    copy->trigger();
    menu()->hide();

    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->hasText());
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), image.size());
    EXPECT_EQ(copied.pixel(5, 5), qRgb(200, 30, 40));
    EXPECT_EQ(copied.pixel(30, 5), qRgb(255, 255, 255));
}

TEST_F(ConsoleControlsTest, VersionBoxShowsFiveLinesWithThePanelLocked) {
    RecordingDialogs dialogs(panel);
    QTest::mouseClick(ctl<QPushButton>(console_names::versionButton), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const auto& shown = dialogs.shown.front();
    EXPECT_EQ(shown.owner, &console);
    EXPECT_EQ(shown.mode, 1);
    EXPECT_FALSE(shown.panelEnabled);
    EXPECT_TRUE(panel.isEnabled());

    ASSERT_TRUE(shown.text.endsWith(QStringLiteral("\r\n")));
    // The final line break is cut off first, or split would return a sixth, empty entry. split
    // keeps empty parts by default, and the blank third line depends on that.
    const QStringList lines = shown.text.chopped(2).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("機種：") + platform::ExeBaseName());
    EXPECT_EQ(lines[1], QStringLiteral("バージョン：4.0.0  ServiceRelease 1"));
    EXPECT_TRUE(lines[2].isEmpty());
    EXPECT_FALSE(lines[3].trimmed().isEmpty());
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(" 2026"))) << lines[4].toStdString();
}
