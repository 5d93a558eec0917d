/*
 * Builds the panel window and keeps its controls in step with a display model. An operation such
 * as SetFareValue writes the model, and the model's change signal leads back to a show method,
 * which reads the model again and hands the values to the digits, frames or strip. The clock takes
 * the same way round: a tick stores the time, and showClock draws it and starts or stops the
 * timer. The window's picture, the backlight holders and the dragging state are kept outside the
 * model, with the built-in picture held as pending flags until a paint or a getter needs its
 * pixels. Closing and format requests leave as signals for others to decide.
 */
#include "panel/FareDisplayWindow.h"

#include "panel/BuiltInPanel.h"
#include "panel/ControlNames.h"
#include "panel/PanelLayout.h"
#include "platform/Bgr.h"
#include "platform/Clock.h"
#include "platform/ControlName.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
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

// Sets the palette's Window role, which Qt paints by itself only for a widget with
// autoFillBackground on; the constructor turns that on for each frame.
void SetFrameBack(QWidget* frame, uint32_t vbColor) {
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, platform::FromBgr(vbColor));
    frame->setPalette(pal);
}

} // namespace

// A model made here is a child of the window and is deleted with it; a model passed in stays with
// its owner and must outlive the window's use of it.
FareDisplayWindow::FareDisplayWindow(display::DisplayModel* model, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_model(model ? model : new display::DisplayModel(this)) {
    setObjectName(panel_names::fareDisplayWindow);
    setGeometry(TwipsRect(105, 105, 8145, 4230));
    setFixedSize(size());
    // Qt no longer clears the window before a paint, so paintEvent has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_strip = new StopNameStrip(this);
    m_strip->setGeometry(TwipsRect(StripLeft, StripTop, StripWidth, StripHeight));
    m_strip->setObjectName(panel_names::stopNameStrip);

    for (int i = 0; i < 2; ++i) {
        DigitDisplayProperties clock;
        clock.Positions = 2;
        // The constructor for saved properties neither sizes nor draws the digit, so its rectangle
        // is set here and the first value or colour draws it.
        m_clockDigits[i] = new DigitDisplay(clock, this);
        m_clockDigits[i]->setGeometry(TwipsRect(i == 0 ? 5445 : 5850, 30, 390, 300));
        m_clockDigits[i]->setObjectName(platform::ControlName(panel_names::clockDigit, i));
        m_clockDigits[i]->hide();
    }
    m_clockTimer.setInterval(1000);
    connect(&m_clockTimer, &QTimer::timeout, this, &FareDisplayWindow::onClockTick);

    for (int k = 0; k < 25; ++k) {
        DigitDisplayProperties fare;
        fare.Positions = 3;
        fare.DigitSize = 2;
        fare.DigitStyle = 1;
        // Element 0 gets no frame and its pointer stays null, so loops over the frames start at 1.
        // The frame is created before its digit because later siblings stack above earlier ones:
        // the digit must lie over its backing.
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
            // Digits 1 to 24 fill three rows of eight. Digit 10, for example, gives row 9 / 8 = 1
            // and column 9 % 8 = 1, the second place in the second row.
            const int row = (k - 1) / 8;
            const int col = (k - 1) % 8;
            d->setGeometry(TwipsRect(DigitLeft[col], DigitTop[row], DigitWidth, DigitHeight));
            // The frame keeps the digit's designed rectangle for good; showFareDigits centres the
            // digit in it whenever the number of positions changes.
            m_fareFrame[size_t(k)]->setGeometry(d->geometry());
            l->setGeometry(TwipsRect(LabelLeft[row][col], LabelTop[row], LabelWidth, LabelHeight));
        }
        d->setObjectName(platform::ControlName(panel_names::fareDigit, k));
        l->setObjectName(platform::ControlName(panel_names::ticketLabel, k));
        m_fareDisplays[size_t(k)] = d;
        m_ticketLabels[size_t(k)] = l;
        connect(d, &DigitDisplay::DblClick, this, [this, k] { onFareDigitDoubleClicked(k); });
    }
    setWindowIcon(BuiltInPanelIcon());

    // The controls start as the model stands and follow it from here on.
    m_labelsShown = m_model->labels();
    m_styleShown = m_model->stripStyle();
    // The names' face is the strip's own until one is given.
    m_styleShown.FontMode = m_strip->FontMode();
    m_styleShown.FontBold = m_strip->FontBold();
    display::DisplayModel* m = m_model;
    connect(m, &display::DisplayModel::frameChanged, this, &FareDisplayWindow::showFrame);
    connect(m, &display::DisplayModel::formatChanged, this, &FareDisplayWindow::showFormat);
    connect(m, &display::DisplayModel::digitColorsChanged, this,
            &FareDisplayWindow::showDigitColors);
    connect(m, &display::DisplayModel::clockColorsChanged, this,
            &FareDisplayWindow::showClockColors);
    connect(m, &display::DisplayModel::fareDigitsChanged, this, &FareDisplayWindow::showFareDigits);
    connect(m, &display::DisplayModel::labelsChanged, this, &FareDisplayWindow::showLabels);
    connect(m, &display::DisplayModel::stopNameShown, this, &FareDisplayWindow::showStopName);
    connect(m, &display::DisplayModel::stripPassChanged, this, &FareDisplayWindow::showStopName);
    // This closes the loop for names shown in several languages: the strip reports the end of a
    // pass, the model moves to the next one, and stripPassChanged brings showStopName back to draw
    // it.
    connect(m_strip, &StopNameStrip::PassEnded, m, &display::DisplayModel::nextStripPass);
    connect(m, &display::DisplayModel::keptPrefixModeChanged, this,
            &FareDisplayWindow::showKeptPrefixMode);
    // The order matters: showStripFont compares the model's style with m_styleShown, so the new
    // style is recorded last. Recorded earlier, the two would be equal and a new face or weight
    // would not reach the strip.
    connect(m, &display::DisplayModel::stripStyleChanged, this, [this] {
        showStripStyle();
        showStripFont();
        m_styleShown = m_model->stripStyle();
    });
    connect(m, &display::DisplayModel::scrollChanged, this, &FareDisplayWindow::showScroll);
    connect(m, &display::DisplayModel::clockChanged, this, &FareDisplayWindow::showClock);
}

