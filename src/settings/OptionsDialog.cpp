/*
 * Drives the options dialog: it builds the pages on first need, fills their lists, connects
 * buttons to pickers and keeps dependent controls in step with the check boxes that govern them.
 * EnsureBuilt is the turning point. Before it, the options, preview colours and plug-in lines wait
 * in members; after it the controls hold them, and m_built says which side counts. A picker
 * changes a control only when it returns a choice. The dialog ends through accept(), as closing
 * and Escape are ignored.
 */
#include "settings/OptionsDialog.h"

#include "dialogs/Dialogs.h"
#include "panel/DigitDisplay.h"
#include "platform/Clock.h"
#include "platform/ControlName.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "records/OptionNames.h"
#include "settings/SettingsIo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <initializer_list>
#include <utility>

namespace {

// A picker's filter: description and pattern texts, each closed by a NUL,
// one more NUL at the end.
QString Filter(std::initializer_list<std::pair<const char16_t*, const char16_t*>> pairs) {
    QString f;
    for (const auto& [description, pattern] : pairs) {
        // fromUtf16 stops at the terminating NUL, so each NUL is appended as a character of its
        // own. The pair "A", "*.a" becomes A, NUL, *.a, NUL, and the return adds the last NUL.
        f += QString::fromUtf16(description) + QChar(0) + QString::fromUtf16(pattern) + QChar(0);
    }
    return f + QChar(0);
}

} // namespace

// Only the window itself is set up here. The control pointers stay null until buildPages, so code
// that can run earlier has to work on the members instead.
OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent) {
    platform::SetControlName(this, option_names::optionsDialog);
    setWindowTitle(QStringLiteral("オプション"));
    // No control box: the OK button is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // At 15 twips to a pixel, as at 96 dpi, this comes to 638 by 374 pixels.
    setFixedSize(platform::TwipsSize(9570, 5610));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    // Disabled captions stay readable on the grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        pal.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    }
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(platform::PointFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));

    OpenInFileBrowser = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    // The controls start as a first run ends up: the record's defaults and
    // today's fixed date. The preview digit has its own design colours.
    m_options.TicketFixedDate = platform::DateYyyyMmDd();
    const DigitDisplayProperties preview;
    m_previewColors = {preview.BackColor, preview.BaseForeColor, preview.DigitForeColor};
}

OptionsDialog::~OptionsDialog() = default;

// Every way of showing a dialog, exec() included, passes through setVisible, so the pages exist
// before they can be seen. Hiding builds nothing.
void OptionsDialog::setVisible(bool visible) {
    if (visible) {
        EnsureBuilt();
    }
    QDialog::setVisible(visible);
}

// Runs once; later calls return at once. The order matters: the pages must stand before their
// controls are grouped and filled, the lists need their entries before showValue runs, and
// connectHandlers follows showValue so that loading the value sets off none of the handlers
// connected there.
void OptionsDialog::EnsureBuilt() {
    if (m_built) {
        return;
    }
    // The box takes the waiting notes before the page takes the box.
    TakePluginNotes();
    buildPages();
    groupChoices();
    // setChecked does not emit idClicked, which comes only from a click, so each page is also
    // brought forward by a direct call. The sound page starts on its second sub-page.
    m_pageButtons[0]->setChecked(true);
    showPage(0);
    m_soundPageButtons[1]->setChecked(true);
    showSoundPage(1);
    fillPages();

    // From here on the controls hold the value.
    m_built = true;
    showValue();
    // The indexes follow the order the constructor and ShowPreviewColors write: back, base, digit.
    m_digitPreview->setBackColor(m_previewColors[0]);
    m_digitPreview->setBaseForeColor(m_previewColors[1]);
    m_digitPreview->setDigitForeColor(m_previewColors[2]);
    m_pluginPropertyList->addItems(m_pluginLines);
    m_pluginLines.clear();

    connectHandlers();
    // The value was shown before the handlers were connected, so the rules run once here to bring
    // the dependent controls into line with it.
    runEnablingRules();
}

