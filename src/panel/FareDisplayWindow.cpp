#include "panel/FareDisplayWindow.h"

#include "panel/BuiltInPanel.h"
#include "panel/PanelLayout.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "platform/Bgr.h"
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

void SetFrameBack(QWidget* frame, uint32_t vbColor) {
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, platform::FromBgr(vbColor));
    frame->setPalette(pal);
}

} // namespace

FareDisplayWindow::FareDisplayWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fareDisplayWindow"));
    setGeometry(TwipsRect(105, 105, 8145, 4230));
    setFixedSize(size());
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_strip = new StopNameStrip(this);
    m_strip->setGeometry(TwipsRect(StripLeft, StripTop, StripWidth, StripHeight));
    m_strip->setObjectName(QStringLiteral("stopNameStrip"));

    for (int i = 0; i < 2; ++i) {
        DigitDisplayProperties clock;
        clock.Positions = 2;
        m_clockDigits[i] = new DigitDisplay(clock, this);
        m_clockDigits[i]->setGeometry(TwipsRect(i == 0 ? 5445 : 5850, 30, 390, 300));
        m_clockDigits[i]->setObjectName(QStringLiteral("clockDigit(%1)").arg(i));
        m_clockDigits[i]->hide();
    }
    m_clockTimer.setInterval(1000);
    connect(&m_clockTimer, &QTimer::timeout, this, &FareDisplayWindow::onClockTick);

    for (int k = 0; k < 25; ++k) {
        DigitDisplayProperties fare;
        fare.Positions = 3;
        fare.DigitSize = 2;
        fare.DigitStyle = 1;
        if (k > 0) {
            auto* back = new QWidget(this);
            back->setAutoFillBackground(true);
            SetFrameBack(back, fare.BackColor);
            back->hide();
            m_fareFrame[size_t(k)] = back;
        }
        auto* d = new DigitDisplay(fare, this);
        auto* l = new platform::FormLabel(QString(), this);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(false);
        l->setTransparentBack();
        l->setForeColor(0xFFFFFF);
        l->setFont(platform::PointFont(QStringLiteral("Q_NumC2"), 12));
        l->hide();
        if (k == 0) {
            d->setGeometry(TwipsRect(0, 0, DigitWidth, DigitHeight));
            d->hide();
            l->setGeometry(TwipsRect(0, 0, LabelWidth, LabelHeight));
        } else {
            const int row = (k - 1) / 8;
            const int col = (k - 1) % 8;
            d->setGeometry(TwipsRect(DigitLeft[col], DigitTop[row], DigitWidth, DigitHeight));
            m_fareFrame[size_t(k)]->setGeometry(d->geometry());
            l->setGeometry(TwipsRect(LabelLeft[row][col], LabelTop[row], LabelWidth, LabelHeight));
        }
        d->setObjectName(QStringLiteral("fareDigit(%1)").arg(k));
        l->setObjectName(QStringLiteral("ticketLabel(%1)").arg(k));
        m_fareDisplays[size_t(k)] = d;
        m_ticketLabels[size_t(k)] = l;
        connect(d, &DigitDisplay::DblClick, this, [this, k] { onFareDigitDoubleClicked(k); });
    }
    setWindowIcon(BuiltInPanelIcon());
}

DigitDisplay& FareDisplayWindow::degit(int k) const {
    return *m_fareDisplays.at(size_t(k));
}

QVariant FareDisplayWindow::FareValue(int k) const {
    return degit(k).Value();
}

void FareDisplayWindow::SetFareValue(int k, const QVariant& value) {
    degit(k).setValue(value);
}

void FareDisplayWindow::ResetDigits(int k, bool lit) {
    degit(k).ResetDigits(lit);
}

DigitFormat FareDisplayWindow::FareDigitFormat(int k) const {
    const DigitDisplay& d = degit(k);
    return {d.Shift(), d.ZeroMode(), d.FillZero()};
}

void FareDisplayWindow::SetFareDigitFormat(int k, const DigitFormat& format) {
    DigitDisplay& d = degit(k);
    d.setZeroMode(format.ZeroMode);
    d.setShift(format.Shift);
    d.setFillZero(format.FillZero);
}

