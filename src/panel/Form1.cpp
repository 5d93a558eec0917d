#include "panel/Form1.h"

#include "panel/BuiltInPanel.h"
#include "panel/PanelLayout.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>

using platform::TwipsRect;

using namespace PanelLayout;

Form1::Form1(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form1"));
    setGeometry(TwipsRect(105, 105, 8145, 4230));
    setFixedSize(size());
    setAttribute(Qt::WA_OpaquePaintEvent);

    imgRes[0] = BuiltInPanelPicture();
    m_picture = imgRes[0];

    ChimeiCtl = new ChimeiCtl_DX(this);
    ChimeiCtl->setGeometry(TwipsRect(StripLeft, StripTop, StripWidth, StripHeight));
    ChimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));

    for (int i = 0; i < 2; ++i) {
        DegitProperties clock;
        clock.Keta = 2;
        TimeDegit[i] = new Q_Degit(clock, this);
        TimeDegit[i]->setGeometry(TwipsRect(i == 0 ? 5445 : 5850, 30, 390, 300));
        TimeDegit[i]->hide();
    }
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

    for (int k = 0; k < 25; ++k) {
        DegitProperties fare;
        fare.Keta = 3;
        fare.DegitSize = 2;
        fare.DegitStyle = 1;
        auto* d = new Q_Degit(fare, this);
        auto* l = new platform::VbLabel(QString(), this);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(false);
        l->setTransparentBack();
        l->setForeColor(0xFFFFFF);
        l->setFont(platform::VbFont(QStringLiteral("Q_NumC2"), 12));
        l->hide();
        if (k == 0) {
            d->setGeometry(TwipsRect(0, 0, DigitWidth, DigitHeight));
            d->hide();
            l->setGeometry(TwipsRect(0, 0, LabelWidth, LabelHeight));
        } else {
            const int row = (k - 1) / 8;
            const int col = (k - 1) % 8;
            d->setGeometry(TwipsRect(DigitLeft[col], DigitTop[row], DigitWidth, DigitHeight));
            l->setGeometry(TwipsRect(LabelLeft[row][col], LabelTop[row], LabelWidth, LabelHeight));
        }
        d->setObjectName(QStringLiteral("Degit%1").arg(k));
        l->setObjectName(QStringLiteral("lblSeiriNum%1").arg(k));
        Degit[k] = d;
        lblSeiriNum[k] = l;
        connect(d, &Q_Degit::DblClick, this, [this, k] { Degit_DblClick(k); });
    }
    setWindowIcon(BuiltInPanelIcon());
}

void Form1::GetFormInfo(PanelState& state) const {
    state.PanelLeft = platform::Tw(x());
    state.PanelTop = platform::Tw(y());
}

void Form1::SetFormInfo(const PanelState& state) {
    // Applied as stored, on or off the screen.
    move(platform::Px(state.PanelLeft), platform::Px(state.PanelTop));
}

void Form1::Degit_DblClick(int n) {
    if (n < 1 || n > 24) {
        return;
    }
    Q_Degit& source = *Degit[size_t(n)];
    if (!source.UserSet()) {
        return;
    }
    if (m_console) {
        m_console->setEnabled(false);
    }
    if (source.ShowSetDlg() == 1) {
        const int16_t zeroMode = source.ZeroMode();
        const int16_t shift = source.Shift();
        const int16_t fillZero = source.FillZero();
        for (int i = 1; i <= 24; ++i) {
            Q_Degit& d = *Degit[size_t(i)];
            const QVariant value = d.Value();
            d.setShift(shift);
            d.setFillZero(fillZero);
            d.setZeroMode(zeroMode);
            d.setValue(value);
        }
    }
    if (m_console) {
        m_console->setEnabled(true);
    }
}

void Form1::Timer1_Timer() {
    const QString now = platform::TimeHhMmSs();
    TimeDegit[0]->setValue(now.mid(0, 2).toInt());
    TimeDegit[1]->setValue(now.mid(3, 2).toInt());
}

void Form1::mousePressEvent(QMouseEvent* e) {
    // Only the window's own surface drags it; the digits, labels and the
    // strip are controls of their own.
    if (e->button() != Qt::LeftButton || childAt(e->pos()) != nullptr) {
        return;
    }
    e->accept();
    emit dragStarted();
    if (QWindow* w = windowHandle()) {
        w->startSystemMove();
    }
}

void Form1::setPicture(const QPixmap& picture) {
    m_picture = picture;
    update();
}

void Form1::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A smaller picture leaves the rest in the face colour; a larger one is cut off.
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.drawPixmap(0, 0, m_picture);
}

void Form1::closeEvent(QCloseEvent* e) {
    e->ignore();
    emit closeRequested();
}
