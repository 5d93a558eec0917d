// The six pages of the options dialog and the controls on them, at their
// design places and with their design values.

#include "panel/DigitDisplay.h"
#include "platform/Bgr.h"
#include "platform/ControlName.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "records/OptionNames.h"
#include "settings/OptionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <utility>

using platform::SetControlName;
using platform::TwipsRect;
using platform::FaceButton;
using platform::EtchedFrame;
using platform::FormLabel;

namespace {

// The three bytes are equal, so this grey reads the same in BGR and RGB order. It fills the frames
// and, through FromBgr, the plug-in notes box on page 5.
constexpr uint32_t DialogGrey = 0xC0C0C0;

// Puts the ideographic blanks first and the ASCII ones after them: Blanks(6, 2) is six wide spaces
// and then two narrow ones. A caption that needs the narrow ones first joins two calls, as in
// Blanks(0, 2) + Blanks(6).
QString Blanks(int ideographic, int ascii = 0) {
    return QString(ideographic, QChar(0x3000)) + QString(ascii, QLatin1Char(' '));
}

// Creates the controls of one frame or page, each named as the design names it.
struct Place {
    // Becomes the Qt parent of each control made here, so it owns and deletes them, and their
    // rectangles count from its top left corner. Place itself owns nothing. The controls appear
    // together with the parent; one added to a parent already on screen would need its own show().
    QWidget* parent;

    // The index only goes into the control's name. Callers pass -1 for a control that is not one
    // of a numbered set.
    FormLabel* label(QLatin1StringView name, int index, const QString& caption, QRect at) const {
        auto* l = new FormLabel(caption, parent);
        l->setGeometry(at);
        l->setTransparentBack();
        SetControlName(l, name, index);
        return l;
    }
    EtchedFrame* frame(QLatin1StringView name, int index, const QString& caption, QRect at) const {
        auto* f = new EtchedFrame(caption, parent);
        f->setBackColor(DialogGrey);
        f->setGeometry(at);
        SetControlName(f, name, index);
        return f;
    }
    QLineEdit* text(QLatin1StringView name, int index, QRect at) const {
        auto* e = new QLineEdit(parent);
        e->setGeometry(at);
        SetControlName(e, name, index);
        return e;
    }
    FaceButton* button(QLatin1StringView name, int index, const QString& caption, QRect at) const {
        auto* b = new FaceButton(caption, parent);
        b->setGeometry(at);
        SetControlName(b, name, index);
        return b;
    }
    ColorButton* color(QLatin1StringView name, int index, uint32_t face, QRect at) const {
        auto* b = new ColorButton(parent);
        b->setFaceColor(face);
        b->setGeometry(at);
        SetControlName(b, name, index);
        return b;
    }
    // Makes an OptionCheck but hands it out as a plain QCheckBox, so callers see only the Qt
    // interface. choice() does the same with OptionChoice.
    QCheckBox* check(QLatin1StringView name, int index, const QString& caption, QRect at) const {
        auto* c = new OptionCheck(caption, parent);
        c->setGeometry(at);
        SetControlName(c, name, index);
        return c;
    }
    // A choice; the dialog puts each group of them into a button group.
    QRadioButton* choice(QLatin1StringView name, int index, const QString& caption,
                         QRect at) const {
        auto* r = new OptionChoice(caption, parent);
        // Qt makes radio buttons with the same parent exclusive by default. With that off, only a
        // button group clears the other choices, so until the groups exist setChecked(true) on one
        // choice leaves its neighbours as they are. The page builders therefore check just one
        // choice of each set.
        r->setAutoExclusive(false);
        r->setGeometry(at);
        SetControlName(r, name, index);
        return r;
    }
    // A drop-down list that cannot be typed into.
    QComboBox* list(QLatin1StringView name, int index, QRect at) const {
        auto* c = new QComboBox(parent);
        c->setEditable(false);
        c->setGeometry(at);
        SetControlName(c, name, index);
        return c;
    }
};

// A frame without a caption whose top line runs where a caption would stand,
// so that a check box can take the caption's place.
class CaptionlessFrame : public EtchedFrame {
public:
    explicit CaptionlessFrame(QWidget* parent) : EtchedFrame(QString(), parent) {}

protected:
    // Replaces the base class's painting without calling it, so what shows of the frame's border
    // is what is drawn here.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Half a text line down is where the middle of a caption would be. With a 12-pixel line, a
        // frame 100 wide and 80 high gets top = 6 and a box of 99 by 73 starting at (0, 6).
        const int top = QFontMetrics(font()).height() / 2;
        const QRect box(0, top, width() - 1, height() - top - 1);
        // The etched look comes from two outlines one pixel apart, the white one drawn second and
        // shifted right and down. drawRect with a one-pixel pen covers one pixel more than the
        // rectangle's size, hence the adjustments: in the 100 by 80 example the grey runs over x 0
        // to 98 and y 6 to 78, the white over x 1 to 99 and y 7 to 79, which ends exactly at the
        // widget's edge.
        p.setPen(QColor(128, 128, 128));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.setPen(QColor(255, 255, 255));
        p.drawRect(box.adjusted(1, 1, 0, 0));
    }
};

// The clear button's cross, drawn as the symbol font's "r" would draw it.
QIcon CrossIcon(int size) {
    // Both strokes stay one pixel away from the edges: with size 9 they join the corners (1, 1)
    // and (7, 7), and (7, 1) and (1, 7).
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1.6));
    p.drawLine(1, 1, size - 2, size - 2);
    p.drawLine(size - 2, 1, 1, size - 2);
    // The painter has to let go of the pixmap before the icon takes it. Its destructor would run
    // only after the return value had been built.
    p.end();
    return QIcon(pm);
}

