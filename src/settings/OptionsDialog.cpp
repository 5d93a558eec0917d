#include "settings/OptionsDialog.h"

#include "panel/DigitDisplay.h"
#include "platform/Clock.h"
#include "platform/ControlName.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "reslib/ResourceDialogs.h"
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
        f += QString::fromUtf16(description) + QChar(0) + QString::fromUtf16(pattern) + QChar(0);
    }
    return f + QChar(0);
}

} // namespace

OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent) {
    platform::SetControlName(this, QStringLiteral("optionsDialog"));
    setWindowTitle(QStringLiteral("オプション"));
    // No control box: the OK button is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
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

void OptionsDialog::setVisible(bool visible) {
    if (visible) {
        EnsureBuilt();
    }
    QDialog::setVisible(visible);
}

void OptionsDialog::EnsureBuilt() {
    if (m_built) {
        return;
    }
    // The box takes the waiting notes before the page takes the box.
    TakePluginNotes();
    buildPages();
    resolveBindings();
    Option1[0]->setChecked(true);
    showPage(0);
    Option5[1]->setChecked(true);
    showSoundPage(1);
    Form_Load();

    // From here on the controls are the store the record mirrors.
    m_built = true;
    for (size_t i = 0; i < Bindings().size(); ++i) {
        writeControl(i, m_options);
    }
    Q_Degit1->setBackColor(m_previewColors[0]);
    Q_Degit1->setBaseForeColor(m_previewColors[1]);
    Q_Degit1->setDigitForeColor(m_previewColors[2]);
    List1->addItems(m_pluginLines);
    m_pluginLines.clear();

    // The record already holds what the controls were just given; only
    // later changes are read back.
    connectBindings();
    connectHandlers();
    runEnablingRules();
}

void OptionsDialog::Form_Load() {
    Q_Degit1->setDigitSize(0);

    for (int i = 0; i < 4; ++i) {
        for (int n = 1; n <= 24; ++n) {
            Combo4[size_t(i)]->addItem(QString::number(n));
        }
    }
    for (QComboBox* c : {Combo1, Combo4[4]}) {
        for (int n = 1; n <= 150; ++n) {
            c->addItem(QString::number(n));
        }
    }
    for (QComboBox* c : {Combo4[0], Combo4[1], Combo4[2], Combo4[3], Combo4[4], Combo1}) {
        c->setCurrentIndex(0);
    }
    AddComboItem();
}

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
        if (i == 0) {
            entry += QStringLiteral(" （既定の表示）");
        }
        Combo2->addItem(entry);
    }
    Combo2->setCurrentIndex(0);
}

