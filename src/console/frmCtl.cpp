/*
 * Builds the operator's console in code as a window of fixed size, with one build method for each
 * group of controls. Positions are given in twips and turned into pixels by TwipsRect. The
 * constructor runs the build methods first, since naming, key tips and signal connections use the
 * pointers they fill in. The digit lists may be left out at that point: SetDeferredLists has to be
 * called before the form is constructed, and EnsureLists makes them later. The remaining methods
 * let other code set the preview size, the company names, the tape state and the key shapes, and
 * let a callback refuse closing.
 */
#include "console/frmCtl.h"

#include "console/ConsoleKeys.h"
#include "console/PreviewPane.h"
#include "panel/Form1.h"
#include "platform/ControlName.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "platform/VbColor.h"
#include "settings/frmOption.h"

#include <QAbstractButton>
#include <QCloseEvent>

using platform::Rgb;
using platform::TwipsRect;
using platform::VbButton;
using platform::VbFont;
using platform::VbFrame;
using platform::VbLabel;
using platform::DigitList;
using platform::VbPictureBox;

namespace {

// Set while the program starts; see SetDeferredLists.
bool g_deferLists = false;

// Black and white read the same in either byte order, so plain numbers will do; yellow does not
// and goes through Rgb.
constexpr uint32_t Black = 0x000000;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Yellow = Rgb(255, 255, 0);
// MS Gothic has characters of one width and serves the digit lists and the keypad's number
// display; MS PGothic is proportional and serves captions.
const QString MsGothic = QStringLiteral("ＭＳ ゴシック");
const QString MsPGothic = QStringLiteral("ＭＳ Ｐゴシック");

// Labels start transparent; callers that want a solid one set the back colour afterwards.
VbLabel* label(QWidget* parent, const QString& text, QRect geometry, uint32_t fore) {
    auto* l = new VbLabel(text, parent);
    l->setGeometry(geometry);
    l->setForeColor(fore);
    l->setTransparentBack();
    return l;
}

VbFrame* blackFrame(QWidget* parent, const QString& caption, QRect geometry) {
    auto* f = new VbFrame(caption, parent);
    f->setBackColor(Black);
    f->setCaptionColor(White);
    f->setGeometry(geometry);
    return f;
}

// The digits are added in order, so the row of an item equals its digit. The list is not shown
// here; buildLists does that.
DigitList* digitList(QWidget* parent, QRect geometry) {
    auto* list = new DigitList(parent);
    list->setFont(VbFont(MsGothic, 12.75));
    for (int d = 0; d <= 9; ++d) {
        list->addItem(QString::number(d));
    }
    list->setGeometry(geometry);
    return list;
}

// A button that stays down when pressed. It knows nothing of its neighbours; where one choice must
// release another, as in buildBacklight, a button group does it.
VbButton* pushCheck(QWidget* parent, const QString& caption, QRect geometry) {
    auto* b = new VbButton(caption, parent);
    b->setCheckable(true);
    b->setGeometry(geometry);
    return b;
}

} // namespace