// Gives a control its own size of the dialog's face.
void SizeFont(QWidget* w, double points) {
    // Starts from the font the control has now, which it takes from its parent, so the face and
    // weight stay and only the size changes. The control must therefore already exist and have its
    // parent.
    QFont f = w->font();
    f.setPixelSize(platform::PointsToPixels(points));
    w->setFont(f);
}

} // namespace

// Makes the six page frames and their buttons first, then lets one builder fill each frame, and
// adjusts font sizes last. The order is binding: the builders need their frames, and the font
// changes go through member pointers that the builders set. The page frames share one rectangle,
// so they lie on top of each other, the last one uppermost, and no page button is checked here.
void OptionsDialog::buildPages() {
    struct Page {
        // In twips. The buttons are 833 high and mostly 840 apart, which leaves a narrow gap: the
        // one at 900 ends at 1733 and the next starts at 1740.
        int top;
        const char16_t* button;
        const char16_t* caption;
    };
    // The position in this table is the page number. It serves as the index in the control names,
    // as the id in m_pages and as the index into m_pageFrames and m_pageButtons, so moving an
    // entry also means changing which builder gets which frame below.
    static const Page pages[6] = {
        {45, u"運賃データと\u3000放送用データ", u"運賃データと放送用データ"},
        {900, u"パネルと整理券番号表示", u"パネルと整理券番号表示"},
        {1740, u"デジタル部品と情報用数字", u"デジタル部品と情報用数字"},
        {2580, u"停名の設定", u"停名の設定"},
        {3420, u"サウンド", u"サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"},
        {4260, u"\u3000\u3000整理券\u3000\u3000\u3000プレビュー", u"整理券プレビュー"},
    };
    const Place dialog{this};
    m_pages.setExclusive(true);
    for (int i = 0; i < 6; ++i) {
        m_pageFrames[size_t(i)] =
            dialog.frame(option_names::pageFrame, i, QString::fromUtf16(pages[i].caption),
                         TwipsRect(1455, 75, 8000, 5000));
        // Push-like page buttons; the ideographic spaces decide where the
        // captions wrap.
        FaceButton* b =
            dialog.button(option_names::pageButton, i, QString::fromUtf16(pages[i].button),
                          TwipsRect(90, pages[i].top, 1250, 833));
        // A button group can keep only checkable buttons exclusive; without this no page button
        // would stay down.
        b->setCheckable(true);
        m_pages.addButton(b, i);
        m_pageButtons[size_t(i)] = b;
    }
    buildPage0(m_pageFrames[0]);
    buildPage1(m_pageFrames[1]);
    buildPage2(m_pageFrames[2]);
    buildPage3(m_pageFrames[3]);
    buildPage4(m_pageFrames[4]);
    buildPage5(m_pageFrames[5]);

    // Belongs to the dialog and not to a page, so it stays in view whichever page is shown. The
    // page frames end at 75 + 5000 = 5075 twips, just above its top at 5145.
    m_okButton = dialog.button(option_names::okButton, -1, QStringLiteral("OK"),
                               TwipsRect(7995, 5145, 1380, 375));

    // The IPA faces give 13-pixel lines at 9 points where the design had 12,
    // and this style's check mark stands wider: these captions keep their
    // places at a smaller size. The last sentence's lists sit closer
    // together than its blanks at any larger size.
    for (QWidget* w : {static_cast<QWidget*>(m_ticketNumberNote), static_cast<QWidget*>(m_dateNote),
                       static_cast<QWidget*>(m_soundSourceChoices[3]), static_cast<QWidget*>(m_infoDigitChecks[0]),
                       static_cast<QWidget*>(m_infoDigitChecks[1]), static_cast<QWidget*>(m_infoDigitChecks[2]),
                       static_cast<QWidget*>(m_soundCaptions[2])}) {
        // At 96 dpi 9 points are 12 pixels and 8.25 points are 11. The controls in this list come
        // from pages 1, 2, 4 and 5, so those builders must have run.
        SizeFont(w, 8.25);
    }
    // 7.5 points are 10 pixels at 96 dpi, which lets the three sentences of this note fit into its
    // low box.
    SizeFont(m_pictureNotes[1], 7.5);
    SizeFont(m_infoDigitChecks[3], 7.5);
}

// Two sets of controls, one per folder: index 0 is the fare data, index 1 the broadcast data.
// Caption, edit, browse button and open button of a set share that index, so a button's index is
// enough to find the edit it works on. The edits start empty.
void OptionsDialog::buildPage0(EtchedFrame* page) {
    const Place p{page};
    m_folderCaptions[0] = p.label(option_names::folderCaption, 0,
                                  QStringLiteral("運賃データ(*.hy3)のあるフォルダー："),
                                  TwipsRect(270, 495, 2850, 300));
    m_folderEdits[0] = p.text(option_names::folderEdit, 0, TwipsRect(465, 795, 6645, 315));
    m_browseFolderButtons[0] = p.button(option_names::browseFolderButton, 0, QStringLiteral("..."),
                                        TwipsRect(7140, 780, 735, 360));
    m_openFolderButtons[0] = p.button(option_names::openFolderButton, 0,
                                      QStringLiteral("上記運賃データの場所をエクスプローラで開く"),
                                      TwipsRect(495, 1200, 4425, 390));
    m_folderCaptions[1] = p.label(option_names::folderCaption, 1,
                                  QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー："),
                                  TwipsRect(285, 1875, 3765, 300));
    m_folderEdits[1] = p.text(option_names::folderEdit, 1, TwipsRect(480, 2130, 6645, 315));
    m_browseFolderButtons[1] = p.button(option_names::browseFolderButton, 1, QStringLiteral("..."),
                                        TwipsRect(7155, 2115, 735, 360));
    m_openFolderButtons[1] =
        p.button(option_names::openFolderButton, 1,
                 QStringLiteral("上記放送用データの場所をエクスプローラで開く"),
                 TwipsRect(525, 2535, 4425, 390));
}