// Indexes with at(), so a k outside 0 to 24 throws std::out_of_range; a negative k becomes a huge
// size_t and throws as well.
DigitDisplay& FareDisplayWindow::degit(int k) const {
    return *m_fareDisplays.at(size_t(k));
}

QVariant FareDisplayWindow::FareValue(int k) const {
    // What the digit holds: all its positions lit are eights, blank is empty.
    const display::Frame& f = m_model->frame(k);
    switch (f.kind) {
    case display::Frame::Kind::AllLit:
        // Positions are taken as stored, without limits, so a negative count is raised to 0 and
        // gives an empty text. Three positions give "888".
        return QString(std::max<int>(0, degit(k).Positions()), QLatin1Char('8'));
    case display::Frame::Kind::Blank:
        return QString();
    case display::Frame::Kind::Value:
        break;
    }
    return f.value;
}

void FareDisplayWindow::SetFareValue(int k, const QVariant& value) {
    m_model->setFrameValue(k, value);
}

void FareDisplayWindow::ResetDigits(int k, bool lit) {
    m_model->setFrame(k, display::Frame{lit ? display::Frame::Kind::AllLit
                                            : display::Frame::Kind::Blank,
                                        {}});
}

// All lit and blank go through ResetDigits, which disregards the digit's format; a value goes
// through setValue and is shown with zero handling, shift and fill applied.
void FareDisplayWindow::showFrame(int k) {
    const display::Frame& f = m_model->frame(k);
    DigitDisplay& d = degit(k);
    if (f.kind == display::Frame::Kind::Value) {
        d.setValue(f.value);
    } else {
        d.ResetDigits(f.kind == display::Frame::Kind::AllLit);
    }
}

// Hands over the format only. EditFareDigitFormat sets every frame again after changing formats,
// so that the digits draw their contents in the new one.
void FareDisplayWindow::showFormat(int k) {
    const settings::DigitFormat& f = m_model->format(k);
    DigitDisplay& d = degit(k);
    d.setZeroMode(f.ZeroMode);
    d.setShift(f.Shift);
    d.setFillZero(f.FillZero);
}

void FareDisplayWindow::SetFareDigitColors(uint32_t back, uint32_t unlit, uint32_t lit) {
    m_model->setDigitColors({settings::Color::FromBgr(back), settings::Color::FromBgr(unlit),
                             settings::Color::FromBgr(lit)});
}

void FareDisplayWindow::showDigitColors() {
    const display::DigitColors& c = m_model->digitColors();
    for (int k = 1; k <= 24; ++k) {
        DigitDisplay& d = degit(k);
        d.setBackColor(c.back.bgr());
        d.setBaseForeColor(c.unlit.bgr());
        d.setDigitForeColor(c.lit.bgr());
        // The frame is coloured even while hidden, so it already matches when showFareDigits makes
        // it visible.
        SetFrameBack(m_fareFrame[size_t(k)], c.back.bgr());
    }
}