void OptionsDialog::fillPages() {
    m_digitPreview->setDigitSize(0);

    // The first four lists offer 1 to 24, the fifth and the fare column 1 to 150. Number n stands
    // at index n - 1, so 24 is index 23.
    for (int i = 0; i < 4; ++i) {
        for (int n = 1; n <= 24; ++n) {
            m_infoDigitLists[size_t(i)]->addItem(QString::number(n));
        }
    }
    for (QComboBox* c : {m_fareColumnList, m_infoDigitLists[4]}) {
        for (int n = 1; n <= 150; ++n) {
            c->addItem(QString::number(n));
        }
    }
    for (QComboBox* c : {m_infoDigitLists[0], m_infoDigitLists[1], m_infoDigitLists[2], m_infoDigitLists[3], m_infoDigitLists[4], m_fareColumnList}) {
        c->setCurrentIndex(0);
    }
    AddComboItem();
}

// Entries are appended without clearing the list, so it must be empty beforehand; fillPages sees
// to that by running once. Table row i becomes list index i, so reordering the rows changes which
// style an index selects.
void OptionsDialog::AddComboItem() {
    struct Style {
        const char16_t* prefix;
        int number;
    };
    static const Style styles[12] = {
        {u"1,2,3...", 24},           {u"0,1,2...", 23},           {u"「なし」、1,2...", 23},
        {u"「なし」、2,3...", 24},   {u"「無券」、1,2...", 23},   {u"「無券」、2,3...", 24},
        {u"「券なし」、1,2...", 23}, {u"「券なし」、2,3...", 24}, {u"「券無し」、1,2...", 23},
        {u"「券無し」、2,3...", 24}, {u"(無地)、1,2...", 23},     {u"(無地)、2,3...", 24},
    };
    for (int i = 0; i < 12; ++i) {
        QString entry = QString::fromUtf16(styles[i].prefix) + QLatin1Char(' ') +
                        QString::number(styles[i].number);
        // The first entry alone is marked as the default and reads "1,2,3... 24 （既定の表示）".
        if (i == 0) {
            entry += QStringLiteral(" （既定の表示）");
        }
        m_ticketStyleList->addItem(entry);
    }
    m_ticketStyleList->setCurrentIndex(0);
}

void OptionsDialog::connectHandlers() {
    connect(&m_pages, &QButtonGroup::idClicked, this, &OptionsDialog::showPage);
    connect(&m_soundPages, &QButtonGroup::idClicked, this, &OptionsDialog::showSoundPage);
    for (int i = 0; i < 2; ++i) {
        // Each lambda keeps its own copy of i, because the loop variable is gone by the time a
        // button is clicked.
        connect(m_browseFolderButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { onBrowseFolderClicked(i); });
        connect(m_openFolderButtons[size_t(i)], &QPushButton::clicked, this,
                [this, i] { onOpenFolderClicked(i); });
    }
    connect(m_ticketNumbersCheck, &QCheckBox::toggled, this, &OptionsDialog::ticketNumbersRule);
    // Watching choice 0 is enough: it toggles both when it is picked and when another choice
    // replaces it, and panelPictureRule looks at nothing else.
    connect(m_panelPictureChoices[0], &QRadioButton::toggled, this, &OptionsDialog::panelPictureRule);
    for (int i = 0; i < 3; ++i) {
        connect(m_ticketColorButtons[size_t(i)], &QPushButton::clicked, this,
                [this, i] { GetBtnColor(*m_ticketColorButtons[size_t(i)]); });
        connect(m_browsePictureButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { onBrowsePictureClicked(i); });
        connect(m_digitColorButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { onDigitColorClicked(i); });
        connect(m_stripColorButtons[size_t(i)], &QPushButton::clicked, this,
                [this, i] { GetBtnColor(*m_stripColorButtons[size_t(i)]); });
    }
    for (int i = 0; i < 4; ++i) {
        connect(m_infoDigitChecks[size_t(i)], &QCheckBox::toggled, this, [this, i] { infoDigitRule(i); });
    }
    for (size_t i = 0; i < m_browseSoundButtons.size(); ++i) {
        // A slot may hold no button, and connecting from a null sender would fail with a warning.
        if (m_browseSoundButtons[i]) {
            connect(m_browseSoundButtons[i], &QPushButton::clicked, this,
                    [this, i] { onBrowseSoundClicked(int(i)); });
        }
    }
    connect(m_ticketPreviewCheck, &QCheckBox::toggled, this, &OptionsDialog::ticketPreviewRule);
    connect(m_chooseDateButton, &QPushButton::clicked, this, &OptionsDialog::onChooseDateClicked);
    connect(m_choosePluginButton, &QPushButton::clicked, this, &OptionsDialog::onChoosePluginClicked);
    connect(m_clearPluginButton, &QPushButton::clicked, this, &OptionsDialog::onClearPluginClicked);
    connect(m_okButton, &QPushButton::clicked, this, &OptionsDialog::onOkClicked);
}

