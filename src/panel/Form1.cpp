/*
 * Builds the panel window and passes values, formats and colours on to its controls: the fare
 * digits with their labels, the stop-name strip and a two-part clock. Fares count from 1 to 24;
 * element 0 of the digit and label arrays exists but stays hidden. A digit's format setters do not
 * draw, so a new format shows once a value is set or something else redraws the digit. The
 * background picture is made late: pending flags stand for the built-in picture until one is read,
 * at the latest when painting. A close request is passed on by signal instead of being carried out
 * here.
 */
#include "panel/Form1.h"

#include "panel/BuiltInPanel.h"
#include "panel/PanelLayout.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "platform/VbColor.h"
#include "platform/WindowPlace.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>

using platform::TwipsRect;

using namespace PanelLayout;

namespace {

// The colour becomes visible only because the constructor turns on autoFillBackground for these
// frames; a plain QWidget child would otherwise not paint its Window colour.
void SetFrameBack(QWidget* frame, uint32_t vbColor) {
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, platform::FromVbColor(vbColor));
    frame->setPalette(pal);
}

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form1"));
    setGeometry(TwipsRect(105, 105, 8145, 4230));
    setFixedSize(size());
    // Qt no longer clears the background before painting, so paintEvent has to cover every pixel
    // of the window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_chimeiCtl = new ChimeiCtl_DX(this);
    m_chimeiCtl->setGeometry(TwipsRect(StripLeft, StripTop, StripWidth, StripHeight));
    m_chimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));

    for (int i = 0; i < 2; ++i) {
        DegitProperties clock;
        clock.Keta = 2;
        m_timeDegit[i] = new Q_Degit(clock, this);
        m_timeDegit[i]->setGeometry(TwipsRect(i == 0 ? 5445 : 5850, 30, 390, 300));
        m_timeDegit[i]->setObjectName(QStringLiteral("TimeDegit(%1)").arg(i));
        // The clock stays hidden until SetClockShown, and the timer does not run until ResumeClock
        // starts it.
        m_timeDegit[i]->hide();
    }
    m_timer1.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

    for (int k = 0; k < 25; ++k) {
        DegitProperties fare;
        // Three positions of size class 2 are 3 x 285 = 855 by 435 twips, which is exactly
        // DigitWidth by DigitHeight.
        fare.Keta = 3;
        fare.DegitSize = 2;
        fare.DegitStyle = 1;
        if (k > 0) {
            // The frame is created before its digit, because later siblings are stacked on top;
            // the other way round it would cover the digit once shown.
            auto* back = new QWidget(this);
            back->setAutoFillBackground(true);
            SetFrameBack(back, fare.BackColor);
            back->hide();
            m_fareFrame[size_t(k)] = back;
        }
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
            // Digit k maps to row and column counted from 0: k = 10 gives row 9 / 8 = 1 and column
            // 9 % 8 = 1, so it stands at 1461, 2580 and its label at 1500, 2310.
            const int row = (k - 1) / 8;
            const int col = (k - 1) % 8;
            d->setGeometry(TwipsRect(DigitLeft[col], DigitTop[row], DigitWidth, DigitHeight));
            m_fareFrame[size_t(k)]->setGeometry(d->geometry());
            l->setGeometry(TwipsRect(LabelLeft[row][col], LabelTop[row], LabelWidth, LabelHeight));
        }
        d->setObjectName(QStringLiteral("Degit(%1)").arg(k));
        l->setObjectName(QStringLiteral("lblSeiriNum(%1)").arg(k));
        m_degit[size_t(k)] = d;
        m_lblSeiriNum[size_t(k)] = l;
        // The index is captured by value, since k changes with the loop and is gone when the
        // signal arrives.
        connect(d, &Q_Degit::DblClick, this, [this, k] { Degit_DblClick(k); });
    }
    setWindowIcon(BuiltInPanelIcon());
}

// An index outside 0 to 24 throws std::out_of_range; a negative one turns into a huge size_t and
// is caught the same way.
Q_Degit& Form1::degit(int k) const {
    return *m_degit.at(size_t(k));
}