void FareDisplayWindow::SetFareDigits(int positions) {
    m_model->setFareDigits(positions);
}

// Size class and positions are set before the move because the centring reads the digit's
// resulting width and height. A digit 20 pixels narrower than its frame starts 10 pixels in from
// the left. The frame itself does not move, so switching between three and four positions does not
// make the digits drift.
void FareDisplayWindow::showFareDigits() {
    const int positions = m_model->fareDigits();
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
    m_model->setClockColors({settings::Color::FromBgr(back), settings::Color::FromBgr(unlit),
                             settings::Color::FromBgr(lit)});
}

void FareDisplayWindow::showClockColors() {
    const display::DigitColors& c = m_model->clockColors();
    for (DigitDisplay* d : m_clockDigits) {
        d->setBackColor(c.back.bgr());
        d->setBaseForeColor(c.unlit.bgr());
        d->setDigitForeColor(c.lit.bgr());
    }
}

// Leaves `shown` as it is, which is what ResumeClock later goes by.
void FareDisplayWindow::ClearClock() {
    display::ClockFace c = m_model->clock();
    c.running = false;
    // Blanked even when it already was.
    c.hours.reset();
    c.minutes.reset();
    m_model->setClock(c);
    // Called directly so that the blanking does not depend on the model reporting a change.
    showClock();
}

// A clock whose digits are hidden stays stopped. After ClearClock the hours and minutes are still
// empty here, so the digits stay blank until the first tick, one timer interval later.
void FareDisplayWindow::ResumeClock() {
    display::ClockFace c = m_model->clock();
    c.running = c.shown;
    m_model->setClock(c);
}

void FareDisplayWindow::SetClockShown(bool shown) {
    display::ClockFace c = m_model->clock();
    c.shown = shown;
    m_model->setClock(c);
}

void FareDisplayWindow::showClock() {
    const display::ClockFace& c = m_model->clock();
    const std::array<std::optional<int>, 2> values{c.hours, c.minutes};
    for (size_t i = 0; i < m_clockDigits.size(); ++i) {
        DigitDisplay* d = m_clockDigits[i];
        d->setHidden(!c.shown);
        if (values[i]) {
            d->setValue(*values[i]);
        } else if (!d->Value().toString().isEmpty() || d->Value().typeId() != QMetaType::QString) {
            d->setValue(QString());
        }
    }
    // Starting a running QTimer restarts its interval. As this runs at every tick and clock
    // change, an unconditional start would keep pushing the next tick back.
    if (c.running && !m_clockTimer.isActive()) {
        m_clockTimer.start();
    } else if (!c.running) {
        m_clockTimer.stop();
    }
}

void FareDisplayWindow::ShowStopName(const QString& name, int16_t prefixMode) {
    ShowStopName(name, prefixMode, prefixMode);
}

void FareDisplayWindow::ShowStopName(const QString& name, int16_t prefixMode, int16_t keptMode) {
    m_model->showStopName(name, prefixMode, keptMode);
}

// Runs for a new name and again for each pass, so the strip's mode is first put back from keptMode
// to prefixMode. With prefixMode 1 and keptMode 0, the strip gets mode 1, draws the name with its
// prefix, and is then left at 0 for later names.
void FareDisplayWindow::showStopName() {
    const display::Strip& s = m_model->strip();
    const display::StripTurn& turn = m_model->stripTurn();
    // Cycling needs at least two passes; with one language, or none, there is nothing to turn to.
    m_strip->setCycling(turn.passes.size() > 1);
    // Points into the model's own turn, so it must not be kept beyond this call. Without passes,
    // the plain name is shown.
    const display::StripPass* pass =
        turn.passes.isEmpty() ? nullptr : &turn.passes.at(turn.pass);
    m_strip->setPrefixMode(int16_t(s.prefixMode));
    if (!pass) {
        m_strip->SetStopName(s.name);
    } else {
        // The prefix in the pass's language goes with the mode that draws "次は".
        m_strip->SetStopNameIn(pass->language, pass->name,
                               s.prefixMode != 0 ? fare::NextPrefix(pass->language) : QString());
    }
    // Drawing reads the mode; only the names after this one see keptMode.
    if (s.keptMode != s.prefixMode) {
        m_strip->setPrefixMode(int16_t(s.keptMode));
    }
}

