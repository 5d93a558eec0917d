// Controls painted from pictures look as the controls drawn directly do, and
// a start that reads the pictures back paints them exactly as the run that
// drew them, without drawing anything again.

#include "platform/ControlPictures.h"
#include "platform/Fonts.h"
#include "platform/PictureStore.h"
#include "platform/VbColor.h"
#include "platform/VbWidgets.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::VbButton;
using platform::VbCheckBox;
using platform::VbFrame;
using platform::VbLabel;

// Renders the widget off screen, so it need not be shown. RGB32 drops the alpha channel, which
// leaves plain colours to compare.
QImage Grab(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Holds how many pixels differ and the largest step seen in one colour channel. Exact tests check
// the first, tolerant ones the second.
struct Difference {
    int pixels = 0;
    int largest = 0;
};

Difference Compare(const QImage& a, const QImage& b) {
    Difference d;
    if (a.size() != b.size()) {
        // Pictures of unequal size cannot be compared pixel by pixel. These values fail both the
        // check for 0 pixels and the check for a difference of at most 1.
        d.pixels = -1;
        d.largest = 255;
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A pixel counts by its worst channel: (10, 20, 30) against (10, 22, 29) gives 2.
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

// Pictures on for the test's own store, off again afterwards.
class ControlPicturesTest : public ::testing::Test {
protected:
    ControlPicturesTest() {
        window.resize(420, 200);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(212, 208, 200));
        window.setPalette(pal);
        // The store is shared by the whole process, so anything an earlier test left in it is
        // dropped before this test's own file is opened.
        platform::ClearPictureStore();
        platform::OpenPictureStore(dir.filePath(QStringLiteral("pictures.cache")), "test");
    }
    ~ControlPicturesTest() override {
        // Several tests switch pictures off and leave them so. The switch is global and would
        // otherwise carry over into the next test.
        platform::SetControlPictures(true);
        platform::ClearPictureStore();
    }

    // Each control as drawn directly and as drawn from pictures.
    void expectLikeDirect(const std::vector<QWidget*>& controls) {
        std::vector<QImage> direct;
        // All direct pictures are taken first with the switch off. The second loop then paints the
        // same controls in the same state, so the way of painting is the only thing that changes.
        platform::SetControlPictures(false);
        for (QWidget* c : controls) {
            direct.push_back(Grab(c));
        }
        platform::SetControlPictures(true);
        for (size_t i = 0; i < controls.size(); ++i) {
            SCOPED_TRACE(controls[i]->objectName().toStdString());
            // Composing a premultiplied picture rounds once more than
            // drawing: an edge pixel may come out one level off.
            const Difference d = Compare(Grab(controls[i]), direct[i]);
            EXPECT_LE(d.largest, 1) << d.pixels << " pixels differ";
        }
    }

    // The directory and the cache file in it are removed when the test object goes, so runs do not
    // see each other's pictures.
    QTemporaryDir dir;
    QWidget window;
};

// One label set-up, applied by Style to whichever label class is under test.
struct LabelCase {
    const char* name;
    const char16_t* text;
    Qt::Alignment alignment;
    bool wordWrap;
    bool border;
    uint32_t fore;
    double points;
};

// The cases cover wrapping, each kind of alignment, the frame with its indent, and a line too long
// for the label, all at the same label size.
const LabelCase LabelCases[] = {
    {"left top, wrapped", u"系統設定 ｽｸﾛｰﾙ速度 とても長い説明の文章が折り返されます",
     Qt::AlignLeft | Qt::AlignTop, true, false, 0x000000, 9},
    {"centred", u"系　統", Qt::AlignCenter, true, false, 0xFFFFFF, 14.25},
    {"framed: half an x of indent", u"整理券 12", Qt::AlignLeft | Qt::AlignTop, true, true,
     0x0080FF, 12},
    {"framed, right and bottom", u"運賃", Qt::AlignRight | Qt::AlignBottom, false, true, 0x00FF00,
     9},
    {"one line, cut", u"１２３４５６７８９０１２３４５６", Qt::AlignLeft | Qt::AlignVCenter, false,
     false, 0x202020, 12},
};

// Takes a QLabel so that VbLabel and the toolkit's label go through exactly the same calls. A
// difference between them then comes from the painting.
void Style(QLabel* l, const LabelCase& c) {
    l->setFont(platform::VbFont(QStringLiteral("ＭＳ Ｐゴシック"), c.points));
    l->setAlignment(c.alignment);
    l->setWordWrap(c.wordWrap);
    // A QLabel guesses the format by default and could take a text for markup. Plain text rules
    // that out.
    l->setTextFormat(Qt::PlainText);
    if (c.border) {
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setLineWidth(1);
    }
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, platform::FromVbColor(c.fore));
    p.setColor(QPalette::Window, QColor(212, 208, 200));
    l->setPalette(p);
    // The label fills its own background, so the grabbed picture does not depend on what lies
    // behind it.
    l->setAutoFillBackground(true);
    l->setGeometry(4, 4, 120, 44);
}

// A console's worth of controls in their usual states.
std::vector<QWidget*> Controls(QWidget& window) {
    std::vector<QWidget*> controls;
    // Returns the button so that a caller can add the one property that sets it apart, such as a
    // face colour or being disabled.
    const auto button = [&](const QString& caption, QRect geometry) {
        auto* b = new VbButton(caption, &window);
        b->setFont(platform::VbFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
        b->setGeometry(geometry);
        b->setObjectName(caption);
        controls.push_back(b);
        return b;
    };
    button(QStringLiteral("データ送り"), QRect(4, 4, 90, 24))->setFaceColor(platform::Rgb(255, 255, 0));
    button(QStringLiteral("長い長いキャプションは折り返す"), QRect(100, 4, 70, 40))
        ->setCaptionColor(platform::Rgb(0, 0, 160));
    button(QStringLiteral("設定..."), QRect(180, 4, 80, 24))->setEnabled(false);
    VbButton* checked = button(QStringLiteral("ON1"), QRect(270, 4, 50, 24));
    // Must come before setChecked, which Qt ignores on a button that is not checkable.
    checked->setCheckable(true);
    checked->setChecked(true);
    // The enabled frame is black at the left, and the disabled one is grey and stands beside it,
    // so both looks of a caption are covered.
    for (bool enabled : {true, false}) {
        auto* f = new VbFrame(QStringLiteral("バックライト"), &window);
        f->setBackColor(enabled ? 0x000000 : platform::Rgb(150, 150, 150));
        f->setCaptionColor(platform::Rgb(255, 255, 0));
        f->setGeometry(enabled ? 4 : 110, 120, 100, 60);
        f->setEnabled(enabled);
        f->setObjectName(enabled ? QStringLiteral("frame") : QStringLiteral("disabled frame"));
        controls.push_back(f);
    }
    auto* combo = new platform::VbComboBox(&window);
    combo->addItems({QStringLiteral("北南バス"), QStringLiteral("東西交通")});
    combo->setGeometry(220, 160, 120, 20);
    combo->setObjectName(QStringLiteral("combo box"));
    controls.push_back(combo);
    // -1 stands for no choice. The two lists differ in their choice and place alone.
    for (int selected : {-1, 3}) {
        auto* list = new platform::VbListBox(&window);
        list->setFont(platform::VbFont(QStringLiteral("ＭＳ ゴシック"), 12.75));
        for (int d = 0; d <= 9; ++d) {
            list->addItem(QString::number(d));
        }
        list->setGeometry(selected < 0 ? 350 : 385, 130, 31, 21);
        list->setListIndex(selected);
        list->setObjectName(selected < 0 ? QStringLiteral("list") : QStringLiteral("list, 3 chosen"));
        controls.push_back(list);
    }
    auto* box = new VbCheckBox(QStringLiteral("深夜料金"), &window);
    box->setGeometry(220, 130, 100, 18);
    box->setChecked(true);
    box->setObjectName(QStringLiteral("check box"));
    controls.push_back(box);
    int k = 0;
    for (const LabelCase& c : LabelCases) {
        auto* l = new VbLabel(QString::fromUtf16(c.text), &window);
        Style(l, c);
        // Three labels to a row, 130 apart across and 50 down, which clears their size of 120 by
        // 44. The label with k = 4 lands at (134, 100). This must follow Style, which puts every
        // label at (4, 4).
        l->move(4 + (k % 3) * 130, 50 + (k / 3) * 50);
        l->setObjectName(QString::fromLatin1(c.name));
        ++k;
        controls.push_back(l);
    }
    return controls;
}

} // namespace

TEST_F(ControlPicturesTest, LabelsPaintPlainTextExactlyAsTheToolkitLabel) {
    // With pictures off, VbLabel paints itself directly, so this compares its drawing code with
    // the toolkit's and allows no pixel to differ.
    platform::SetControlPictures(false);
    for (const LabelCase& c : LabelCases) {
        SCOPED_TRACE(c.name);
        auto* ours = new VbLabel(QString::fromUtf16(c.text), &window);
        auto* toolkit = new QLabel(QString::fromUtf16(c.text), &window);
        Style(ours, c);
        Style(toolkit, c);
        const Difference d = Compare(Grab(ours), Grab(toolkit));
        EXPECT_EQ(d.pixels, 0) << "largest channel difference " << d.largest;
    }
}

TEST_F(ControlPicturesTest, ListItemsTakeTheSizeTheToolkitGivesThem) {
    auto* list = new platform::VbListBox(&window);
    list->setFont(platform::VbFont(QStringLiteral("ＭＳ ゴシック"), 12.75));
    list->addItem(QStringLiteral("7"));
    auto* toolkit = new QListWidget(&window);
    toolkit->setFont(list->font());
    toolkit->addItem(QStringLiteral("7"));
    for (int pass = 0; pass < 2; ++pass) {
        // Measured, then read back from the store.
        EXPECT_EQ(list->itemSize(), QSize(toolkit->sizeHintForColumn(0), toolkit->sizeHintForRow(0)));
        // Going to another font and back makes the second pass ask again for a font that has
        // already been measured.
        list->setFont(QFont());
        list->setFont(toolkit->font());
    }
}

// The digit list looks as the toolkit's list view set up the same way, in
// each state it is seen in.
TEST_F(ControlPicturesTest, ListsPaintAsTheToolkitList) {
    platform::SetControlPictures(false);
    window.show();
    window.activateWindow();
    // Keyboard focus takes effect only in an active window. Without one the focused cases would be
    // meaningless, so the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Case {
        const char* name;
        int selected;
        bool cleared; // chosen, then cleared
        bool focus;
        bool enabled;
        QSize size;
    };
    // The first cases fit a box about one item high, so choosing an item also tests that the list
    // scrolls to it. The last case shows several rows at once, with the chosen one among others.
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
        // Gives the toolkit's list the look to be matched: one choice at a time, no scroll bars, a
        // thin sunken frame. Scrolling by whole items lets a row line up with the top edge.
        toolkit->setSelectionMode(QAbstractItemView::SingleSelection);
        toolkit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        toolkit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        toolkit->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        toolkit->setUniformItemSizes(true);
        toolkit->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        toolkit->setLineWidth(1);
        // Both lists get the same font, place and state in one loop, so that neither can drift
        // from the other.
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
        if (c.focus) {
            ours->setFocus(Qt::TabFocusReason);
        }
        ours->setListIndex(c.selected);
        if (c.cleared) {
            ours->setListIndex(-1);
        }
        // Grabbed before the toolkit's list takes the focus. Only one widget can have it at a
        // time, so a later picture would show this list without it.
        const QImage mine = Grab(ours);
        if (c.focus) {
            toolkit->setFocus(Qt::TabFocusReason);
        }
        if (c.selected >= 0) {
            // Makes the row both current and selected, then scrolls it to the top, where the box
            // can show it.
            toolkit->setCurrentRow(c.selected, QItemSelectionModel::ClearAndSelect);
            toolkit->scrollToItem(toolkit->item(c.selected), QAbstractItemView::PositionAtTop);
        }
        if (c.cleared) {
            // Removes the selection but leaves the current row as it is, so with the focus the
            // toolkit still marks row 6. Our list has to look the same after its index goes back
            // to -1.
            toolkit->clearSelection();
        }
        const Difference d = Compare(mine, Grab(toolkit));
        EXPECT_EQ(d.pixels, 0) << "largest channel difference " << d.largest;
        // Both lists are children of the shared window at the same spot. Deleting them keeps the
        // next case free of their focus and their pictures.
        delete ours;
        delete toolkit;
    }
}