// The panel and the options are kept by reference and must outlive this window.
frmCtl::frmCtl(Form1& panel, frmOption& options, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_panel(panel), m_options(options) {
    platform::SetControlName(this, QStringLiteral("frmCtl"));
    setWindowTitle(QStringLiteral("集中操作盤"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    // The design size is the client area.
    setGeometry(TwipsRect(45, 330, 5295, 2595));
    // The size just set becomes the fixed one: 5295 by 2595 twips, or 353 by 173 pixels at 15
    // twips to the pixel.
    setFixedSize(size());

    buildListFrame();
    buildKeypadFrame();
    buildDriveControls();
    buildTape();
    buildBacklight();
    buildScrollFrame();
    buildPreview();
    buildConsoleMenu();

    // The keypad frame lies over the list frame at design.
    Frame1[0]->hide();
    // Both frames have the same rectangle, so one of them has to be hidden for the other to be
    // used.
    Frame1[1]->raise();

    // Names come before the loop below, which looks up a button's keys by its object name.
    nameControls();
    m_keys = new ConsoleKeys(*this, panel);
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        // Keys that are found replace a tip given when the button was built; with none, that tip
        // stays.
        if (const QString keys = ConsoleKeys::KeysOf(b->objectName()); !keys.isEmpty()) {
            b->setToolTip(keys);
        }
    }
    // Connected after building, so the starting values set there do not reach these handlers.
    connectFareControls();
    connect(Command4, &QPushButton::clicked, this, &frmCtl::Command4_Click);
    connectConsoleControls();
}

// List2 and List3 are missing here on purpose: they may not exist yet, so buildLists names them as
// it makes them.
void frmCtl::nameControls() {
    using platform::SetControlName;
    // Works for an array of any control type and passes each control's position as its index.
    const auto array = [](const auto& controls, const QString& name) {
        for (size_t i = 0; i < controls.size(); ++i) {
            SetControlName(controls[i], name, int(i));
        }
    };
    array(Frame1, QStringLiteral("Frame1"));
    SetControlName(Label5, QStringLiteral("Label5"));
    SetControlName(Label6, QStringLiteral("Label6"));
    SetControlName(Label7, QStringLiteral("Label7"));
    SetControlName(Picture1, QStringLiteral("Picture1"));
    array(Command1, QStringLiteral("Command1"));
    SetControlName(Label9, QStringLiteral("Label9"));
    array(Label2, QStringLiteral("Label2"));
    array(CommandButton1, QStringLiteral("CommandButton1"));
    SetControlName(Check1, QStringLiteral("Check1"));
    array(Command2, QStringLiteral("Command2"));
    SetControlName(grpQ_Tape, QStringLiteral("grpQ_Tape"));
    SetControlName(cmdTapeBack, QStringLiteral("cmdTapeBack"));
    SetControlName(cmdTapeNext, QStringLiteral("cmdTapeNext"));
    SetControlName(cmdTapeStop, QStringLiteral("cmdTapeStop"));
    SetControlName(cmdTapeSet, QStringLiteral("cmdTapeSet"));
    SetControlName(Frame2, QStringLiteral("Frame2"));
    array(Option4, QStringLiteral("Option4"));
    SetControlName(Frame6, QStringLiteral("Frame6"));
    array(Label3, QStringLiteral("Label3"));
    array(Label1, QStringLiteral("Label1"));
    array(HScroll1, QStringLiteral("HScroll1"));
    SetControlName(Check2, QStringLiteral("Check2"));
    SetControlName(Command4, QStringLiteral("Command4"));
    SetControlName(Command8, QStringLiteral("Command8"));
    SetControlName(Check4, QStringLiteral("Check4"));
    SetControlName(Label4, QStringLiteral("Label4"));
    SetControlName(picSeirikenPrev, QStringLiteral("picSeirikenPrev"));
    SetControlName(Combo1, QStringLiteral("Combo1"));
    SetControlName(MnuHide, QStringLiteral("MnuHide"));
    SetControlName(MnuHideCopy, QStringLiteral("MnuHideCopy"));
}

frmCtl::~frmCtl() = default;

void frmCtl::buildListFrame() {
    // The frame starts 60 twips above the client area, so its top edge is cut off. The keypad
    // frame uses the same rectangle.
    VbFrame* f = blackFrame(this, QString(), TwipsRect(30, -60, 1995, 2625));
    Frame1[0] = f;
    Label5 = label(f, QStringLiteral("系統設定"), TwipsRect(225, 255, 1530, 375), White);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setFont(VbFont(MsPGothic, 14.25));
    Label6 = label(f, QStringLiteral("系　統"), TwipsRect(240, 705, 705, 240), White);
    Label6->setBackColor(Black);
    Label6->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label7 = label(f, QStringLiteral("区間"), TwipsRect(1425, 705, 360, 240), White);
    Label7->setBackColor(Black);
    // A picture box of its own: a double-click on it is not one on the frame.
    Picture1 = new VbPictureBox(f, Black);
    Picture1->setGeometry(TwipsRect(1065, 825, 165, 465));
    Command1[0] = new VbButton(QStringLiteral("リセット"), f);
    Command1[0]->setGeometry(TwipsRect(105, 1455, 1845, 315));
    // When the lists are put off, the rest of the frame is still complete, and EnsureLists can add
    // them at any later time.
    if (!g_deferLists) {
        buildLists();
    }
}

// The flag is read while a form is being constructed. Turning it off later does not build the
// lists of a form that exists; EnsureLists does.
void frmCtl::SetDeferredLists(bool on) {
    g_deferLists = on;
}

void frmCtl::EnsureLists() {
    // One pointer answers for both arrays, because buildLists fills them in the same call. Further
    // calls do nothing.
    if (!List2[0]) {
        buildLists();
    }
}

// Needs the frame, Picture1 and the first reset button, which buildListFrame makes before it may
// call this.
void frmCtl::buildLists() {
    VbFrame* f = Frame1[0];
    // Stacked as the form has them: the route lists under the picture box,
    // the section lists over it, both under the reset button.
    constexpr int routeLeft[5] = {90, 285, 480, 675, 870};
    // The route lists are 465 wide but start 195 apart, so each covers the one before it except
    // for its left 195 twips: the first spans 90 to 555 and the second starts at 285. The picture
    // box, from 1065 to 1230, cuts the last one, starting at 870, to the same 195.
    for (int i = 0; i < 5; ++i) {
        List2[size_t(i)] = digitList(f, TwipsRect(routeLeft[i], 915, 465, 315));
        // Each list goes directly beneath the picture box and so above the lists placed earlier.
        // This order gives the overlap; without the call a list made late would cover the picture
        // box.
        List2[size_t(i)]->stackUnder(Picture1);
        platform::SetControlName(List2[size_t(i)], QStringLiteral("List2"), i);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(List2[size_t(i)], &platform::DigitList::Click, this, [this, i] { List2_Click(i); });
    }
    // These lists do not overlap: they are 225 wide and start 240 apart, the first at 1230, where
    // the picture box ends.
    constexpr int sectionLeft[3] = {1230, 1470, 1710};
    for (int i = 0; i < 3; ++i) {
        List3[size_t(i)] = digitList(f, TwipsRect(sectionLeft[i], 915, 225, 315));
        List3[size_t(i)]->stackUnder(Command1[0]);
        platform::SetControlName(List3[size_t(i)], QStringLiteral("List3"), i);
        connect(List3[size_t(i)], &platform::DigitList::Click, this, [this, i] { List3_Click(i); });
    }
    // A child made after its parent is on screen stays hidden until it is shown, which matters
    // when EnsureLists builds late. Inside a hidden frame the lists appear together with the
    // frame.
    for (platform::DigitList* list : List2) {
        list->setVisible(true);
    }
    for (platform::DigitList* list : List3) {
        list->setVisible(true);
    }
}

void frmCtl::buildKeypadFrame() {
    VbFrame* f = blackFrame(this, QString(), TwipsRect(30, -60, 1995, 2625));
    Frame1[1] = f;
    Label9 = label(f, QString(), TwipsRect(255, 165, 1545, 330), White);
    // The empty bordered label is the display's box. The three labels made next lie over it, as
    // later siblings are stacked higher.
    Label9->setSingleBorder(true);
    const uint32_t orange = Rgb(255, 128, 0);
    const QFont displayFont = VbFont(MsGothic, 14.25);
    Label2[0] = label(f, QString(), TwipsRect(225, 180, 810, 315), orange);
    Label2[1] = label(f, QStringLiteral("-"), TwipsRect(1125, 180, 150, 150), orange);
    Label2[1]->setBackColor(Black);
    Label2[2] = label(f, QString(), TwipsRect(1290, 180, 465, 270), orange);
    for (VbLabel* l : Label2) {
        l->setFont(displayFont);
        l->setWordWrap(false);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }

    constexpr int columns[3] = {330, 810, 1290};
    // The index is the key's place in CommandButton1: 0 to 9 are the digits themselves, 10 is the
    // route key and 11 the section key.
    struct Key {
        int index, left, top, height;
    };
    // Listed row by row as they lie on the pad. The keys are created in this order, so Tab also
    // goes 7, 8, 9, 4 and so on, not by index.
    const Key keys[12] = {
        {7, columns[0], 570, 390},  {8, columns[1], 570, 390},   {9, columns[2], 570, 390},
        {4, columns[0], 975, 390},  {5, columns[1], 975, 390},   {6, columns[2], 975, 390},
        {1, columns[0], 1395, 390}, {2, columns[1], 1395, 390},  {3, columns[2], 1395, 390},
        {0, columns[0], 1815, 405}, {10, columns[1], 1815, 390}, {11, columns[2], 1815, 390},
    };
    for (const Key& k : keys) {
        const bool digit = k.index <= 9;
        const QString caption =
            digit ? QString::number(k.index)
                  : (k.index == 10 ? QStringLiteral("系統") : QStringLiteral("区間"));
        auto* key = new KeypadKey(caption, f);
        key->setGeometry(TwipsRect(k.left, k.top, 450, k.height));
        key->setFaceColor(digit ? Rgb(224, 224, 224) : Yellow);
        key->setCaptionColor(Black);
        key->setFont(digit ? VbFont(MsPGothic, 15.75, true) : VbFont(MsPGothic, 8.25));
        CommandButton1[size_t(k.index)] = key;
    }
    Command1[1] = new VbButton(QStringLiteral("リセット"), f);
    Command1[1]->setGeometry(TwipsRect(330, 2250, 1380, 315));
}

// The blanking button and the two data buttons start disabled, and nothing in the build methods
// enables them.
void frmCtl::buildDriveControls() {
    Check1 = pushCheck(this, QStringLiteral("表示消去"), TwipsRect(2130, 75, 1275, 375));
    Check1->setEnabled(false);
    Command2[0] = new VbButton(QStringLiteral("データ戻し"), this);
    Command2[0]->setGeometry(TwipsRect(2070, 495, 645, 750));
    Command2[1] = new VbButton(QStringLiteral("データ送り"), this);
    Command2[1]->setGeometry(TwipsRect(2730, 495, 690, 750));
    for (VbButton* b : Command2) {
        b->setFaceColor(Yellow);
        b->setCaptionColor(Black);
        b->setEnabled(false);
    }
}

void frmCtl::buildTape() {
    grpQ_Tape = new VbFrame(QStringLiteral("音合使用不可"), this);
    grpQ_Tape->setBackColor(Rgb(150, 150, 150));
    grpQ_Tape->setCaptionColor(Yellow);
    grpQ_Tape->setGeometry(TwipsRect(2085, 1260, 1290, 1275));
    grpQ_Tape->setEnabled(false);
    const uint32_t green = Rgb(0, 192, 0);
    cmdTapeBack = new VbButton(QStringLiteral("戻し"), grpQ_Tape);
    cmdTapeBack->setGeometry(TwipsRect(75, 225, 585, 690));
    cmdTapeBack->setFaceColor(green);
    cmdTapeNext = new VbButton(QStringLiteral("送り"), grpQ_Tape);
    cmdTapeNext->setGeometry(TwipsRect(660, 225, 570, 690));
    cmdTapeNext->setFaceColor(green);
    cmdTapeStop = new VbButton(QStringLiteral("■"), grpQ_Tape);
    cmdTapeStop->setGeometry(TwipsRect(75, 930, 585, 300));
    cmdTapeSet = new VbButton(QStringLiteral("調整"), grpQ_Tape);
    cmdTapeSet->setGeometry(TwipsRect(660, 930, 570, 300));
    // Each button is disabled in its own right, besides the frame. Qt keeps such a button disabled
    // when its parent is enabled, so enabling the frame in SetTapeAvailable does not release these
    // four; each has to be enabled itself.
    for (VbButton* b : {cmdTapeBack, cmdTapeNext, cmdTapeStop, cmdTapeSet}) {
        b->setEnabled(false);
    }
}

void frmCtl::buildBacklight() {
    Frame2 = blackFrame(this, QStringLiteral("バックライト"), TwipsRect(3465, 60, 1695, 720));
    struct Choice {
        const char* caption;
        int left;
        uint32_t color;
    };
    const Choice choices[3] = {
        {"OFF", 75, Black}, {"ON1", 615, Rgb(255, 0, 0)}, {"ON2", 1140, Rgb(0, 0, 255)}};
    m_backlight.setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        VbButton* b = pushCheck(Frame2, QString::fromLatin1(choices[i].caption),
                                TwipsRect(choices[i].left, 330, 510, 330));
        b->setCaptionColor(choices[i].color);
        // The id equals the array index, so Option4_Click receives 0 for OFF, 1 for ON1 and 2 for
        // ON2.
        m_backlight.addButton(b, i);
        Option4[size_t(i)] = b;
    }
    // The group's idClicked signal follows clicks and not setChecked, so starting at OFF does not
    // run Option4_Click.
    Option4[0]->setChecked(true);
    connect(&m_backlight, &QButtonGroup::idClicked, this, &frmCtl::Option4_Click);
}

void frmCtl::buildScrollFrame() {
    Frame6 = blackFrame(this, QString(), TwipsRect(3450, 780, 1725, 1410));
    Label3[0] = label(Frame6, QStringLiteral("ｽｸﾛｰﾙ速度"), TwipsRect(60, 150, 975, 210), White);
    Label3[1] = label(Frame6, QStringLiteral("ｽｸﾛｰﾙ間隔"), TwipsRect(60, 645, 960, 210), White);
    const uint32_t valueColor = Rgb(255, 192, 128);
    // These texts have to agree with the bars' starting values below, as nothing in this method
    // copies a value into its label.
    Label1[0] = label(Frame6, QStringLiteral("1"), TwipsRect(1050, 135, 570, 240), valueColor);
    Label1[1] = label(Frame6, QStringLiteral("0"), TwipsRect(1050, 615, 570, 240), valueColor);
    for (int i = 0; i < 2; ++i) {
        Label3[size_t(i)]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        Label1[size_t(i)]->setBackColor(Black);
        Label1[size_t(i)]->setSingleBorder(true);
        Label1[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The bars run from their largest value at the left to their smallest at
    // the right; both stand at the right end at design.
    HScroll1[0] = new platform::VbHScrollBar(2000, 1, Frame6);
    HScroll1[0]->setGeometry(TwipsRect(120, 405, 1440, 180));
    HScroll1[1] = new platform::VbHScrollBar(3000, 0, Frame6);
    HScroll1[1]->setGeometry(TwipsRect(135, 900, 1410, 180));
    // Max is the value at the right end, not the larger number: 1 for the speed bar and 0 for the
    // interval bar, the same as the label texts above.
    for (platform::VbHScrollBar* bar : HScroll1) {
        bar->SetValue(bar->Max());
    }
    Check2 = new QCheckBox(QStringLiteral("深夜料金"), Frame6);
    Check2->setGeometry(TwipsRect(105, 1125, 1515, 270));
    // A check box does not paint its own background, so without the fill the black frame would
    // show through.
    Check2->setAutoFillBackground(true);
    QPalette pal = Check2->palette();
    pal.setColor(QPalette::Window, platform::FromVbColor(Rgb(0, 0, 128)));
    pal.setColor(QPalette::Button, platform::FromVbColor(Rgb(0, 0, 128)));
    pal.setColor(QPalette::WindowText, platform::FromVbColor(Rgb(255, 255, 192)));
    Check2->setPalette(pal);
    // The automatic fill uses the background role; fixing it to Window makes it take the dark blue
    // set above.
    Check2->setBackgroundRole(QPalette::Window);
}

// The form is 5295 twips wide, and the preview label starts at 5370 and the company list at 5430,
// so they lie beyond the right edge until the window is made wider. The button that opens the
// preview ends at 5265, just inside.
void frmCtl::buildPreview() {
    Command4 = new VbButton(QStringLiteral("設定..."), this);
    Command4->setGeometry(TwipsRect(3450, 2250, 840, 300));
    Command8 = new VbButton(QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), this);
    Command8->setGeometry(TwipsRect(4290, 2250, 870, 300));
    Check4 = pushCheck(this, QStringLiteral(">>"), TwipsRect(4935, 45, 330, 300));
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    Label4 =
        label(this, QStringLiteral("整理券プレビュー"), TwipsRect(5370, 135, 1350, 225), White);
    picSeirikenPrev = new VbPictureBox(this);
    picSeirikenPrev->setGeometry(
        TwipsRect(console::PreviewLeftTwips, console::PreviewTopTwips, 3300, 1395));
    picSeirikenPrev->setBackColor(0xFFFFFF);
    Combo1 = new QComboBox(this);
    Combo1->setGeometry(TwipsRect(5430, console::CompanyListTopTwips, 3000, 300));

    MnuHide = new QMenu(QStringLiteral("MnuHide"), this);
    MnuHideCopy = MnuHide->addAction(QStringLiteral("コピー(&C)"));
}

void frmCtl::SetPreviewSize(int width, int height) {
    picSeirikenPrev->resizeSurface(width, height);
}

// Replaces the whole list. An earlier choice is lost even when the same names are given again.
void frmCtl::SetCompanies(const QStringList& names) {
    Combo1->clear();
    Combo1->addItems(names);
    // The toolkit selects the first item added to an empty list; a company
    // is chosen only by the operator.
    Combo1->setCurrentIndex(-1);
}

// The second argument counts only when the tape is not available; otherwise the tip is cleared, so
// an old hint does not stay after the voice has been found.
void frmCtl::SetTapeAvailable(bool available, bool voiceMissing) {
    m_tapeAvailable = available;
    grpQ_Tape->setCaption(available ? QStringLiteral("音合使用可")
                                    : QStringLiteral("音合使用不可"));
    grpQ_Tape->setEnabled(available);
    // The voice is fetched apart from the program, so its absence is the
    // one cause a user can mend at once.
    grpQ_Tape->setToolTip(
        !available && voiceMissing
            ? QStringLiteral("音声「Mei」が見つかりません。端末で kobrela-get-voice を実行すると取得できます。")
            : QString());
}

// Cuts each key to the same region, for painting and for the mouse: a click outside it goes to
// what lies beneath. The region is in the key's own pixels, so one serves all the keys; a key of
// 450 by 390 twips, 30 by 26 pixels at 15 to the pixel, keeps columns 2 to 27 and rows 2 to 24.
void frmCtl::ShapeKeypadKeys() {
    const QRegion region = KeypadKey::KeyRegion();
    for (KeypadKey* k : CommandButton1) {
        k->setMask(region);
    }
}

void frmCtl::closeEvent(QCloseEvent* e) {
    // The callback's answer is a refusal: true keeps the window open. With no callback set, the
    // window closes.
    if (QueryUnload && QueryUnload()) {
        e->ignore();
        return;
    }
    e->accept();
}