// The left half holds the ticket number settings, the right half the panel pictures. The right
// half is built in its starting state: pictures assigned automatically, and the three frames for
// choosing them one by one hidden.
void OptionsDialog::buildPage1(EtchedFrame* page) {
    const Place p{page};
    // Place::frame() can only make a plain EtchedFrame, so the grey, the place and the name that
    // it would give are set by hand here.
    m_ticketNumberFrame = new CaptionlessFrame(page);
    m_ticketNumberFrame->setBackColor(DialogGrey);
    m_ticketNumberFrame->setGeometry(TwipsRect(135, 300, 3495, 3885));
    SetControlName(m_ticketNumberFrame, option_names::ticketNumberFrame);
    // The check box stands over the frame's top line, with the page's grey behind it.
    m_ticketNumbersCheck =
        p.check(option_names::ticketNumbersCheck, -1,
                QStringLiteral("整理券番号自動表示機能を使用"), TwipsRect(285, 315, 2835, 210));
    // A check box normally leaves its background unpainted. Without these two settings the frame's
    // top line would run through the caption.
    m_ticketNumbersCheck->setBackgroundRole(QPalette::Window);
    m_ticketNumbersCheck->setAutoFillBackground(true);
    m_ticketNumbersCheck->setChecked(true);
    // The check box and the frame are siblings and overlap. Raising it keeps it in front even if
    // the two are one day created in the other order. Because it is a child of the page and not of
    // the frame, disabling the frame would not disable it.
    m_ticketNumbersCheck->raise();

    const Place f3{m_ticketNumberFrame};
    m_ticketNumberNote = f3.label(
        option_names::ticketNumberNote, -1,
        QStringLiteral(
            "※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"),
        TwipsRect(105, 300, 3255, 570));
    // The captions keep the design's numbers, and this page fills slots 1 to 5 only. Code that
    // walks the array must not count on slot 0.
    m_ticketColorCaptions[1] = f3.label(option_names::ticketColorCaption, 1,
                                        QStringLiteral("整理券番号のバックライトカラー(文字色)"),
                                        TwipsRect(150, 990, 3150, 255));
    // Captions 2, 3 and 4 name the colour buttons 0, 1 and 2, for OFF, ON1 and ON2; the caption's
    // index is the button's plus two.
    m_ticketColorCaptions[2] = f3.label(option_names::ticketColorCaption, 2,
                                        QStringLiteral("OFF："), TwipsRect(255, 1260, 480, 255));
    m_ticketColorCaptions[3] = f3.label(option_names::ticketColorCaption, 3,
                                        QStringLiteral("ON1："), TwipsRect(1245, 1275, 480, 255));
    m_ticketColorCaptions[4] = f3.label(option_names::ticketColorCaption, 4,
                                        QStringLiteral("ON2："), TwipsRect(2310, 1275, 480, 255));
    // The green gets lighter from OFF to ON2. In these three values the first and last bytes are
    // equal, so they read the same in BGR and RGB order.
    m_ticketColorButtons[0] =
        f3.color(option_names::ticketColorButton, 0, 0x008000, TwipsRect(165, 1455, 960, 270));
    m_ticketColorButtons[1] =
        f3.color(option_names::ticketColorButton, 1, 0x00C000, TwipsRect(1215, 1455, 960, 270));
    m_ticketColorButtons[2] =
        f3.color(option_names::ticketColorButton, 2, 0xC0FFC0, TwipsRect(2250, 1455, 960, 270));
    m_ticketColorCaptions[5] =
        f3.label(option_names::ticketColorCaption, 5, QStringLiteral("整理券番号表示設定"),
                 TwipsRect(105, 1845, 1965, 225));
    // Gets no entries here, unlike the lists on page 3. An index set while the list is still empty
    // does not stick, so the entries have to come first.
    m_ticketStyleList = f3.list(option_names::ticketStyleList, -1, TwipsRect(135, 2130, 3270, 300));
    m_ticketZeroCheck = f3.check(option_names::ticketZeroCheck, -1,
                                 QStringLiteral("数字が1桁の番号は頭に0を付け足す"),
                                 TwipsRect(165, 2670, 3210, 210));

    m_panelPictureFrame = p.frame(option_names::panelPictureFrame, -1, QStringLiteral("本体パネル"),
                                  TwipsRect(3720, 285, 4185, 3900));
    const Place f4{m_panelPictureFrame};
    m_panelPictureChoices[0] = f4.choice(option_names::panelPictureChoice, 0,
                                         QStringLiteral("内蔵しているパネルを自動で割り当てる"),
                                         TwipsRect(210, 225, 3420, 195));
    m_panelPictureChoices[1] =
        f4.choice(option_names::panelPictureChoice, 1, QStringLiteral("個別に設定する"),
                  TwipsRect(210, 510, 1560, 195));
    // Automatic assignment is the starting choice, and the hidden picture frames below match it.
    // Changing the default here means changing their starting state too.
    m_panelPictureChoices[0]->setChecked(true);

    struct PictureFrame {
        const char16_t* caption;
        QRect frame;
        // Indexes into m_panelPictureChoices, in the design's numbering. They cannot be worked out
        // from the row: the built-in choice is 7, 3 and 4, the user's own picture 6, 2 and 5, so
        // the pair's order turns round in the last row. Together with 0 and 1 above, the table
        // fills slots 2 to 7 once each.
        int builtIn, user;
        // These count from the corner of the row's own frame, while the frame rectangle above
        // counts from the panel picture frame.
        QRect builtInAt, userAt, textAt, buttonAt;
    };
    const PictureFrame frames[3] = {
        {u"バックライトOFF時の画像：", TwipsRect(150, 840, 3915, 885), 7, 6,
         TwipsRect(225, 225, 1020, 195), TwipsRect(1635, 225, 1560, 195),
         TwipsRect(105, 480, 3225, 285), TwipsRect(3405, 465, 420, 300)},
        {u"ON1の画像：", TwipsRect(150, 1815, 3915, 945), 3, 2, TwipsRect(240, 270, 780, 195),
         TwipsRect(1650, 270, 1560, 195), TwipsRect(105, 510, 3255, 285),
         TwipsRect(3420, 495, 420, 300)},
        {u"ON2の画像：", TwipsRect(150, 2880, 3930, 900), 4, 5, TwipsRect(255, 240, 780, 195),
         TwipsRect(1650, 225, 1875, 195), TwipsRect(105, 480, 3240, 285),
         TwipsRect(3405, 480, 420, 300)},
    };
    for (int i = 0; i < 3; ++i) {
        const PictureFrame& d = frames[i];
        EtchedFrame* f =
            f4.frame(option_names::pictureFrame, i, QString::fromUtf16(d.caption), d.frame);
        m_pictureFrames[size_t(i)] = f;
        const Place in{f};
        m_panelPictureChoices[size_t(d.builtIn)] = in.choice(
            option_names::panelPictureChoice, d.builtIn, QStringLiteral("内蔵"), d.builtInAt);
        m_panelPictureChoices[size_t(d.user)] = in.choice(
            option_names::panelPictureChoice, d.user, QStringLiteral("ユーザーパネル"), d.userAt);
        // One choice of each pair is checked, so three are on at once besides choice 0. The pairs
        // must therefore stay in separate button groups.
        m_panelPictureChoices[size_t(d.builtIn)]->setChecked(true);
        // The edits and browse buttons are numbered by row, 0 for OFF, 1 for ON1 and 2 for ON2,
        // and not by the numbers of the choices beside them.
        m_pictureEdits[size_t(i)] = in.text(option_names::pictureEdit, i, d.textAt);
        m_browsePictureButtons[size_t(i)] =
            in.button(option_names::browsePictureButton, i, QStringLiteral("..."), d.buttonAt);
        // Hidden and disabled are separate states in Qt, and show() does not enable a widget that
        // was disabled explicitly. Bringing a frame back takes both calls.
        f->hide();
        f->setEnabled(false);
    }

    // The yellow band lies behind the transparent note.
    m_pictureNoteBand =
        p.label(option_names::pictureNoteBand, -1, QString(), TwipsRect(420, 4305, 5040, 195));
    // The value is in blue, green, red order: 00 blue, FF green and FF red make yellow. The same
    // digits read as RGB would be cyan.
    m_pictureNoteBand->setBackColor(0x00FFFF);
    // Has to be created after the band, because a later sibling lies in front of an earlier one.
    // The band is only 195 twips high against the note's 525, so it marks just the beginning of
    // the text. Only slot 1 of m_pictureNotes is set on this page.
    m_pictureNotes[1] = p.label(
        option_names::pictureNote, 1,
        QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの"
                       "場合、はみ出た部分（右・下）が切り取られます。逆に小さいパネルの場合は左上"
                       "から表示され、余白部分はグレーになりますのでご注意ください。"),
        TwipsRect(270, 4320, 7470, 525));
}