QVariant Form1::DegitValue(int k) const {
    return degit(k).Value();
}

void Form1::SetDegitValue(int k, const QVariant& value) {
    degit(k).setValue(value);
}

void Form1::ResetDegit(int k, bool lit) {
    degit(k).ResetDegit(lit);
}

DigitFormat Form1::DegitFormat(int k) const {
    const Q_Degit& d = degit(k);
    return {d.Shift(), d.ZeroMode(), d.FillZero()};
}

// The digit limits shift and fill count by its current number of positions, so that number has to
// be set first. Nothing is redrawn here; follow with SetDegitValue to show the new format.
void Form1::SetDegitFormat(int k, const DigitFormat& format) {
    Q_Degit& d = degit(k);
    d.setZeroMode(format.ZeroMode);
    d.setShift(format.Shift);
    d.setFillZero(format.FillZero);
}

void Form1::SetDegitColors(uint32_t back, uint32_t unlit, uint32_t lit) {
    for (int k = 1; k <= 24; ++k) {
        Q_Degit& d = degit(k);
        d.setBackColor(back);
        d.setBaseForeColor(unlit);
        d.setDegitForeColor(lit);
        // The frame takes the digit's back colour so that the margin around a four-position digit
        // does not stand out.
        SetFrameBack(m_fareFrame[size_t(k)], back);
    }
}

void Form1::SetFareDigits(int positions) {
    // Any count other than 4 is taken as 3.
    positions = positions == 4 ? 4 : 3;
    if (positions == m_fareDigits) {
        return;
    }
    m_fareDigits = positions;
    const bool four = positions == 4;
    for (int k = 1; k <= 24; ++k) {
        Q_Degit& d = degit(k);
        QWidget* back = m_fareFrame[size_t(k)];
        // Size class 0 makes four positions narrower than the frame's three.
        d.setDegitSize(four ? 0 : 2);
        // Four cells of size class 0 take 4 x 195 = 780 twips and fit the 855 of the frame, where
        // four of class 2 would need 1140. Both setters resize the digit, so its place can be
        // worked out only after them.
        d.setKeta(int16_t(positions));
        const QRect frame = back->geometry();
        // Centring uses the frame, which never moves, and not the digit's last position, so
        // repeated switching does not make the digit drift.
        d.move(frame.topLeft() +
               QPoint((frame.width() - d.width()) / 2, (frame.height() - d.height()) / 2));
        // With three positions the digit fills the whole frame, so the frame is needed only for
        // four.
        back->setVisible(four);
    }
}

void Form1::SetClockColors(uint32_t back, uint32_t unlit, uint32_t lit) {
    for (Q_Degit* d : m_timeDegit) {
        d->setBackColor(back);
        d->setBaseForeColor(unlit);
        d->setDegitForeColor(lit);
    }
}

void Form1::ClearClock() {
    // The timer is stopped first, as its next tick would write the time back.
    m_timer1.stop();
    for (Q_Degit* d : m_timeDegit) {
        d->setValue(QString());
    }
}

void Form1::ResumeClock() {
    // isHidden asks whether the digit itself was hidden, not whether it is on screen, so the clock
    // can also be started before the panel window is shown. The first tick comes one interval
    // later.
    if (!m_timeDegit[0]->isHidden()) {
        m_timer1.start();
    }
}

void Form1::SetClockShown(bool shown) {
    for (Q_Degit* d : m_timeDegit) {
        d->setHidden(!shown);
    }
}

void Form1::ShowStopName(const QString& name, int16_t prefixMode) {
    ShowStopName(name, prefixMode, prefixMode);
}

void Form1::ShowStopName(const QString& name, int16_t prefixMode, int16_t keptMode) {
    // The mode must be set before the name, because drawing the name reads it.
    m_chimeiCtl->setTsugiwaMode(prefixMode);
    m_chimeiCtl->SetChimei(name);
    // Drawing reads the mode; only the names after this one see keptMode.
    if (keptMode != prefixMode) {
        m_chimeiCtl->setTsugiwaMode(keptMode);
    }
}