void OptionsDialog::showPage(int i) {
    // The page in front is the only one shown, so that the keyboard never
    // reaches a page behind it.
    for (int k = 0; k < 6; ++k) {
        m_pageFrames[size_t(k)]->setVisible(k == i);
    }
    m_pageFrames[size_t(i)]->raise();
}

// The index must be 0 or 1, as 1 - i names the other sub-page: showing 1 hides 0.
void OptionsDialog::showSoundPage(int i) {
    m_soundPageFrames[size_t(i)]->show();
    m_soundPageFrames[size_t(1 - i)]->hide();
    m_soundPageFrames[size_t(i)]->raise();
}

// The rules read the check boxes as they stand and not what changed, so they can be run at any
// time and repeated with the same result.
void OptionsDialog::runEnablingRules() {
    ticketNumbersRule();
    panelPictureRule();
    for (int i = 0; i < 4; ++i) {
        infoDigitRule(i);
    }
    ticketPreviewRule();
}

void OptionsDialog::ticketNumbersRule() {
    // Qt disables a frame's children along with it, and their contents stay as they were.
    m_ticketNumberFrame->setEnabled(m_ticketNumbersCheck->isChecked());
}

void OptionsDialog::panelPictureRule() {
    // Choice 0 hides the picture frames; any other state, even no choice checked, shows them.
    const bool individual = !m_panelPictureChoices[0]->isChecked();
    for (platform::EtchedFrame* f : m_pictureFrames) {
        f->setEnabled(individual);
        f->setVisible(individual);
    }
}

// Takes 0 to 3. Checks 1 and 2 govern only their own list, while check 0 also governs check 4, and
// check 3 also governs list 4. Unchecking 3 therefore disables lists 3 and 4 together.
void OptionsDialog::infoDigitRule(int i) {
    const bool on = m_infoDigitChecks[size_t(i)]->isChecked();
    switch (i) {
    case 0:
        m_infoDigitLists[0]->setEnabled(on);
        m_infoDigitChecks[4]->setEnabled(on);
        break;
    case 3:
        m_infoDigitLists[3]->setEnabled(on);
        m_infoDigitLists[4]->setEnabled(on);
        break;
    default:
        m_infoDigitLists[size_t(i)]->setEnabled(on);
        break;
    }
}

void OptionsDialog::ticketPreviewRule() {
    const bool on = m_ticketPreviewCheck->isChecked();
    for (platform::EtchedFrame* f : {m_pluginFrame, m_dateFrame}) {
        f->setEnabled(on);
        f->setVisible(on);
    }
}

settings::CustomColors& OptionsDialog::CustomColorTable() {
    return SettingsIo::CustomColorTable();
}

QString OptionsDialog::GetPathString() {
    return dialogs::AskFolder(this, QStringLiteral("フォルダーを選択してください"));
}

void OptionsDialog::GetBtnColor(ColorButton& button) {
    uint32_t color = button.FaceColor();
    // The variable carries the present face in and the choice out. A result of 0 leaves the button
    // as it was, so no FaceColorChanged is emitted.
    if (dialogs::AskColor(this, color, CustomColorTable()) != 0) {
        button.setFaceColor(color);
    }
}

void OptionsDialog::onBrowseFolderClicked(int i) {
    const QString folder = GetPathString();
    // An empty answer means the picker was cancelled, and a path already in the box is kept.
    if (!folder.isEmpty()) {
        m_folderEdits[size_t(i)]->setText(folder);
    }
}

void OptionsDialog::onOpenFolderClicked(int i) {
    // Only an existing folder is handed to the desktop: a typed path never
    // starts a program or opens a document.
    const QString path = m_folderEdits[size_t(i)]->text();
    if (path.isEmpty()) {
        return;
    }
    const QFileInfo info(path);
    if (!info.isDir()) {
        return;
    }
    // The member is public and replaceable, and calling an empty std::function would throw. A
    // relative path is made absolute first, since a file URL needs the full path.
    if (OpenInFileBrowser) {
        OpenInFileBrowser(QUrl::fromLocalFile(info.absoluteFilePath()));
    }
}

