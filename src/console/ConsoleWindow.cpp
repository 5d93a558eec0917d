/*
 * Builds the operator's console in code: two entry frames in one place, the drive, tape, backlight
 * and scroll controls, and a ticket preview beyond the right edge. The constructor builds the
 * groups first, then names the controls, then attaches the key filter and the tool tips, which
 * look buttons up by name, and connects the remaining handlers last. Clicks connected here run
 * through operate(). The digit lists can be left out at start-up and built later by EnsureLists().
 * Positions are given in twips and converted by TwipsRect.
 */
#include "console/ConsoleWindow.h"

#include "console/ConsoleKeys.h"
#include "console/ControlNames.h"
#include "panel/FareDisplayWindow.h"
#include "platform/Bgr.h"
#include "platform/ControlName.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "reslib/PreviewPane.h"
#include "settings/OptionsDialog.h"

#include <QAbstractButton>
#include <QCloseEvent>

using platform::Rgb;
using platform::TwipsRect;
using platform::FaceButton;
using platform::PointFont;
using platform::EtchedFrame;
using platform::FormLabel;
using platform::DigitList;
using platform::PictureBox;

namespace {

// Set while the program starts; see SetDeferredLists.
bool g_deferLists = false;

// Colours are plain numbers in the order platform::FromBgr expects. Black and white read the same
// in either byte order, so they can be written as hex; others should go through Rgb().
constexpr uint32_t Black = 0x000000;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Yellow = Rgb(255, 255, 0);
const QString MsGothic = QStringLiteral("ＭＳ ゴシック");
const QString MsPGothic = QStringLiteral("ＭＳ Ｐゴシック");

FormLabel* label(QWidget* parent, const QString& text, QRect geometry, uint32_t fore) {
    auto* l = new FormLabel(text, parent);
    l->setGeometry(geometry);
    l->setForeColor(fore);
    l->setTransparentBack();
    return l;
}

EtchedFrame* blackFrame(QWidget* parent, const QString& caption, QRect geometry) {
    auto* f = new EtchedFrame(caption, parent);
    f->setBackColor(Black);
    f->setCaptionColor(White);
    f->setGeometry(geometry);
    return f;
}

// Rows are added in order from 0 to 9, so a row's index is also the digit it shows.
DigitList* digitList(QWidget* parent, QRect geometry) {
    auto* list = new DigitList(parent);
    list->setFont(PointFont(MsGothic, 12.75));
    for (int d = 0; d <= 9; ++d) {
        list->addItem(QString::number(d));
    }
    list->setGeometry(geometry);
    return list;
}

FaceButton* pushCheck(QWidget* parent, const QString& caption, QRect geometry) {
    auto* b = new FaceButton(caption, parent);
    b->setCheckable(true);
    b->setGeometry(geometry);
    return b;
}

} // namespace