void Form1::SetStopNameStyle(const StopNameStyleSetting& style) {
    m_chimeiCtl->setBackColor(style.BackColor);
    m_chimeiCtl->setForeColor(style.ForeColor);
    m_chimeiCtl->setTsugiwaMode(style.TsugiwaMode);
    m_chimeiCtl->setTsugiwaColor(style.TsugiwaColor);
    m_chimeiCtl->setTsugiwaBold(style.TsugiwaBold != 0);
    m_chimeiCtl->setTsugiwaFontMode(style.TsugiwaFontMode);
}

void Form1::SetStopNameFont(int16_t fontMode, bool bold) {
    m_chimeiCtl->setFontMode(fontMode);
    m_chimeiCtl->setFontBold(bold);
}

void Form1::SetStopNameScroll(int16_t speed, int32_t startWaitMs) {
    m_chimeiCtl->setSpeed(speed);
    m_chimeiCtl->setScrollStartWait(startWaitMs);
}

void Form1::SetSeiriNumVisible(bool visible) {
    // Starts at 1 so that label 0 is never switched on.
    for (int k = 1; k <= 24; ++k) {
        m_lblSeiriNum[size_t(k)]->setVisible(visible);
    }
}

void Form1::SetSeiriNumColor(uint32_t color) {
    // Applying the options sets the colour the backlight switch sets again;
    // the labels are touched only when it changes.
    if (color == m_seiriNumColor) {
        return;
    }
    m_seiriNumColor = color;
    for (int k = 1; k <= 24; ++k) {
        m_lblSeiriNum[size_t(k)]->setForeColor(color);
    }
}

QString Form1::SeiriNumText(int k) const {
    return m_lblSeiriNum.at(size_t(k))->text();
}

// Replaces every pending mark by the built-in picture in one go, so the picture is fetched once
// and later calls return early. It is const because reading a picture triggers it.
void Form1::takeBuiltInPicture() const {
    const bool holderPending =
        std::find(m_imgResPending.begin(), m_imgResPending.end(), true) != m_imgResPending.end();
    if (!m_picturePending && !holderPending) {
        return;
    }
    const QPixmap builtIn = BuiltInPanelPicture();
    for (size_t i = 0; i < m_imgRes.size(); ++i) {
        if (m_imgResPending[i]) {
            m_imgRes[i] = builtIn;
            m_imgResPending[i] = false;
        }
    }
    if (m_picturePending) {
        m_picture = builtIn;
        m_picturePending = false;
    }
}

QPixmap Form1::Picture() const {
    takeBuiltInPicture();
    return m_picture;
}

QPixmap Form1::imgRes(int i) const {
    if (m_imgResPending.at(size_t(i))) {
        takeBuiltInPicture();
    }
    return m_imgRes.at(size_t(i));
}

void Form1::setImgRes(int i, const QPixmap& picture) {
    // Clearing the mark matters: left set, the next takeBuiltInPicture would overwrite the picture
    // stored here.
    m_imgRes.at(size_t(i)) = picture;
    m_imgResPending.at(size_t(i)) = false;
}

void Form1::ShowImgRes(int i) {
    if (m_imgResPending.at(size_t(i))) {
        // Only the mark is passed on, and painting fetches the picture. Going through setPicture
        // would clear the mark and leave an empty background.
        m_picture = QPixmap();
        m_picturePending = true;
        update();
        return;
    }
    setPicture(m_imgRes.at(size_t(i)));
}

void Form1::CopyImgRes(int from, int to) {
    // A pending source hands over its mark instead of a picture, so copying does not force the
    // built-in picture to be made.
    if (m_imgResPending.at(size_t(from))) {
        m_imgRes.at(size_t(to)) = QPixmap();
        m_imgResPending.at(size_t(to)) = true;
        return;
    }
    setImgRes(to, m_imgRes.at(size_t(from)));
}

void Form1::GetFormInfo(PanelState& state) const {
    const QPoint at = platform::FrameRect(this).topLeft();
    state.PanelLeft = platform::Tw(at.x());
    state.PanelTop = platform::Tw(at.y());
}