void OptionsDialog::connectHandlers() {
    connect(&m_pages, &QButtonGroup::idClicked, this, &OptionsDialog::showPage);
    connect(&m_soundPages, &QButtonGroup::idClicked, this, &OptionsDialog::showSoundPage);
    for (int i = 0; i < 2; ++i) {
        connect(Command3[size_t(i)], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        connect(Command10[size_t(i)], &QPushButton::clicked, this,
                [this, i] { Command10_Click(i); });
    }
    connect(Check1, &QCheckBox::toggled, this, &OptionsDialog::ticketNumbersRule);
    connect(Option3[0], &QRadioButton::toggled, this, &OptionsDialog::panelPictureRule);
    for (int i = 0; i < 3; ++i) {
        connect(Command5[size_t(i)], &QPushButton::clicked, this,
                [this, i] { GetBtnColor(*Command5[size_t(i)]); });
        connect(Command6[size_t(i)], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
        connect(Command8[size_t(i)], &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
        connect(Command9[size_t(i)], &QPushButton::clicked, this,
                [this, i] { GetBtnColor(*Command9[size_t(i)]); });
    }
    for (int i = 0; i < 4; ++i) {
        connect(Check3[size_t(i)], &QCheckBox::toggled, this, [this, i] { infoDigitRule(i); });
    }
    for (size_t i = 0; i < cmdSelectSound.size(); ++i) {
        if (cmdSelectSound[i]) {
            connect(cmdSelectSound[i], &QPushButton::clicked, this,
                    [this, i] { onBrowseSoundClicked(int(i)); });
        }
    }
    connect(chkUseSeiriPrev, &QCheckBox::toggled, this, &OptionsDialog::ticketPreviewRule);
    connect(Command7, &QPushButton::clicked, this, &OptionsDialog::Command7_Click);
    connect(Command1, &QPushButton::clicked, this, &OptionsDialog::Command1_Click);
    connect(Command11, &QPushButton::clicked, this, &OptionsDialog::Command11_Click);
    connect(m_okButton, &QPushButton::clicked, this, &OptionsDialog::onOkClicked);
}

void OptionsDialog::showPage(int i) {
    // The page in front is the only one shown, so that the keyboard never
    // reaches a page behind it.
    for (int k = 0; k < 6; ++k) {
        Frame1[size_t(k)]->setVisible(k == i);
    }
    Frame1[size_t(i)]->raise();
}

void OptionsDialog::showSoundPage(int i) {
    Frame2[size_t(i)]->show();
    Frame2[size_t(1 - i)]->hide();
    Frame2[size_t(i)]->raise();
}

void OptionsDialog::runEnablingRules() {
    ticketNumbersRule();
    panelPictureRule();
    for (int i = 0; i < 4; ++i) {
        infoDigitRule(i);
    }
    ticketPreviewRule();
}

void OptionsDialog::ticketNumbersRule() {
    Frame3->setEnabled(Check1->isChecked());
}

void OptionsDialog::panelPictureRule() {
    const bool individual = !Option3[0]->isChecked();
    for (platform::EtchedFrame* f : Frame6) {
        f->setEnabled(individual);
        f->setVisible(individual);
    }
}

void OptionsDialog::infoDigitRule(int i) {
    const bool on = Check3[size_t(i)]->isChecked();
    switch (i) {
    case 0:
        Combo4[0]->setEnabled(on);
        Check3[4]->setEnabled(on);
        break;
    case 3:
        Combo4[3]->setEnabled(on);
        Combo4[4]->setEnabled(on);
        break;
    default:
        Combo4[size_t(i)]->setEnabled(on);
        break;
    }
}

void OptionsDialog::ticketPreviewRule() {
    const bool on = chkUseSeiriPrev->isChecked();
    for (platform::EtchedFrame* f : {Frame10, Frame7}) {
        f->setEnabled(on);
        f->setVisible(on);
    }
}

CustomColors& OptionsDialog::CustomColorTable() {
    return SettingsIo::CustomColorTable();
}

QString OptionsDialog::GetPathString() {
    return ResourceDialogs::AskFolder(this, QStringLiteral("フォルダーを選択してください"));
}

void OptionsDialog::GetBtnColor(ColorButton& button) {
    uint32_t color = button.FaceColor();
    if (ResourceDialogs::AskColor(this, color, CustomColorTable()) != 0) {
        button.setFaceColor(color);
    }
}

void OptionsDialog::Command3_Click(int i) {
    const QString folder = GetPathString();
    if (!folder.isEmpty()) {
        Text2[size_t(i)]->setText(folder);
    }
}

void OptionsDialog::Command10_Click(int i) {
    // Only an existing folder is handed to the desktop: a typed path never
    // starts a program or opens a document.
    const QString path = Text2[size_t(i)]->text();
    if (path.isEmpty()) {
        return;
    }
    const QFileInfo info(path);
    if (!info.isDir()) {
        return;
    }
    if (OpenInFileBrowser) {
        OpenInFileBrowser(QUrl::fromLocalFile(info.absoluteFilePath()));
    }
}

void OptionsDialog::Command6_Click(int i) {
    // Every kind of picture first, so that any picture is listed at once.
    static const QString filter = Filter({{u"画像ファイル", u"*.bmp;*.gif;*.jpg;*.jpeg;*.png"},
                                          {u"ビットマップ(*.bmp)", u"*.bmp"},
                                          {u"GIF画像(*.gif)", u"*.gif"},
                                          {u"JPEG画像(*.jpg)", u"*.jpg"},
                                          {u"PNG画像(*.png)", u"*.png"}});
    const QString path =
        ResourceDialogs::AskFileName(this, 0, filter, QString(), QStringLiteral("パネル画像の選択"));
    if (!path.isEmpty()) {
        txtSelectPanel[size_t(i)]->setText(path);
    }
}

void OptionsDialog::Command8_Click(int i) {
    GetBtnColor(*Command8[size_t(i)]);
    ShowPreviewColors();
}

void OptionsDialog::ShowPreviewColors() {
    if (!m_built) {
        m_previewColors = {m_options.DigitBackColor, m_options.DigitBaseForeColor,
                           m_options.DigitForeColor};
        return;
    }
    Q_Degit1->setBackColor(Command8[0]->FaceColor());
    Q_Degit1->setBaseForeColor(Command8[1]->FaceColor());
    Q_Degit1->setDigitForeColor(Command8[2]->FaceColor());
}

void OptionsDialog::onBrowseSoundClicked(int i) {
    static const QString filter =
        Filter({{u"Waveサウンド(*.wav)", u"*.wav"}, {u"MIDIサウンド(*.mid)", u"*.mid"}});
    const QString path =
        ResourceDialogs::AskFileName(this, 0, filter, QString(), QStringLiteral("サウンドの選択"));
    if (!path.isEmpty()) {
        txtSelectSound[size_t(i)]->setText(path);
    }
}

void OptionsDialog::Command7_Click() {
    // The picker starts from an empty record, not from the date shown.
    ResourceDialogs::SystemTimeRecord date{};
    if (ResourceDialogs::AskDate(this, date) == 0) {
        return;
    }
    Label10->setText(QStringLiteral("%1/%2/%3")
                         .arg(date.Year)
                         .arg(date.Month, 2, 10, QLatin1Char('0'))
                         .arg(date.Day, 2, 10, QLatin1Char('0')));
    m_options.TicketFixedDate = Label10->text();
}

void OptionsDialog::onOkClicked() {
    ApplyToPanel();
    hide();
}

void OptionsDialog::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // The panel and the console wait, disabled, for this dialog: minimised
    // away (a window manager may offer it a button for that), it would leave
    // nothing to answer. A minimise while it is shown is undone.
    if (e->type() == QEvent::WindowStateChange && isVisible() && isMinimized()) {
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && isMinimized()) {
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
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}