// The upper frame has the three digit colours with a sample beside them, the lower one the four
// sentences that place information digits on the panel. In the lower frame the checks, the blanks
// in their captions and the lists depend on each other's positions, so a change to one usually
// means adjusting the others.
void OptionsDialog::buildPage2(EtchedFrame* page) {
    const Place p{page};
    m_digitFrames[0] = p.frame(
        option_names::digitFrame, 0,
        QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"),
        TwipsRect(150, 285, 7710, 825));
    const Place f0{m_digitFrames[0]};
    m_digitColorCaptions[0] = f0.label(option_names::digitColorCaption, 0,
                                       QStringLiteral("背景色："), TwipsRect(75, 450, 675, 225));
    m_digitColorButtons[0] =
        f0.color(option_names::digitColorButton, 0, 0x808080, TwipsRect(705, 390, 975, 285));
    m_digitColorCaptions[1] =
        f0.label(option_names::digitColorCaption, 1, QStringLiteral("未発光時の文字色："),
                 TwipsRect(1740, 465, 1575, 225));
    m_digitColorButtons[1] =
        f0.color(option_names::digitColorButton, 1, 0x969696, TwipsRect(3270, 375, 975, 285));
    m_digitColorCaptions[2] =
        f0.label(option_names::digitColorCaption, 2, QStringLiteral("発光時の文字色："),
                 TwipsRect(4335, 465, 1380, 225));
    m_digitColorButtons[2] =
        f0.color(option_names::digitColorButton, 2, 0x72D2F8, TwipsRect(5700, 405, 975, 285));
    m_digitColorCaptions[3] =
        f0.label(option_names::digitColorCaption, 3, QStringLiteral("プレビュー"),
                 TwipsRect(6780, 165, 855, 225));
    // The sample is a real DigitDisplay with a fixed value, not a drawing of one, so it shows the
    // digits as that class paints them.
    DigitDisplayProperties preview;
    preview.Value = QStringLiteral("123");
    preview.UserSet = false;
    m_digitPreview = new DigitDisplay(preview, m_digitFrames[0]);
    // Only moved, never given a size, so it keeps the size the display gives itself.
    m_digitPreview->move(platform::TwipsPoint(6795, 390));
    SetControlName(m_digitPreview, option_names::digitPreview);

    m_digitFrames[1] = p.frame(option_names::digitFrame, 1, QStringLiteral("情報用数字の設定"),
                               TwipsRect(150, 1245, 7755, 3060));
    const Place f1{m_digitFrames[1]};
    // The lists stand over the blanks of the check boxes' captions, so that
    // each line reads as one sentence.
    const QString tail = QStringLiteral("コマ目に表示する。");
    // Six ideographic blanks are six times the font size wide. At 96 dpi and 11 pixels that is 66
    // pixels, enough for the list of 825 twips, or 55 pixels. Changing the text before the gap,
    // the number of blanks or the font size shifts the gap away from its list.
    m_infoDigitChecks[0] =
        f1.check(option_names::infoDigitCheck, 0,
                 QStringLiteral("停留所の順番（区間・個数）を、") + Blanks(6, 2) + tail,
                 TwipsRect(285, 435, 5100, 285));
    m_infoDigitChecks[1] =
        f1.check(option_names::infoDigitCheck, 1,
                 QStringLiteral("整理券番号を、") + Blanks(0, 2) + Blanks(6) + tail,
                 TwipsRect(285, 915, 4410, 285));
    m_infoDigitChecks[2] =
        f1.check(option_names::infoDigitCheck, 2,
                 QStringLiteral("系統番号を、") + Blanks(0, 2) + Blanks(6) + tail,
                 TwipsRect(285, 1380, 4410, 285));
    // The only sentence with two gaps. The first, before 列目, takes list 4, which picks the data
    // column; the second takes list 3, which picks the digit position like the lists in the other
    // sentences.
    m_infoDigitChecks[3] =
        f1.check(option_names::infoDigitCheck, 3,
                 QStringLiteral("データの") + Blanks(3, 2) + Blanks(5) +
                     QStringLiteral("列目の値を、") + Blanks(0, 2) + Blanks(6) + tail,
                 TwipsRect(285, 1890, 5415, 285));
    // Not a fifth sentence: it stands at the end of the first line and only changes how the stop
    // order of check 0 is counted.
    m_infoDigitChecks[4] = f1.check(option_names::infoDigitCheck, 4, QStringLiteral("0から数える"),
                                    TwipsRect(5595, 450, 1245, 285));
    // Lists 0 to 3 go with the checks of the same index. List 4 has no check of its own; it is the
    // column list in the sentence of check 3.
    m_infoDigitLists[0] = f1.list(option_names::infoDigitList, 0, TwipsRect(2865, 405, 825, 300));
    m_infoDigitLists[1] = f1.list(option_names::infoDigitList, 1, TwipsRect(1695, 900, 825, 300));
    m_infoDigitLists[2] = f1.list(option_names::infoDigitList, 2, TwipsRect(1530, 1380, 825, 300));
    // List 4 is created before list 3 because it stands to the left of it. Qt's default tab order
    // follows creation, so the focus moves through the sentence from left to right.
    m_infoDigitLists[4] = f1.list(option_names::infoDigitList, 4, TwipsRect(1410, 1875, 825, 300));
    m_infoDigitLists[3] = f1.list(option_names::infoDigitList, 3, TwipsRect(3270, 1860, 825, 300));
    // The checks start unticked, so the lists start disabled to match, and so does check 4 below.
    // The loop covers the whole array and needs each slot to be filled by now.
    for (QComboBox* c : m_infoDigitLists) {
        c->setEnabled(false);
    }
    m_infoDigitChecks[4]->setEnabled(false);
    m_infoDigitNote = f1.label(
        option_names::infoDigitNote, -1,
        QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定して"
                       "ください。また、これら情報用数字は運賃の表示よりも優先されます。"),
        TwipsRect(270, 2505, 6825, 390));
}