void FareDisplayWindow::SetFareDigitColors(uint32_t back, uint32_t unlit, uint32_t lit) {
    for (int k = 1; k <= 24; ++k) {
        DigitDisplay& d = degit(k);
        d.setBackColor(back);
        d.setBaseForeColor(unlit);
        d.setDigitForeColor(lit);
        SetFrameBack(m_fareFrame[size_t(k)], back);
    }
}

void FareDisplayWindow::SetFareDigits(int positions) {
    positions = positions == 4 ? 4 : 3;
    if (positions == m_fareDigits) {
        return;
    }
    m_fareDigits = positions;
    const bool four = positions == 4;
    for (int k = 1; k <= 24; ++k) {
        DigitDisplay& d = degit(k);
        QWidget* back = m_fareFrame[size_t(k)];
        // Size class 0 makes four positions narrower than the frame's three.
        d.setDigitSize(four ? 0 : 2);
        d.setPositions(int16_t(positions));
        const QRect frame = back->geometry();
        d.move(frame.topLeft() +
               QPoint((frame.width() - d.width()) / 2, (frame.height() - d.height()) / 2));
        back->setVisible(four);
    }
}

void FareDisplayWindow::SetClockColors(uint32_t back, uint32_t unlit, uint32_t lit) {
    for (DigitDisplay* d : m_clockDigits) {
        d->setBackColor(back);
        d->setBaseForeColor(unlit);
        d->setDigitForeColor(lit);
    }
}

void FareDisplayWindow::ClearClock() {
    m_clockTimer.stop();
    for (DigitDisplay* d : m_clockDigits) {
        d->setValue(QString());
    }
}

void FareDisplayWindow::ResumeClock() {
    if (!m_clockDigits[0]->isHidden()) {
        m_clockTimer.start();
    }
}

void FareDisplayWindow::SetClockShown(bool shown) {
    for (DigitDisplay* d : m_clockDigits) {
        d->setHidden(!shown);
    }
}

void FareDisplayWindow::ShowStopName(const QString& name, int16_t prefixMode) {
    ShowStopName(name, prefixMode, prefixMode);
}

void FareDisplayWindow::ShowStopName(const QString& name, int16_t prefixMode, int16_t keptMode) {
    m_strip->setPrefixMode(prefixMode);
    m_strip->SetStopName(name);
    // Drawing reads the mode; only the names after this one see keptMode.
    if (keptMode != prefixMode) {
        m_strip->setPrefixMode(keptMode);
    }
}

void FareDisplayWindow::SetStopNameStyle(const StopNameStyleSetting& style) {
    m_strip->setBackColor(style.BackColor);
    m_strip->setForeColor(style.ForeColor);
    m_strip->setPrefixMode(style.PrefixMode);
    m_strip->setPrefixColor(style.PrefixColor);
    m_strip->setPrefixBold(style.PrefixBold != 0);
    m_strip->setPrefixFontMode(style.PrefixFontMode);
}

void FareDisplayWindow::SetStopNameFont(int16_t fontMode, bool bold) {
    m_strip->setFontMode(fontMode);
    m_strip->setFontBold(bold);
}

void FareDisplayWindow::SetStopNameScroll(int16_t speed, int32_t startWaitMs) {
    m_strip->setSpeed(speed);
    m_strip->setScrollStartWait(startWaitMs);
}

void FareDisplayWindow::SetTicketLabelsVisible(bool visible) {
    for (int k = 1; k <= 24; ++k) {
        m_ticketLabels[size_t(k)]->setVisible(visible);
    }
}

void FareDisplayWindow::SetTicketLabelColor(uint32_t color) {
    // Applying the options sets the colour the backlight switch sets again;
    // the labels are touched only when it changes.
    if (color == m_ticketLabelColor) {
        return;
    }
    m_ticketLabelColor = color;
    for (int k = 1; k <= 24; ++k) {
        m_ticketLabels[size_t(k)]->setForeColor(color);
    }
}

