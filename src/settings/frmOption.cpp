#include "settings/frmOption.h"

#include "platform/Clock.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>

using platform::TwipsRect;

frmOption::frmOption(QWidget* parent) : QDialog(parent) {
    platform::SetControlName(this, QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    // No control box: the OK button is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::TwipsSize(9570, 5610));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setAutoFillBackground(true);

    struct Page {
        int top;
        const char16_t* button;
        const char16_t* caption;
    };
    static const Page pages[6] = {
        {45, u"運賃データと　放送用データ", u"運賃データと放送用データ"},
        {900, u"パネルと整理券番号表示", u"パネルと整理券番号表示"},
        {1740, u"デジタル部品と情報用数字", u"デジタル部品と情報用数字"},
        {2580, u"停名の設定", u"停名の設定"},
        {3420, u"サウンド", u"サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"},
        {4260, u"　　整理券　　　プレビュー", u"整理券プレビュー"},
    };
    m_pages.setExclusive(true);
    for (int i = 0; i < 6; ++i) {
        auto* frame = new platform::VbFrame(QString::fromUtf16(pages[i].caption), this);
        frame->setBackColor(0xC0C0C0);
        frame->setGeometry(TwipsRect(1455, 75, 8000, 5000));
        Frame1[size_t(i)] = frame;
        platform::SetControlName(frame, QStringLiteral("Frame1"), i);

        auto* b = new QPushButton(this);
        b->setCheckable(true);
        b->setGeometry(TwipsRect(90, pages[i].top, 1250, 833));
        // The ideographic spaces in the captions decide where the text wraps.
        auto* text = new platform::VbLabel(QString::fromUtf16(pages[i].button), b);
        text->setAlignment(Qt::AlignCenter);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->setGeometry(b->rect().adjusted(4, 2, -4, -2));
        platform::SetControlName(b, QStringLiteral("Option1"), i);
        m_pages.addButton(b, i);
        Option1[size_t(i)] = b;
    }
    connect(&m_pages, &QButtonGroup::idClicked, this, &frmOption::showPage);
    Option1[0]->setChecked(true);
    showPage(0);

    Command4 = new platform::VbButton(QStringLiteral("OK"), this);
    Command4->setGeometry(TwipsRect(7995, 5145, 1380, 375));
    platform::SetControlName(Command4, QStringLiteral("Command4"));
    connect(Command4, &QPushButton::clicked, this, [this] {
        SetProp();
        hide();
    });

    // The dialog's load: the fixed ticket date starts as today.
    m_options.TicketFixedDate = platform::DateYyyyMmDd();
}

void frmOption::showPage(int i) {
    Frame1[size_t(i)]->raise();
    if (Command4) {
        Command4->raise();
    }
}

void frmOption::GetOptionInfo() {
    // The record is the store while no control edits it yet.
}

void frmOption::SetOptionInfo() {
    // The record is the store while no control edits it yet.
}

void frmOption::closeEvent(QCloseEvent* e) {
    // Only OK closes the dialog.
    e->ignore();
}

void frmOption::keyPressEvent(QKeyEvent* e) {
    // QDialog answers Escape with reject(), which would put the dialog away without SetProp.
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}