TEST_F(ControlPicturesTest, CheckBoxesPaintAsTheToolkitCheckBox) {
    platform::SetControlPictures(false);
    for (bool checked : {false, true}) {
        for (bool enabled : {true, false}) {
            // Prints two digits, checked and then enabled: \"10\" is a checked, disabled box.
            SCOPED_TRACE(std::to_string(checked) + std::to_string(enabled));
            auto* ours = new VbCheckBox(QStringLiteral("深夜料金"), &window);
            auto* toolkit = new QCheckBox(QStringLiteral("深夜料金"), &window);
            // The cast gives both pointers one type, which the braced list needs. Both boxes then
            // take the same size and states.
            for (QCheckBox* b : {static_cast<QCheckBox*>(ours), toolkit}) {
                b->setGeometry(10, 10, 110, 20);
                b->setChecked(checked);
                b->setEnabled(enabled);
            }
            EXPECT_EQ(Compare(Grab(ours), Grab(toolkit)).pixels, 0);
        }
    }
}

TEST_F(ControlPicturesTest, ControlsFromPicturesLookAsControlsDrawnDirectly) {
    // Covers the whole set of controls in one go. The helper allows one level of difference per
    // channel.
    expectLikeDirect(Controls(window));
}

TEST_F(ControlPicturesTest, ALaterStartPaintsFromTheSavedPicturesAlone) {
    std::vector<QWidget*> controls = Controls(window);
    std::vector<QImage> first;
    // This first round draws each control and fills the store, and its pictures serve as the
    // reference for the second round.
    for (QWidget* c : controls) {
        first.push_back(Grab(c));
    }
    // New pictures must be waiting to be saved, and the save must succeed. Otherwise the second
    // half would prove nothing, so both checks end the test on failure.
    ASSERT_TRUE(platform::PictureStoreChanged());
    ASSERT_TRUE(platform::SavePictureStore());

    // Empties the store in memory and opens the same file with the same second argument, as a new
    // start would. From here on the pictures can come from the file alone.
    platform::ClearPictureStore();
    platform::OpenPictureStore(dir.filePath(QStringLiteral("pictures.cache")), "test");
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i]->objectName().toStdString());
        // No tolerance here: both rounds paint from pictures, so a saved one must come back bit
        // for bit.
        EXPECT_EQ(Compare(Grab(controls[i]), first[i]).pixels, 0);
    }
    // Nothing was drawn or measured again.
    EXPECT_FALSE(platform::PictureStoreChanged());
}