void OptionsDialog::onBrowsePictureClicked(int i) {
    // Every kind of picture first, so that any picture is listed at once.
    static const QString filter = Filter({{u"画像ファイル", u"*.bmp;*.gif;*.jpg;*.jpeg;*.png"},
                                          {u"ビットマップ(*.bmp)", u"*.bmp"},
                                          {u"GIF画像(*.gif)", u"*.gif"},
                                          {u"JPEG画像(*.jpg)", u"*.jpg"},
                                          {u"PNG画像(*.png)", u"*.png"}});
    const QString path =
        dialogs::AskFileName(this, 0, filter, QString(), QStringLiteral("パネル画像の選択"));
    if (!path.isEmpty()) {
        m_pictureEdits[size_t(i)]->setText(path);
    }
}

void OptionsDialog::onDigitColorClicked(int i) {
    GetBtnColor(*m_digitColorButtons[size_t(i)]);
    ShowPreviewColors();
}

// Works on both sides of the build. Before it, the colours come from m_options and wait in
// m_previewColors for EnsureBuilt; afterwards the button faces hold the current colours and go
// straight to the preview digit.
void OptionsDialog::ShowPreviewColors() {
    if (!m_built) {
        m_previewColors = {m_options.DigitBackColor.bgr(), m_options.DigitBaseForeColor.bgr(),
                           m_options.DigitForeColor.bgr()};
        return;
    }
    m_digitPreview->setBackColor(m_digitColorButtons[0]->FaceColor());
    m_digitPreview->setBaseForeColor(m_digitColorButtons[1]->FaceColor());
    m_digitPreview->setDigitForeColor(m_digitColorButtons[2]->FaceColor());
}

void OptionsDialog::onBrowseSoundClicked(int i) {
    static const QString filter =
        Filter({{u"Waveサウンド(*.wav)", u"*.wav"}, {u"MIDIサウンド(*.mid)", u"*.mid"}});
    const QString path =
        dialogs::AskFileName(this, 0, filter, QString(), QStringLiteral("サウンドの選択"));
    if (!path.isEmpty()) {
        // Button and edit box share the index, so the path lands in the row whose button was
        // clicked.
        m_soundEdits[size_t(i)]->setText(path);
    }
}

void OptionsDialog::onChooseDateClicked() {
    // The picker starts from an empty record, not from the date shown.
    dialogs::SystemTimeRecord date{};
    if (dialogs::AskDate(this, date) == 0) {
        return;
    }
    // Each arg fills the lowest marker left, so year, month and day must come in this order. Month
    // 3 and day 7 are padded to 03 and 07.
    m_fixedDateLabel->setText(QStringLiteral("%1/%2/%3")
                         .arg(date.Year)
                         .arg(date.Month, 2, 10, QLatin1Char('0'))
                         .arg(date.Day, 2, 10, QLatin1Char('0')));
}

void OptionsDialog::onOkClicked() {
    // accept() ends the dialog without closeEvent being called, so ignoring close events does not
    // hold up OK.
    accept();
}

void OptionsDialog::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // The panel and the console wait, disabled, for this dialog: minimised
    // away (a window manager may offer it a button for that), it would leave
    // nothing to answer. A minimise while it is shown is undone.
    if (e->type() == QEvent::WindowStateChange && isVisible() && isMinimized()) {
        // The restore waits for the event loop, so that the window state is not changed inside the
        // notice of its own change. By then the dialog may be hidden or restored, hence the second
        // test; passing this as context drops the call if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && isMinimized()) {
                // Only the minimised bit is cleared; the other window states are kept.
                setWindowState(windowState() & ~Qt::WindowMinimized);
                raise();
                activateWindow();
            }
        });
    }
}

void OptionsDialog::closeEvent(QCloseEvent* e) {
    // Only OK closes the dialog.
    e->ignore();
}

void OptionsDialog::keyPressEvent(QKeyEvent* e) {
    // QDialog answers Escape with reject(), which would end the dialog without asking closeEvent,
    // so the key has to be stopped here. Other keys keep their usual handling.
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}