QString FareDisplayWindow::TicketLabelText(int k) const {
    return m_ticketLabels.at(size_t(k))->text();
}

void FareDisplayWindow::takeBuiltInPicture() const {
    const bool holderPending =
        std::find(m_backlightPicturePending.begin(), m_backlightPicturePending.end(), true) != m_backlightPicturePending.end();
    if (!m_picturePending && !holderPending) {
        return;
    }
    const QPixmap builtIn = BuiltInPanelPicture();
    for (size_t i = 0; i < m_backlightPictures.size(); ++i) {
        if (m_backlightPicturePending[i]) {
            m_backlightPictures[i] = builtIn;
            m_backlightPicturePending[i] = false;
        }
    }
    if (m_picturePending) {
        m_picture = builtIn;
        m_picturePending = false;
    }
}

QPixmap FareDisplayWindow::Picture() const {
    takeBuiltInPicture();
    return m_picture;
}

QPixmap FareDisplayWindow::BacklightPicture(int i) const {
    if (m_backlightPicturePending.at(size_t(i))) {
        takeBuiltInPicture();
    }
    return m_backlightPictures.at(size_t(i));
}

void FareDisplayWindow::SetBacklightPicture(int i, const QPixmap& picture) {
    m_backlightPictures.at(size_t(i)) = picture;
    m_backlightPicturePending.at(size_t(i)) = false;
}

void FareDisplayWindow::ShowBacklightPicture(int i) {
    if (m_backlightPicturePending.at(size_t(i))) {
        m_picture = QPixmap();
        m_picturePending = true;
        update();
        return;
    }
    setPicture(m_backlightPictures.at(size_t(i)));
}

void FareDisplayWindow::CopyBacklightPicture(int from, int to) {
    if (m_backlightPicturePending.at(size_t(from))) {
        m_backlightPictures.at(size_t(to)) = QPixmap();
        m_backlightPicturePending.at(size_t(to)) = true;
        return;
    }
    SetBacklightPicture(to, m_backlightPictures.at(size_t(from)));
}

void FareDisplayWindow::GetPanelState(PanelState& state) const {
    const QPoint at = platform::StoredPlace(this);
    state.PanelLeft = platform::Tw(at.x());
    state.PanelTop = platform::Tw(at.y());
}

void FareDisplayWindow::ApplyPanelState(const PanelState& state) {
    // Applied as stored, also partly off the screen; only a place that would
    // leave the panel mostly out of sight is brought back.
    platform::PlaceAtStored(this, platform::TwipsPoint(state.PanelLeft, state.PanelTop));
}

void FareDisplayWindow::onFareDigitDoubleClicked(int n) {
    if (n < 1 || n > 24) {
        return;
    }
    DigitDisplay& source = degit(n);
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
            DigitDisplay& d = degit(i);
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

void FareDisplayWindow::onClockTick() {
    const QString now = platform::TimeHhMmSs();
    m_clockDigits[0]->setValue(now.mid(0, 2).toInt());
    m_clockDigits[1]->setValue(now.mid(3, 2).toInt());
}

void FareDisplayWindow::mousePressEvent(QMouseEvent* e) {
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
    m_dragOffset = e->globalPosition().toPoint() - pos();
    m_dragging = true;
}

void FareDisplayWindow::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) {
        return;
    }
    e->accept();
    move(e->globalPosition().toPoint() - m_dragOffset);
}

void FareDisplayWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_dragging = false;
    }
}

void FareDisplayWindow::setPicture(const QPixmap& picture) {
    m_picture = picture;
    m_picturePending = false;
    update();
}

void FareDisplayWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A smaller picture leaves the rest in the face colour; a larger one is cut off.
    const QPixmap picture = Picture();
    const QRect covered = picture.hasAlphaChannel()
                              ? QRect()
                              : QRect(QPoint(), picture.deviceIndependentSize().toSize());
    for (const QRect& r : QRegion(rect()) - covered) {
        p.fillRect(r, palette().color(QPalette::Button));
    }
    p.drawPixmap(0, 0, picture);
}

void FareDisplayWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
    emit closeRequested();
}