// The upper frame sets the stop name, the lower one the 「次は」 in front of it. Both have a font list
// and a bold check. The strip colours form one array across the two frames: 0 and 1 for the name's
// background and text, 2 for the text of 「次は」.
void OptionsDialog::buildPage3(EtchedFrame* page) {
    const Place p{page};
    const QString fontOption = QStringLiteral("フォントオプション：");
    const QString bold = QStringLiteral("太字（表示の不具合はサポート対象外）");

    m_stopNameFrame = p.frame(option_names::stopNameFrame, -1, QStringLiteral("停名部分の設定"),
                              TwipsRect(330, 360, 7470, 1800));
    const Place f11{m_stopNameFrame};
    m_stripColorCaptions[0] = f11.label(option_names::stripColorCaption, 0,
                                        QStringLiteral("背景色："), TwipsRect(495, 330, 720, 240));
    m_stripColorButtons[0] =
        f11.color(option_names::stripColorButton, 0, 0x808080, TwipsRect(1155, 270, 1275, 300));
    m_stripColorCaptions[1] = f11.label(option_names::stripColorCaption, 1,
                                        QStringLiteral("文字色："), TwipsRect(2610, 315, 720, 240));
    m_stripColorButtons[1] =
        f11.color(option_names::stripColorButton, 1, 0x00FFFF, TwipsRect(3285, 255, 1275, 300));
    m_nameFontCaption =
        f11.label(option_names::nameFontCaption, -1, fontOption, TwipsRect(525, 930, 1425, 255));
    m_nameFontList = f11.list(option_names::nameFontList, -1, TwipsRect(2055, 885, 3765, 300));
    // The entries carry no data of their own, so a choice is known only by its position. Inserting
    // or reordering entries changes what a stored index means; the two lists in the lower frame
    // are the same in this.
    m_nameFontList->addItems({QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                      QStringLiteral("漢字はゴシック、それ以外は明朝"),
                      QStringLiteral("漢字は明朝、それ以外はゴシック"),
                      QStringLiteral("英数字はゴシック、それ以外は明朝")});
    m_nameBoldCheck =
        f11.check(option_names::nameBoldCheck, -1, bold, TwipsRect(2175, 1320, 3600, 210));

    m_prefixFrame =
        p.frame(option_names::prefixFrame, -1,
                QStringLiteral("「次は」の表示設定(データの最初は「次は」は表示されません)"),
                TwipsRect(330, 2370, 7485, 2040));
    const Place f12{m_prefixFrame};
    m_prefixModeCaption =
        f12.label(option_names::prefixModeCaption, -1, QStringLiteral("「次は」表示オプション："),
                  TwipsRect(330, 330, 1800, 255));
    m_prefixModeList = f12.list(option_names::prefixModeList, -1, TwipsRect(2160, 300, 4095, 300));
    m_prefixModeList->addItems({QStringLiteral("「次は」表示なし"),
                      QStringLiteral("「次は」を表示（「は」が小さい）"),
                      QStringLiteral("「次は」を表示（同じ大きさ）")});
    m_stripColorCaptions[2] =
        f12.label(option_names::stripColorCaption, 2, QStringLiteral("「次は」の文字色："),
                  TwipsRect(2160, 810, 1380, 240));
    m_stripColorButtons[2] =
        f12.color(option_names::stripColorButton, 2, 0x00FFFF, TwipsRect(3570, 750, 1275, 300));
    m_prefixFontCaption =
        f12.label(option_names::prefixFontCaption, -1, fontOption, TwipsRect(615, 1215, 1425, 255));
    m_prefixFontList = f12.list(option_names::prefixFontList, -1, TwipsRect(2145, 1170, 3765, 300));
    m_prefixFontList->addItems({QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
                      QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")});
    m_prefixBoldCheck =
        f12.check(option_names::prefixBoldCheck, -1, bold, TwipsRect(2175, 1605, 3600, 210));

    // The three lists have their entries and no selection until one is chosen.
    for (QComboBox* c : {m_nameFontList, m_prefixFontList, m_prefixModeList}) {
        // Must come after the entries are added: a combo box that cannot be typed into selects its
        // first entry as soon as it stops being empty, so clearing the selection earlier would be
        // undone.
        c->setCurrentIndex(-1);
    }
}

// Two sounds stand directly on the page; the rest are on two sub-pages that share one rectangle
// and have a button each. Captions and sounds are numbered separately. The page fills sounds 0, 1
// and 3 to 10 and captions 0 to 5, 7 and 9 to 11, so neither run is free of gaps.
void OptionsDialog::buildPage4(EtchedFrame* page) {
    const Place p{page};
    // The fields are the caption's index, its text and its place, then the sound's index and the
    // places of its edit and browse button.
    buildSoundRow(page, {0, u"系統設定時のサウンド：", TwipsRect(225, 315, 1815, 270), 0,
                         TwipsRect(2070, 285, 5385, 285), TwipsRect(7500, 270, 435, 330)});
    buildSoundRow(page, {1, u"リセット時のサウンド：", TwipsRect(255, 720, 1815, 270), 1,
                         TwipsRect(2070, 675, 5385, 285), TwipsRect(7500, 660, 435, 330)});

    // Index 1, the sounds for stepping, is the left button and index 0, the sounds before a
    // broadcast, the right one. Creating them in this order also gives the tab order from left to
    // right.
    m_soundPageButtons[1] =
        p.button(option_names::soundPageButton, 1, QStringLiteral("送り・戻し時のサウンド..."),
                 TwipsRect(210, 1080, 2655, 375));
    m_soundPageButtons[0] =
        p.button(option_names::soundPageButton, 0, QStringLiteral("放送前のサウンド..."),
                 TwipsRect(2865, 1080, 2655, 375));
    m_soundPages.setExclusive(true);
    // A button's id in the group equals the index of its frame in m_soundPageFrames, so the id
    // alone tells which sub-page to show. Neither button is checked here.
    for (int i = 0; i < 2; ++i) {
        m_soundPageButtons[size_t(i)]->setCheckable(true);
        m_soundPages.addButton(m_soundPageButtons[size_t(i)], i);
    }
    // Both frames get the same rectangle. Number 0 is created second, so it lies in front of
    // number 1 as long as both are visible.
    m_soundPageFrames[1] =
        p.frame(option_names::soundPageFrame, 1, QStringLiteral("送り・戻し時のサウンド"),
                TwipsRect(180, 1530, 7725, 2925));
    m_soundPageFrames[0] = p.frame(
        option_names::soundPageFrame, 0,
        QStringLiteral(
            "放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"),
        TwipsRect(180, 1530, 7725, 2925));
    buildSoundSubPage1(m_soundPageFrames[1]);
    buildSoundSubPage0(m_soundPageFrames[0]);

    m_soundCaptions[7] =
        p.label(option_names::soundCaption, 7,
                QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止するこ"
                               "とがありますので、あらかじめご了承ください。"),
                TwipsRect(255, 4500, 6240, 450));
}

// Sounds for stepping forward and back: first how they play, then where the sound comes from.
// Choice 0 uses the single sound 7; choice 1 looks at a column of the fare data and uses sound 8,
// 9 or 10 for the values 1, 2 and 3.
void OptionsDialog::buildSoundSubPage1(EtchedFrame* sub) {
    const Place p{sub};
    m_stepPlayFrame = p.frame(option_names::stepPlayFrame, -1, QStringLiteral("再生方法"),
                              TwipsRect(165, 225, 7380, 660));
    const Place f8{m_stepPlayFrame};
    m_stepPlayChoices[0] =
        f8.choice(option_names::stepPlayChoice, 0,
                  QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"),
                  TwipsRect(180, 210, 3690, 405));
    m_stepPlayChoices[1] =
        f8.choice(option_names::stepPlayChoice, 1,
                  QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)"),
                  TwipsRect(4065, 210, 3120, 390));
    // Stepping starts with asynchronous playing, while the sub-page for sounds before a broadcast
    // starts with synchronous playing.
    m_stepPlayChoices[1]->setChecked(true);

    // This array spans both sub-pages: choices 0 and 1 are here, 2 and 3 on the other one. Choices
    // 0 and 2 both start checked, so each pair needs a group of its own.
    m_soundSourceChoices[0] =
        p.choice(option_names::soundSourceChoice, 0, QStringLiteral("常に右記のサウンドを鳴らす"),
                 TwipsRect(165, 1020, 2520, 210));
    // With -1 as the caption's index the row has no caption, since the choice to its left already
    // says what the sound is for. The null text and empty rectangle are then never read.
    buildSoundRow(sub, {-1, nullptr, {}, 7, TwipsRect(2625, 945, 4575, 285),
                        TwipsRect(7230, 930, 435, 330)});
    m_soundSourceChoices[1] =
        p.choice(option_names::soundSourceChoice, 1,
                 QStringLiteral("運賃データ(*.hy3)"
                                "の特定の列のデータから判断して、以下の指定したサウンドを鳴らす（指"
                                "定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"),
                 TwipsRect(165, 1275, 7335, 450));
    m_soundSourceChoices[0]->setChecked(true);

    // The list stands in the blanks of the label, which reads around it.
    m_soundCaptions[2] = new BlankWrapLabel(
        QStringLiteral("運賃データの") + QString(24, QLatin1Char(' ')) + Blanks(9) +
            QStringLiteral("列目") + QString(21, QLatin1Char(' ')) + QStringLiteral("のデータが、"),
        sub);
    // Place::label() makes only a FormLabel, so the place, the transparent back and the name are
    // set by hand for this class.
    m_soundCaptions[2]->setGeometry(TwipsRect(165, 1800, 1320, 975));
    m_soundCaptions[2]->setTransparentBack();
    SetControlName(m_soundCaptions[2], option_names::soundCaption, 2);
    // Created after the label it stands in, so it lies in front. The other way round, the label
    // would cover it and take its mouse clicks.
    m_fareColumnList = p.list(option_names::fareColumnList, -1, TwipsRect(240, 2115, 840, 300));

    // The caption number is not the sound number: captions 3, 4 and 5 belong to sounds 8, 9 and
    // 10.
    const SoundRow rows[3] = {
        {3, u"「1」の場合", TwipsRect(1605, 1815, 870, 270), 8, TwipsRect(2505, 1770, 4635, 285),
         TwipsRect(7185, 1755, 435, 330)},
        {4, u"「2」の場合", TwipsRect(1605, 2190, 855, 270), 9, TwipsRect(2505, 2145, 4635, 285),
         TwipsRect(7185, 2145, 435, 330)},
        {5, u"「3」の場合", TwipsRect(1605, 2550, 885, 270), 10, TwipsRect(2520, 2520, 4620, 285),
         TwipsRect(7185, 2520, 435, 330)},
    };
    for (const SoundRow& r : rows) {
        buildSoundRow(sub, r);
    }
}