TEST_F(ControlPicturesTest, ACaptionChangedAfterItsPictureIsDrawnAnew) {
    auto* b = new VbButton(QStringLiteral("データ送り"), &window);
    b->setGeometry(4, 4, 90, 24);
    // The twin has the new caption from the start and is first painted at the end. It shows what a
    // fresh picture should look like.
    auto* twin = new VbButton(QStringLiteral("データ戻し"), &window);
    twin->setGeometry(4, 40, 90, 24);
    const QImage before = Grab(b);
    b->setText(QStringLiteral("データ戻し"));
    // Pressing alone would already change the picture, so the comparison with the earlier one does
    // not prove that the caption was renewed. The comparison with the twin, pressed as well, does.
    b->setDown(true);
    twin->setDown(true);
    const QImage after = Grab(b);
    EXPECT_GT(Compare(after, before).pixels, 0);
    EXPECT_EQ(Compare(after, Grab(twin)).pixels, 0);
}

TEST_F(ControlPicturesTest, AnotherChoiceInADropDownListIsDrawnAnew) {
    const QStringList names = {QStringLiteral("北南バス"), QStringLiteral("東西交通")};
    auto* combo = new platform::VbComboBox(&window);
    auto* twin = new platform::VbComboBox(&window);
    for (QComboBox* c : {static_cast<QComboBox*>(combo), static_cast<QComboBox*>(twin)}) {
        c->addItems(names);
        c->resize(120, 20);
    }
    // Set before the twin is ever painted, so its picture cannot be left over from the first name.
    twin->setCurrentIndex(1);
    // Painting once with the first name puts that picture in place. The later grab would repeat it
    // if the choice were not part of what identifies a picture.
    const QImage before = Grab(combo);
    combo->setCurrentIndex(1);
    const QImage after = Grab(combo);
    EXPECT_GT(Compare(after, before).pixels, 0);
    EXPECT_EQ(Compare(after, Grab(twin)).pixels, 0);
}