void FareDisplayWindow::SetStripLanguages(const QStringList& languages) {
    m_model->setStripLanguages(languages);
}

void FareDisplayWindow::SetStopNames(const fare::StopNameTable& names) {
    m_model->setStopNames(names);
}

// Sets the mode without giving the strip a name, so it counts from the next name drawn.
void FareDisplayWindow::showKeptPrefixMode() {
    m_strip->setPrefixMode(int16_t(m_model->strip().keptMode));
}

// The argument's FontMode and FontBold are ignored in favour of the model's. Its PrefixMode has to
// go in through setKeptPrefixMode, because showStripStyle takes the mode from the strip's keptMode
// and not from the style.
void FareDisplayWindow::SetStopNameStyle(const settings::StopNameStyle& style) {
    // The names' own face and weight are set apart.
    settings::StopNameStyle s = style;
    s.FontMode = m_model->stripStyle().FontMode;
    s.FontBold = m_model->stripStyle().FontBold;
    // The strip takes the style's prefix mode for the names after it.
    m_model->setKeptPrefixMode(style.PrefixMode);
    m_model->setStripStyle(s);
}

void FareDisplayWindow::showStripStyle() {
    const settings::StopNameStyle& s = m_model->stripStyle();
    m_strip->setBackColor(s.BackColor.bgr());
    m_strip->setForeColor(s.ForeColor.bgr());
    m_strip->setPrefixMode(int16_t(m_model->strip().keptMode));
    m_strip->setPrefixColor(s.PrefixColor.bgr());
    m_strip->setPrefixBold(s.PrefixBold);
    m_strip->setPrefixFontMode(int16_t(s.PrefixFontMode));
}

void FareDisplayWindow::SetStopNameFont(int16_t fontMode, bool bold) {
    settings::StopNameStyle s = m_model->stripStyle();
    s.FontMode = fontMode;
    s.FontBold = bold;
    m_model->setStripStyle(s);
}

// A change of colours or prefix alone leaves the font setters uncalled, so the strip keeps its own
// face until the model's differs from the one last recorded.
void FareDisplayWindow::showStripFont() {
    const settings::StopNameStyle& s = m_model->stripStyle();
    if (s.FontMode == m_styleShown.FontMode && s.FontBold == m_styleShown.FontBold) {
        return;
    }
    m_strip->setFontMode(int16_t(s.FontMode));
    m_strip->setFontBold(s.FontBold);
}

void FareDisplayWindow::SetStopNameScroll(int16_t speed, int32_t startWaitMs) {
    m_model->setScroll({speed, startWaitMs});
}

void FareDisplayWindow::showScroll() {
    m_strip->setSpeed(int16_t(m_model->scroll().speed));
    m_strip->setScrollStartWait(m_model->scroll().startWaitMs);
}

void FareDisplayWindow::SetTicketLabelsVisible(bool visible) {
    m_model->setLabelsVisible(visible);
}

void FareDisplayWindow::SetTicketLabelColor(uint32_t color) {
    m_model->setLabelColor(settings::Color::FromBgr(color));
}

QString FareDisplayWindow::TicketLabelText(int k) const {
    return m_ticketLabels.at(size_t(k))->text();
}