void Form1::SetFormInfo(const PanelState& state) {
    // Applied as stored, also partly off the screen; only a place that would
    // leave the panel mostly out of sight is brought back.
    platform::PlaceOnScreens(this, platform::TwipsPoint(state.PanelLeft, state.PanelTop));
}

void Form1::Degit_DblClick(int n) {
    if (n < 1 || n > 24) {
        return;
    }
    Q_Degit& source = degit(n);
    // Digits without UserSet ignore the double-click, so no dialog opens and the console stays
    // enabled.
    if (!source.UserSet()) {
        return;
    }
    if (m_console) {
        m_console->setEnabled(false);
    }
    if (source.ShowSetDlg() == 1) {
        // ShowSetDlg has already stored the dialog's format in the source digit, so it is read
        // back from there. Any result other than 1 leaves the other digits alone.
        const int16_t zeroMode = source.ZeroMode();
        const int16_t shift = source.Shift();
        const int16_t fillZero = source.FillZero();
        for (int i = 1; i <= 24; ++i) {
            Q_Degit& d = degit(i);
            const QVariant value = d.Value();
            d.setShift(shift);
            d.setFillZero(fillZero);
            d.setZeroMode(zeroMode);
            // Writing the same value back is what redraws the digit, since the three format
            // setters do not.
            d.setValue(value);
        }
    }
    if (m_console) {
        m_console->setEnabled(true);
    }
}

void Form1::Timer1_Timer() {
    const QString now = platform::TimeHhMmSs();
    // The hours are the characters at 0 and 1, the minutes those at 3 and 4. toInt drops a leading
    // zero, so 09 arrives as 9 and the digit's own format decides how it looks.
    m_timeDegit[0]->setValue(now.mid(0, 2).toInt());
    m_timeDegit[1]->setValue(now.mid(3, 2).toInt());
}

void Form1::mousePressEvent(QMouseEvent* e) {
    // Only the window's own surface drags it; the digits, labels and the
    // strip are controls of their own.
    if (e->button() != Qt::LeftButton || childAt(e->pos()) != nullptr) {
        return;
    }
    e->accept();
    emit dragStarted();
    // Where a program may place its windows, the panel follows the mouse
    // itself until the button is let go: handed to a window manager, a press,
    // a motion and a release that come quickly end before it takes the
    // pointer, and the panel stays where it was. Where only the compositor
    // may move windows, the move is handed to it.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (QWindow* w = windowHandle(); w && w->startSystemMove()) {
            return;
        }
    }
    // The distance from window corner to pointer stays fixed during the drag. With the window at
    // 100, 80 and a press at 130, 100 it is 30, 20; a pointer at 150, 110 then puts the window at
    // 120, 90. This path also serves when startSystemMove fails.
    m_dragOffset = e->globalPosition().toPoint() - pos();
    m_dragging = true;
}

void Form1::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) {
        return;
    }
    e->accept();
    move(e->globalPosition().toPoint() - m_dragOffset);
}

void Form1::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_dragging = false;
    }
}

void Form1::setPicture(const QPixmap& picture) {
    m_picture = picture;
    m_picturePending = false;
    update();
}

void Form1::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A smaller picture leaves the rest in the face colour; a larger one is cut off.
    const QPixmap picture = Picture();
    // A picture with transparency counts as covering nothing, so the face colour is filled in
    // beneath all of it. A null picture has an empty rectangle, which gives a window filled
    // entirely with that colour.
    const QRect covered = picture.hasAlphaChannel()
                              ? QRect()
                              : QRect(QPoint(), picture.deviceIndependentSize().toSize());
    for (const QRect& r : QRegion(rect()) - covered) {
        p.fillRect(r, palette().color(QPalette::Button));
    }
    p.drawPixmap(0, 0, picture);
}

void Form1::closeEvent(QCloseEvent* e) {
    // Ignoring the event keeps the window open; whoever receives the signal decides what follows.
    e->ignore();
    emit closeRequested();
}