// Sounds before a broadcast, laid out like the other sub-page. Choice 2 uses the single sound 3;
// choice 3 goes by a flag in the broadcast data and uses sound 4, 5 or 6 for the values 1, 2 and
// 3. No column list is needed here.
void OptionsDialog::buildSoundSubPage0(EtchedFrame* sub) {
    const Place p{sub};
    m_preBroadcastPlayFrame = p.frame(option_names::preBroadcastPlayFrame, -1,
                                      QStringLiteral("再生方法"), TwipsRect(255, 240, 7290, 720));
    const Place f9{m_preBroadcastPlayFrame};
    m_preBroadcastPlayChoices[0] =
        f9.choice(option_names::preBroadcastPlayChoice, 0,
                  QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"),
                  TwipsRect(195, 225, 3600, 405));
    m_preBroadcastPlayChoices[1] =
        f9.choice(option_names::preBroadcastPlayChoice, 1,
                  QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"),
                  TwipsRect(4005, 225, 3135, 420));
    m_preBroadcastPlayChoices[0]->setChecked(true);

    m_soundSourceChoices[2] =
        p.choice(option_names::soundSourceChoice, 2, QStringLiteral("常に右記のサウンドを鳴らす"),
                 TwipsRect(120, 1095, 2520, 210));
    buildSoundRow(sub, {-1, nullptr, {}, 3, TwipsRect(2580, 1020, 4575, 285),
                        TwipsRect(7185, 1005, 435, 330)});
    m_soundSourceChoices[3] =
        p.choice(option_names::soundSourceChoice, 3,
                 QStringLiteral("放送データ(*.Tp.csv)"
                                "内のフラグから判断して、以下の指定したサウンドを鳴らす（"
                                "フラグの内容が1～3以外の場合はサウンドは鳴りません）"),
                 TwipsRect(120, 1395, 7410, 375));
    m_soundSourceChoices[2]->setChecked(true);

    // The offset runs the other way from the stepping rows: captions 9, 10 and 11 belong to sounds
    // 4, 5 and 6.
    const SoundRow rows[3] = {
        {9, u"「1」の場合", TwipsRect(105, 1905, 915, 270), 4, TwipsRect(1005, 1845, 6135, 285),
         TwipsRect(7185, 1800, 435, 330)},
        {10, u"「2」の場合", TwipsRect(105, 2235, 855, 270), 5, TwipsRect(1005, 2175, 6135, 285),
         TwipsRect(7185, 2145, 435, 330)},
        {11, u"「3」の場合", TwipsRect(105, 2565, 885, 270), 6, TwipsRect(1005, 2520, 6135, 285),
         TwipsRect(7185, 2490, 435, 330)},
    };
    for (const SoundRow& r : rows) {
        buildSoundRow(sub, r);
    }
}