// A font that differs in anything that changes its text keys another
// picture; a copy of the same font keys the same one.
TEST(PictureKeyTest, FontsKeyByWhatChangesTheirText) {
    const QFont base = platform::VbFont(QStringLiteral("ＭＳ Ｐゴシック"), 9);
    // The prefix is the same for each key, so two keys can differ through the font alone.
    const auto key = [](const QFont& f) { return platform::PictureKey("k").add(f).bytes(); };
    // Each entry changes one property of the base font. The step from 9 to 9.75 points is
    // deliberately small: a key that kept whole points would miss it.
    std::vector<std::pair<const char*, std::function<void(QFont&)>>> changes = {
        {"family", [](QFont& f) { f.setFamily(QStringLiteral("ＭＳ ゴシック")); }},
        {"points", [](QFont& f) { f.setPointSizeF(9.75); }},
        {"pixels", [](QFont& f) { f.setPixelSize(15); }},
        {"bold", [](QFont& f) { f.setBold(true); }},
        {"italic", [](QFont& f) { f.setItalic(true); }},
        {"underline", [](QFont& f) { f.setUnderline(true); }},
        {"strike-out", [](QFont& f) { f.setStrikeOut(true); }},
        {"stretch", [](QFont& f) { f.setStretch(QFont::Condensed); }},
        {"letter spacing", [](QFont& f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5); }},
        {"word spacing", [](QFont& f) { f.setWordSpacing(2); }},
        {"hinting", [](QFont& f) { f.setHintingPreference(QFont::PreferNoHinting); }},
        {"strategy", [](QFont& f) { f.setStyleStrategy(QFont::NoAntialias); }},
        {"capitals", [](QFont& f) { f.setCapitalization(QFont::SmallCaps); }},
        {"kerning", [](QFont& f) { f.setKerning(false); }},
    };
    // Collects each key met so far, starting with the unchanged font. A change must therefore
    // differ from the base and from all changes before it.
    std::vector<QByteArray> seen = {key(base)};
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Starts from the base again each time, so the changes do not add up and each is tested by
        // itself.
        QFont f = base;
        change(f);
        const QByteArray k = key(f);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), k), 0);
        seen.push_back(k);
        // The key must follow from the font's properties and not from the object, or a copied font
        // would never find the picture already drawn.
        EXPECT_EQ(key(QFont(f)), k);
    }
}