// Fills every pending place in one go, and QPixmap copies share their pixels, so several holders
// cost one picture. It is const because getters and painting call it; the members it fills are
// mutable for that reason.
void FareDisplayWindow::takeBuiltInPicture() const {
    const bool holderPending =
        std::find(m_backlightPicturePending.begin(), m_backlightPicturePending.end(), true) != m_backlightPicturePending.end();
    // Returns before asking for the built-in picture, since that call may have to wait until the
    // picture is drawn.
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

// Asks for the built-in picture only if this holder is pending, so reading a holder with its own
// picture does not wait. A holder that is neither pending nor set returns a null pixmap.
QPixmap FareDisplayWindow::BacklightPicture(int i) const {
    if (m_backlightPicturePending.at(size_t(i))) {
        takeBuiltInPicture();
    }
    return m_backlightPictures.at(size_t(i));
}

void FareDisplayWindow::SetBacklightPicture(int i, const QPixmap& picture) {
    m_backlightPictures.at(size_t(i)) = picture;
    // Without this, the next takeBuiltInPicture would overwrite the picture just given.
    m_backlightPicturePending.at(size_t(i)) = false;
}

void FareDisplayWindow::ShowBacklightPicture(int i) {
    if (m_backlightPicturePending.at(size_t(i))) {
        // The window only becomes pending here; the repaint that update() schedules fetches the
        // picture through Picture().
        m_picture = QPixmap();
        m_picturePending = true;
        update();
        return;
    }
    setPicture(m_backlightPictures.at(size_t(i)));
}

void FareDisplayWindow::CopyBacklightPicture(int from, int to) {
    // Passes on the pending state in place of the pixels, dropping whatever the target held, so
    // copying does not wait for the drawing.
    if (m_backlightPicturePending.at(size_t(from))) {
        m_backlightPictures.at(size_t(to)) = QPixmap();
        m_backlightPicturePending.at(size_t(to)) = true;
        return;
    }
    SetBacklightPicture(to, m_backlightPictures.at(size_t(from)));
}

// Converts the stored place from pixels to twips; ApplyPanelState takes the same two numbers back.
settings::PanelState FareDisplayWindow::State() const {
    const QPoint at = platform::StoredPlace(this);
    return {platform::Tw(at.x()), platform::Tw(at.y())};
}

void FareDisplayWindow::ApplyPanelState(const settings::PanelState& state) {
    // Applied as stored, also partly off the screen; only a place that would
    // leave the panel mostly out of sight is brought back.
    platform::PlaceAtStored(this, platform::TwipsPoint(state.PanelLeft, state.PanelTop));
}

void FareDisplayWindow::onFareDigitDoubleClicked(int n) {
    // The range is tested first because degit throws outside its array; it also leaves out digit
    // 0, whose double-click is connected like the others.
    if (n >= 1 && n <= 24 && degit(n).UserSet()) {
        emit fareDigitFormatRequested(n);
    }
}

void FareDisplayWindow::onClockTick() {
    const QString now = platform::TimeHhMmSs();
    display::ClockFace c = m_model->clock();
    // Picks the fields by position: "09:05:30" gives 9 and 5. They are stored as numbers, so a
    // leading zero is up to the clock digit's format.
    c.hours = now.mid(0, 2).toInt();
    c.minutes = now.mid(3, 2).toInt();
    m_model->setClock(c);
    // Written again at every tick, as the digits were.
    showClock();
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
        // If the system refuses the move, control falls through to dragging by hand.
        if (QWindow* w = windowHandle(); w && w->startSystemMove()) {
            return;
        }
    }
    // Remembers where in the window the press fell. With the window at (400, 250) and a press at
    // (500, 300), the offset is (100, 50); a pointer at (510, 305) then moves the window to (410,
    // 255).
    m_dragOffset = e->globalPosition().toPoint() - pos();
    m_dragging = true;
}

void FareDisplayWindow::mouseMoveEvent(QMouseEvent* e) {
    // Set only by a press that began a drag by hand, so moves during a system move, or from a
    // press on a control, do nothing.
    if (!m_dragging) {
        return;
    }
    e->accept();
    move(e->globalPosition().toPoint() - m_dragOffset);
}

void FareDisplayWindow::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing another button during a drag does not end it.
    if (e->button() == Qt::LeftButton) {
        m_dragging = false;
    }
}

void FareDisplayWindow::setPicture(const QPixmap& picture) {
    m_picture = picture;
    // Clears the flag so that the next paint does not replace this picture with the built-in one.
    m_picturePending = false;
    update();
}

void FareDisplayWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A smaller picture leaves the rest in the face colour; a larger one is cut off.
    const QPixmap picture = Picture();
    // The covered area is in device-independent pixels: a 1000 by 500 picture at ratio 2 covers
    // 500 by 250. A picture with an alpha channel counts as covering nothing, so the face colour
    // is filled beneath all of it; a null picture also leaves the whole window filled.
    const QRect covered = picture.hasAlphaChannel()
                              ? QRect()
                              : QRect(QPoint(), picture.deviceIndependentSize().toSize());
    for (const QRect& r : QRegion(rect()) - covered) {
        p.fillRect(r, palette().color(QPalette::Button));
    }
    p.drawPixmap(0, 0, picture);
}

// Ignoring the event keeps the window open; it stays until whoever receives closeRequested acts.
void FareDisplayWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
    emit closeRequested();
}

// The look is held by the strip alone and does not pass through the model, so RoundDots reads it
// back from there.
void FareDisplayWindow::SetRoundDots(bool round) {
    m_strip->setRoundDots(round);
}

bool FareDisplayWindow::RoundDots() const {
    return m_strip->RoundDots();
}