// m_controller receives a reference to this window before the body runs, when no control exists
// yet; it can use the controls only after the build steps below.
ConsoleWindow::ConsoleWindow(FareDisplayWindow& panel, OptionsDialog& options, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_panel(panel), m_options(options), m_controller(panel.model(), *this) {
    platform::SetControlName(this, console_names::consoleWindow);
    setWindowTitle(QStringLiteral("集中操作盤"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    // The design size is the client area.
    setGeometry(TwipsRect(45, 330, 5295, 2595));
    // Freezes the size just set. The preview controls start at 5370 twips, past the client width
    // of 5295, so they stay out of sight until the window is made wider.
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
    m_entryFrames[0]->hide();
    m_entryFrames[1]->raise();

    // Has to come after the build steps, whose pointers it uses, and before the tool tips, which
    // are found by objectName().
    nameControls();
    // The key filter makes itself a child of this window, so it is deleted with it.
    m_keys = new ConsoleKeys(*this, panel);
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        // Only buttons with a captioned key get a tip. The step forward button, bound to Right and
        // Plus, shows "キー: → / +"; the second Enter key of a reset button has no caption and is
        // left out.
        if (const QString keys = ConsoleKeys::KeysOf(b->objectName()); !keys.isEmpty()) {
            b->setToolTip(keys);
        }
    }
    connectFareControls();
    connect(m_optionsButton, &QPushButton::clicked, this,
            [this] { operate([this] { onOptionsClicked(); }); });
    connectConsoleControls();
}

// These names are more than labels: ConsoleKeys finds the button to press by name at each key
// press, so a wrong or missing name leaves its key without effect. The digit lists are not named
// here, because they may not exist yet; buildLists() names them itself.
void ConsoleWindow::nameControls() {
    using platform::SetControlName;
    // The position in the array becomes the index in the name. For the keypad this must match the
    // key table of ConsoleKeys, where R presses index 10 and S index 11.
    const auto array = [](const auto& controls, const QString& name) {
        for (size_t i = 0; i < controls.size(); ++i) {
            SetControlName(controls[i], name, int(i));
        }
    };
    SetControlName(m_entryFrames[0], console_names::listEntryFrame);
    SetControlName(m_entryFrames[1], console_names::keypadEntryFrame);
    SetControlName(m_listTitle, console_names::listTitle);
    SetControlName(m_routeCaption, console_names::routeCaption);
    SetControlName(m_sectionCaption, console_names::sectionCaption);
    SetControlName(m_listDivider, console_names::listDivider);
    // Reset buttons share the index of their entry frame: 0 is the list frame, 1 the keypad frame.
    // Both are bound to Enter, and the one that is not hidden gets the click.
    SetControlName(m_resetButtons[0], console_names::listResetButton);
    SetControlName(m_resetButtons[1], console_names::keypadResetButton);
    SetControlName(m_keypadTitle, console_names::keypadTitle);
    array(m_keypadFields, console_names::keypadField);
    array(m_keypadKeys, console_names::keypadKey);
    SetControlName(m_clearButton, console_names::clearButton);
    SetControlName(m_stepButtons[0], console_names::stepBackButton);
    SetControlName(m_stepButtons[1], console_names::stepForwardButton);
    SetControlName(m_tapeFrame, console_names::tapeFrame);
    SetControlName(m_tapeBackButton, console_names::tapeBackButton);
    SetControlName(m_tapeForwardButton, console_names::tapeForwardButton);
    SetControlName(m_tapeStopButton, console_names::tapeStopButton);
    SetControlName(m_tapeAdjustButton, console_names::tapeAdjustButton);
    SetControlName(m_backlightFrame, console_names::backlightFrame);
    SetControlName(m_backlightButtons[0], console_names::backlightOffButton);
    SetControlName(m_backlightButtons[1], console_names::backlightOn1Button);
    SetControlName(m_backlightButtons[2], console_names::backlightOn2Button);
    SetControlName(m_scrollFrame, console_names::scrollFrame);
    array(m_scrollCaptions, console_names::scrollCaption);
    array(m_scrollValues, console_names::scrollValue);
    SetControlName(m_scrollBars[0], console_names::scrollSpeedBar);
    SetControlName(m_scrollBars[1], console_names::scrollIntervalBar);
    SetControlName(m_lateNightCheck, console_names::lateNightCheck);
    SetControlName(m_optionsButton, console_names::optionsButton);
    SetControlName(m_versionButton, console_names::versionButton);
    SetControlName(m_previewToggle, console_names::previewToggle);
    SetControlName(m_previewCaption, console_names::previewCaption);
    SetControlName(m_ticketPreview, console_names::ticketPreview);
    SetControlName(m_companyList, console_names::companyList);
    SetControlName(m_previewMenu, console_names::previewMenu);
    SetControlName(m_copyPreviewAction, console_names::copyPreviewAction);
}

ConsoleWindow::~ConsoleWindow() = default;

void ConsoleWindow::buildListFrame() {
    // Covers exactly the same rectangle as the keypad frame, so the two are alternatives and one
    // must be hidden or lie beneath the other.
    EtchedFrame* f = blackFrame(this, QString(), TwipsRect(30, -60, 1995, 2625));
    m_entryFrames[0] = f;
    m_listTitle = label(f, QStringLiteral("系統設定"), TwipsRect(225, 255, 1530, 375), White);
    m_listTitle->setAlignment(Qt::AlignCenter);
    m_listTitle->setFont(PointFont(MsPGothic, 14.25));
    m_routeCaption = label(f, QStringLiteral("系　統"), TwipsRect(240, 705, 705, 240), White);
    m_routeCaption->setBackColor(Black);
    m_routeCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_sectionCaption = label(f, QStringLiteral("区間"), TwipsRect(1425, 705, 360, 240), White);
    m_sectionCaption->setBackColor(Black);
    // A picture box of its own: a double-click on it is not one on the frame.
    m_listDivider = new PictureBox(f, Black);
    m_listDivider->setGeometry(TwipsRect(1065, 825, 165, 465));
    m_resetButtons[0] = new FaceButton(QStringLiteral("リセット"), f);
    m_resetButtons[0]->setGeometry(TwipsRect(105, 1455, 1845, 315));
    // With deferral on, the frame is complete but for its eight digit lists, which EnsureLists()
    // adds later.
    if (!g_deferLists) {
        buildLists();
    }
}

// The flag is shared by all console windows and read only while the list frame is built. Set it
// before constructing the window; changing it later neither builds nor removes lists.
void ConsoleWindow::SetDeferredLists(bool on) {
    g_deferLists = on;
}

// The first route list stands for all eight, as buildLists() makes them together. Repeated calls
// do nothing, and with deferral on this must run before the lists are used.
void ConsoleWindow::EnsureLists() {
    if (!m_routeLists[0]) {
        buildLists();
    }
}

// Needs the divider and the list frame's reset button, which fix the stacking order. It has no
// guard of its own: a second call would put another set of lists over the first, so later callers
// should use EnsureLists().
void ConsoleWindow::buildLists() {
    EtchedFrame* f = m_entryFrames[0];
    // Stacked as the form has them: the route lists under the picture box,
    // the section lists over it, both under the reset button.
    constexpr int routeLeft[5] = {90, 285, 480, 675, 870};
    // The route lists are 465 wide but only 195 apart, and each new one goes directly under the
    // divider, above the earlier ones. List 0 spans 90 to 555 and list 1 starts at 285, so 195
    // twips of list 0 stay in view. The last spans 870 to 1335 and is cut to the same 195 by the
    // divider at 1065.
    for (int i = 0; i < 5; ++i) {
        m_routeLists[size_t(i)] = digitList(f, TwipsRect(routeLeft[i], 915, 465, 315));
        m_routeLists[size_t(i)]->stackUnder(m_listDivider);
        platform::SetControlName(m_routeLists[size_t(i)], console_names::routeDigitList, i);
        connect(m_routeLists[size_t(i)], &platform::DigitList::Click, this,
                [this, i] { operate([this, i] { onRouteListClicked(i); }); });
    }
    constexpr int sectionLeft[3] = {1230, 1470, 1710};
    // At 225 wide and 240 apart these do not overlap each other, but the first, from 1230, covers
    // the end of the last route list, which reaches 1335. Hence they are stacked above the route
    // lists.
    for (int i = 0; i < 3; ++i) {
        m_sectionLists[size_t(i)] = digitList(f, TwipsRect(sectionLeft[i], 915, 225, 315));
        m_sectionLists[size_t(i)]->stackUnder(m_resetButtons[0]);
        platform::SetControlName(m_sectionLists[size_t(i)], console_names::sectionDigitList, i);
        connect(m_sectionLists[size_t(i)], &platform::DigitList::Click, this,
                [this, i] { operate([this, i] { onSectionListClicked(i); }); });
    }
    // A child added to a parent that is already on screen stays hidden until it is shown, which
    // matters when the lists are built late. If the frame itself is hidden, they appear together
    // with it.
    for (platform::DigitList* list : m_routeLists) {
        list->setVisible(true);
    }
    for (platform::DigitList* list : m_sectionLists) {
        list->setVisible(true);
    }
}

void ConsoleWindow::buildKeypadFrame() {
    EtchedFrame* f = blackFrame(this, QString(), TwipsRect(30, -60, 1995, 2625));
    m_entryFrames[1] = f;
    m_keypadTitle = label(f, QString(), TwipsRect(255, 165, 1545, 330), White);
    m_keypadTitle->setSingleBorder(true);
    const uint32_t orange = Rgb(255, 128, 0);
    const QFont displayFont = PointFont(MsGothic, 14.25);
    // The fields are created after the title and lie over its area, so they are drawn on top of
    // it.
    m_keypadFields[0] = label(f, QString(), TwipsRect(225, 180, 810, 315), orange);
    m_keypadFields[1] = label(f, QStringLiteral("-"), TwipsRect(1125, 180, 150, 150), orange);
    m_keypadFields[1]->setBackColor(Black);
    m_keypadFields[2] = label(f, QString(), TwipsRect(1290, 180, 465, 270), orange);
    for (FormLabel* l : m_keypadFields) {
        l->setFont(displayFont);
        l->setWordWrap(false);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    m_entryFieldMark = new QWidget(f);
    m_entryFieldMark->setObjectName(console_names::entryFieldMark);
    // The mark is a plain QWidget, which paints no background of its own: it needs the automatic
    // fill, and a palette colour converted from the number the platform controls take directly.
    m_entryFieldMark->setAutoFillBackground(true);
    QPalette mark = m_entryFieldMark->palette();
    mark.setColor(QPalette::Window, platform::FromBgr(orange));
    m_entryFieldMark->setPalette(mark);
    showEntryField();

    constexpr int columns[3] = {330, 810, 1290};
    struct Key {
        int index, left, top, height;
    };
    // Listed as the keys are seen, row by row from the top, while the first number is the slot in
    // m_keypadKeys: 0 to 9 are the digits, 10 is 系統 and 11 is 区間. Each slot must occur exactly
    // once, since nameControls() and ShapeKeypadKeys() go through the whole array.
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
        key->setFont(digit ? PointFont(MsPGothic, 15.75, true) : PointFont(MsPGothic, 8.25));
        m_keypadKeys[size_t(k.index)] = key;
    }
    m_resetButtons[1] = new FaceButton(QStringLiteral("リセット"), f);
    m_resetButtons[1]->setGeometry(TwipsRect(330, 2250, 1380, 315));
}

// The clear and step buttons start disabled. Their keyboard keys go through click(), which does
// nothing on a disabled button, so keys and mouse become usable together.
void ConsoleWindow::buildDriveControls() {
    m_clearButton = pushCheck(this, QStringLiteral("表示消去"), TwipsRect(2130, 75, 1275, 375));
    m_clearButton->setEnabled(false);
    m_stepButtons[0] = new FaceButton(QStringLiteral("データ戻し"), this);
    m_stepButtons[0]->setGeometry(TwipsRect(2070, 495, 645, 750));
    m_stepButtons[1] = new FaceButton(QStringLiteral("データ送り"), this);
    m_stepButtons[1]->setGeometry(TwipsRect(2730, 495, 690, 750));
    for (FaceButton* b : m_stepButtons) {
        b->setFaceColor(Yellow);
        b->setCaptionColor(Black);
        b->setEnabled(false);
    }
}

void ConsoleWindow::buildTape() {
    m_tapeFrame = new EtchedFrame(QStringLiteral("音合使用不可"), this);
    m_tapeFrame->setBackColor(Rgb(150, 150, 150));
    m_tapeFrame->setCaptionColor(Yellow);
    m_tapeFrame->setGeometry(TwipsRect(2085, 1260, 1290, 1275));
    // The frame and its four buttons are disabled separately. In Qt a child disabled by itself
    // stays so when its parent is enabled, so SetTapeAvailable(true) alone does not make the
    // buttons usable.
    m_tapeFrame->setEnabled(false);
    const uint32_t green = Rgb(0, 192, 0);
    m_tapeBackButton = new FaceButton(QStringLiteral("戻し"), m_tapeFrame);
    m_tapeBackButton->setGeometry(TwipsRect(75, 225, 585, 690));
    m_tapeBackButton->setFaceColor(green);
    m_tapeForwardButton = new FaceButton(QStringLiteral("送り"), m_tapeFrame);
    m_tapeForwardButton->setGeometry(TwipsRect(660, 225, 570, 690));
    m_tapeForwardButton->setFaceColor(green);
    m_tapeStopButton = new FaceButton(QStringLiteral("■"), m_tapeFrame);
    m_tapeStopButton->setGeometry(TwipsRect(75, 930, 585, 300));
    m_tapeAdjustButton = new FaceButton(QStringLiteral("調整"), m_tapeFrame);
    m_tapeAdjustButton->setGeometry(TwipsRect(660, 930, 570, 300));
    for (FaceButton* b :
         {m_tapeBackButton, m_tapeForwardButton, m_tapeStopButton, m_tapeAdjustButton}) {
        b->setEnabled(false);
    }
}

void ConsoleWindow::buildBacklight() {
    m_backlightFrame = blackFrame(this, QStringLiteral("バックライト"), TwipsRect(3465, 60, 1695, 720));
    struct Choice {
        const char* caption;
        int left;
        uint32_t color;
    };
    const Choice choices[3] = {
        {"OFF", 75, Black}, {"ON1", 615, Rgb(255, 0, 0)}, {"ON2", 1140, Rgb(0, 0, 255)}};
    m_backlight.setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        FaceButton* b = pushCheck(m_backlightFrame, QString::fromLatin1(choices[i].caption),
                                TwipsRect(choices[i].left, 330, 510, 330));
        b->setCaptionColor(choices[i].color);
        // The group id is the choice itself, 0 for OFF, 1 for ON1 and 2 for ON2, and is what
        // onBacklightChosen() receives.
        m_backlight.addButton(b, i);
        m_backlightButtons[size_t(i)] = b;
    }
    // Only shows OFF as chosen: idClicked is emitted for clicks, including those that F1 to F3
    // make through click(), but not for setChecked(), so no handler runs here.
    m_backlightButtons[0]->setChecked(true);
    connect(&m_backlight, &QButtonGroup::idClicked, this,
            [this](int i) { operate([this, i] { onBacklightChosen(i); }); });
}

void ConsoleWindow::buildScrollFrame() {
    m_scrollFrame = blackFrame(this, QString(), TwipsRect(3450, 780, 1725, 1410));
    m_scrollCaptions[0] = label(m_scrollFrame, QStringLiteral("ｽｸﾛｰﾙ速度"), TwipsRect(60, 150, 975, 210), White);
    m_scrollCaptions[1] = label(m_scrollFrame, QStringLiteral("ｽｸﾛｰﾙ間隔"), TwipsRect(60, 645, 960, 210), White);
    const uint32_t valueColor = Rgb(255, 192, 128);
    // The starting texts 1 and 0 are the values of the two bars at their right ends, where they
    // are placed below; change them together.
    m_scrollValues[0] = label(m_scrollFrame, QStringLiteral("1"), TwipsRect(1050, 135, 570, 240), valueColor);
    m_scrollValues[1] = label(m_scrollFrame, QStringLiteral("0"), TwipsRect(1050, 615, 570, 240), valueColor);
    for (int i = 0; i < 2; ++i) {
        m_scrollCaptions[size_t(i)]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_scrollValues[size_t(i)]->setBackColor(Black);
        m_scrollValues[size_t(i)]->setSingleBorder(true);
        m_scrollValues[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The bars run from their largest value at the left to their smallest at
    // the right; both stand at the right end at design.
    m_scrollBars[0] = new platform::CommitScrollBar(2000, 1, m_scrollFrame);
    m_scrollBars[0]->setGeometry(TwipsRect(120, 405, 1440, 180));
    m_scrollBars[1] = new platform::CommitScrollBar(3000, 0, m_scrollFrame);
    m_scrollBars[1]->setGeometry(TwipsRect(135, 900, 1410, 180));
    for (platform::CommitScrollBar* bar : m_scrollBars) {
        // Max() is the right end of the bar and not its largest number: for the speed bar, made
        // with 2000 and 1, it is 1.
        bar->SetValue(bar->Max());
    }
    m_lateNightCheck = new QCheckBox(QStringLiteral("深夜料金"), m_scrollFrame);
    m_lateNightCheck->setGeometry(TwipsRect(105, 1125, 1515, 270));
    // The automatic fill uses the colour of the widget's background role, which for a button is
    // Button unless changed. The role is set to Window below, and both colours are the same dark
    // blue.
    m_lateNightCheck->setAutoFillBackground(true);
    QPalette pal = m_lateNightCheck->palette();
    pal.setColor(QPalette::Window, platform::FromBgr(Rgb(0, 0, 128)));
    pal.setColor(QPalette::Button, platform::FromBgr(Rgb(0, 0, 128)));
    pal.setColor(QPalette::WindowText, platform::FromBgr(Rgb(255, 255, 192)));
    m_lateNightCheck->setPalette(pal);
    m_lateNightCheck->setBackgroundRole(QPalette::Window);
}

void ConsoleWindow::buildPreview() {
    m_optionsButton = new FaceButton(QStringLiteral("設定..."), this);
    m_optionsButton->setGeometry(TwipsRect(3450, 2250, 840, 300));
    m_versionButton = new FaceButton(QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), this);
    m_versionButton->setGeometry(TwipsRect(4290, 2250, 870, 300));
    m_previewToggle = pushCheck(this, QStringLiteral(">>"), TwipsRect(4935, 45, 330, 300));
    m_previewToggle->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    // From here on the controls lie outside the window's initial width; the toggle above ends at
    // 5265 twips and so remains within reach.
    m_previewCaption =
        label(this, QStringLiteral("整理券プレビュー"), TwipsRect(5370, 135, 1350, 225), White);
    m_ticketPreview = new PictureBox(this);
    m_ticketPreview->setGeometry(
        TwipsRect(reslib::PreviewLeftTwips, reslib::PreviewTopTwips, 3300, 1395));
    m_ticketPreview->setBackColor(0xFFFFFF);
    m_companyList = new QComboBox(this);
    m_companyList->setGeometry(TwipsRect(5430, reslib::CompanyListTopTwips, 3000, 300));

    m_previewMenu = new QMenu(console_names::previewMenu, this);
    m_copyPreviewAction = m_previewMenu->addAction(QStringLiteral("コピー(&C)"));
}

void ConsoleWindow::SetPreviewSize(int width, int height) {
    m_ticketPreview->resizeSurface(width, height);
}

void ConsoleWindow::SetCompanies(const QStringList& names) {
    // Replaces the whole list and drops any earlier choice. While it is refilled the current index
    // passes through 0 before it is set back to -1, so a handler of index changes can see the
    // first company for a moment.
    m_companyList->clear();
    m_companyList->addItems(names);
    // The toolkit selects the first item added to an empty list; a company
    // is chosen only by the operator.
    m_companyList->setCurrentIndex(-1);
}

// Switches the frame as a whole and leaves the enabled state of each button alone. missingPart is
// shown only while the tape is unavailable.
void ConsoleWindow::SetTapeAvailable(bool available, const QString& missingPart) {
    m_tapeAvailable = available;
    m_tapeFrame->setCaption(available ? QStringLiteral("音合使用可")
                                    : QStringLiteral("音合使用不可"));
    m_tapeFrame->setEnabled(available);
    // A missing part of the synthesiser is a cause the user can mend.
    m_tapeFrame->setToolTip(available ? QString() : missingPart);
}

// A mask clips both drawing and mouse clicks, so the corners outside the region do not press a
// key. All twelve keys get the same region, even the 0 key, whose height is 405 twips and not 390.
void ConsoleWindow::ShapeKeypadKeys() {
    const QRegion region = KeypadKey::KeyRegion();
    for (KeypadKey* k : m_keypadKeys) {
        k->setMask(region);
    }
}

void ConsoleWindow::closeEvent(QCloseEvent* e) {
    // QueryUnload answers true to keep the window open. When none is set, the window closes
    // without asking.
    if (QueryUnload && QueryUnload()) {
        e->ignore();
        return;
    }
    e->accept();
}