// Makes the controls of one sound and files them under its index, so that edit and browse button
// can be found from each other. Only the caption is optional: row.sound is used as an array index
// unchecked and must be valid. Giving two rows the same sound would leave the first row on screen
// with no member pointing to it.
void OptionsDialog::buildSoundRow(QWidget* parent, const SoundRow& row) {
    const Place p{parent};
    if (row.label >= 0) {
        m_soundCaptions[size_t(row.label)] = p.label(option_names::soundCaption, row.label,
                                                     QString::fromUtf16(row.caption), row.labelAt);
    }
    m_soundEdits[size_t(row.sound)] = p.text(option_names::soundEdit, row.sound, row.textAt);
    m_browseSoundButtons[size_t(row.sound)] =
        p.button(option_names::browseSoundButton, row.sound, QStringLiteral("..."), row.buttonAt);
}

// The preview check stands alone at the top, above the plug-in frame and the date frame. It starts
// unticked, and the two frames start hidden and disabled to go with it.
void OptionsDialog::buildPage5(EtchedFrame* page) {
    const Place p{page};
    m_ticketPreviewCheck =
        p.check(option_names::ticketPreviewCheck, -1,
                QStringLiteral("整理券プレビュー機能を使用する"), TwipsRect(330, 225, 3210, 285));

    m_pluginFrame = p.frame(option_names::pluginFrame, -1, QStringLiteral("整理券プラグイン設定"),
                            TwipsRect(150, 540, 7740, 2640));
    const Place f10{m_pluginFrame};
    m_pluginCaption = f10.label(
        option_names::pluginCaption, -1,
        QStringLiteral(
            "整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："),
        TwipsRect(210, 270, 6345, 210));
    m_pluginEdit = f10.text(option_names::pluginEdit, -1, TwipsRect(225, 465, 6225, 300));
    m_choosePluginButton = f10.button(option_names::choosePluginButton, -1, QStringLiteral("..."),
                                      TwipsRect(6465, 465, 525, 300));
    m_clearPluginButton =
        f10.button(option_names::clearPluginButton, -1, QString(), TwipsRect(7035, 465, 525, 300));
    // The icon is sized from the 9-point text, less three pixels: where 9 points make 12 pixels,
    // the cross is 9 pixels square.
    m_clearPluginButton->setIcon(CrossIcon(platform::PointsToPixels(9) - 3));
    m_pluginLinesCaption =
        f10.label(option_names::pluginLinesCaption, -1,
                  QStringLiteral("上記プラグインのプロパティ："), TwipsRect(195, 810, 2730, 210));
    m_pluginPropertyList = new QListWidget(m_pluginFrame);
    m_pluginPropertyList->setGeometry(TwipsRect(90, 1020, 4515, 1500));
    SetControlName(m_pluginPropertyList, option_names::pluginPropertyList);
    m_pluginNotesCaption =
        f10.label(option_names::pluginNotesCaption, -1,
                  QStringLiteral("上記プラグインの特記事項："), TwipsRect(4665, 810, 2820, 210));
    // The box that took a plug-in's notes before the page was built comes here.
    if (m_heldNotes) {
        // The same widget is taken over, so notes already in it are kept. The exchange empties
        // m_heldNotes, which leaves m_pluginNotes as the one member pointing to the box, and
        // setParent() then makes the frame its owner.
        m_pluginNotes = std::exchange(m_heldNotes, nullptr);
        m_pluginNotes->setParent(m_pluginFrame);
    } else {
        m_pluginNotes = new QPlainTextEdit(m_pluginFrame);
    }
    // Has to follow setParent(), which moves a widget to the corner of its new parent. From here
    // on a box taken over and a new one are treated alike.
    m_pluginNotes->setGeometry(TwipsRect(4665, 1005, 2955, 1515));
    m_pluginNotes->setReadOnly(true);
    m_pluginNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A text edit paints its background with the Base colour, so changing that one entry turns the
    // box grey. The palette is read after the box has its parent, and its other colours stay as
    // they are.
    QPalette grey = m_pluginNotes->palette();
    grey.setColor(QPalette::Base, platform::FromBgr(DialogGrey));
    m_pluginNotes->setPalette(grey);
    SetControlName(m_pluginNotes, option_names::pluginNotes);

    m_dateFrame = p.frame(
        option_names::dateFrame, -1,
        QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"),
        TwipsRect(150, 3285, 7740, 1635));
    const Place f7{m_dateFrame};
    m_dateChoices[0] = f7.choice(
        option_names::dateChoice, 0,
        QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"),
        TwipsRect(240, 240, 5850, 240));
    m_dateChoices[1] =
        f7.choice(option_names::dateChoice, 1,
                  QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"),
                  TwipsRect(240, 555, 5655, 240));
    m_dateNote =
        f7.label(option_names::dateNote, -1,
                 QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても次回系"
                                "統設定するまで整理券の日付変更を行いません。"),
                 TwipsRect(540, 810, 6945, 375));
    m_dateChoices[2] = f7.choice(option_names::dateChoice, 2, QStringLiteral("右記の日付に固定"),
                                 TwipsRect(240, 1275, 1995, 240));
    // The system date, renewed at each printing, is the starting choice. The empty date label
    // beside choice 2 therefore means that no fixed date has been set yet.
    m_dateChoices[0]->setChecked(true);
    m_fixedDateLabel =
        f7.label(option_names::fixedDateLabel, -1, QString(), TwipsRect(2235, 1260, 1335, 285));
    // The sunken border makes the label look like a field, though it cannot be typed into. The
    // button to its right is there for choosing the date.
    m_fixedDateLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_fixedDateLabel->setLineWidth(1);
    m_fixedDateLabel->setWordWrap(false);
    m_fixedDateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_chooseDateButton = f7.button(option_names::chooseDateButton, -1,
                                   QStringLiteral("日付選択..."), TwipsRect(3630, 1245, 1170, 315));

    // Runs after both frames are filled, and their contents are hidden and disabled along with
    // them. As with the picture frames on page 1, bringing one back takes both show() and
    // setEnabled(true).
    for (EtchedFrame* f : {m_pluginFrame, m_dateFrame}) {
        f->hide();
        f->setEnabled(false);
    }
}
