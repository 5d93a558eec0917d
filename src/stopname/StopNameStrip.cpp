#include "stopname/StopNameStrip.h"

#include "platform/Bgr.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "stopname/GlyphText.h"
#include "stopname/LanguageGlyphs.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

using platform::Px;
using platform::PictureBox;

class StopNameStrip::Frame final : public platform::PictureBox {
public:
    Frame(StopNameStrip& owner, uint32_t backColor)
        : PictureBox(&owner, backColor), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        m_owner.paintFrame(p, e->rect());
    }

private:
    StopNameStrip& m_owner;
};

StopNameStrip::StopNameStrip(QWidget* parent)
    : QWidget(parent), m_bufferFace(stopname::GothicFace()),
      m_timer(stopname::MakeScrollTimer(*this)) {
    resize(platform::TwipsSize(6480, 840));

    constexpr uint32_t designBack = 0x404040;
    Viewport = new Frame(*this, designBack);
    Viewport->setObjectName(QStringLiteral("viewport"));
    Viewport->move(0, 0);
    // The frame and the strip are made at the screen's device pixels, so
    // that the dots stay solid squares and a frame is a plain copy.
    Viewport->setDeviceScaled(true);
    Viewport->resizeSurface(Px(6480), Px(870));

    // One pixel above the frame's top.
    Band = new platform::PictureBox(Viewport, designBack);
    Band->setObjectName(QStringLiteral("band"));
    Band->move(0, -Px(15));
    Band->setDeviceScaled(true);
    Band->resizeSurface(Px(6480), Px(840));
    Band->hide();

    // Outside the visible area: only its image is of use.
    GlyphScratch = new platform::PictureBox(this, 0xFFFFFF);
    GlyphScratch->setObjectName(QStringLiteral("glyphScratch"));
    GlyphScratch->move(platform::TwipsPoint(6645, 180));
    GlyphScratch->resizeSurface(Px(270), Px(270));

    Viewport->setBackColor(Band->BackColor());

    m_timer->frame = [this] { showFrame(); };
}

StopNameStrip::~StopNameStrip() {
    endScroll();
}

void StopNameStrip::SetStopName(QString& name) {
    const bool replaces = !name.isEmpty();
    if (replaces) {
        // The newest name ends a scroll at once, whatever it was showing.
        endScroll();
    }

    m_text = name;
    Band->Cls();
    Viewport->setBackColor(BackColor());
    drawUnlitDots(*Viewport);
    drawUnlitDots(*Band);
    if (!replaces) {
        // A running scroll carries the blank strip on.
        return;
    }

    const QStringList units = stopname::GlyphUnits(name);
    const int u = int(units.size());
    const bool prefix = m_prefixMode != 0;
    const int cells = prefix ? u + 2 : u;
    const stopname::StripLayout layout = stopname::LayoutFor(u, prefix);

    // A name that will scroll waits hidden beyond the right edge.
    setStripLeft(u < 9 ? 0 : Viewport->width());
    Band->resizeSurface(layout.width, Band->height());
    drawUnlitDots(*Band);

    if (prefix) {
        DrawPrefix();
    }
    for (int k = 0; k < u; ++k) {
        int32_t x = layout.start + layout.pitch * k;
        int32_t y = 0;
        QString unit = units[k];
        DrawDot54(x, y, unit);
    }

    startShowing(cells >= 9);
}

void StopNameStrip::startShowing(bool scrolls) {
    m_stopScroll = true;
    if (scrolls) {
        m_stopScroll = false;
        startScroll();
    } else if (m_cycling) {
        m_holding = true;
        m_holdUntil = m_timer->nowMs() + PassHoldMs;
        m_timer->requestFrame(m_holdUntil);
    }
}

void StopNameStrip::SetStopNameIn(const QString& language, const QString& name,
                                  const QString& prefix) {
    if (language == u"ja" || name.isEmpty()) {
        SetStopName(name);
        return;
    }
    // The newest name ends a scroll at once, whatever it was showing.
    endScroll();
    m_text = name;
    Band->Cls();
    Viewport->setBackColor(BackColor());
    drawUnlitDots(*Viewport);

    const QImage head = prefix.isEmpty() ? QImage() : stopname::LanguageDots(prefix, language,
                                                                             m_prefixBold);
    const QImage body = stopname::LanguageDots(name, language, m_fontBold);
    const int headDots = head.isNull() ? 0 : head.width() + stopname::PrefixGapDots;
    const int dots = headDots + body.width();
    const int cells = (dots + stopname::CellDots - 1) / stopname::CellDots;
    const bool scrolls = cells >= 9;
    constexpr int windowDots = 8 * stopname::CellDots;
    // A name that fits stands centred; a longer one waits beyond the right edge.
    const int start = scrolls ? 0 : (windowDots - dots) / 2;
    setStripLeft(scrolls ? Viewport->width() : 0);
    Band->resizeSurface(scrolls ? cells * stopname::CellWidth : windowDots * 3, Band->height());
    drawUnlitDots(*Band);
    if (!head.isNull()) {
        sampleDots(head, head.width(), stopname::CellDots, 3 * start, 0, m_prefixColor);
    }
    sampleDots(body, body.width(), stopname::CellDots, 3 * (start + headDots), 0, m_foreColor);
    startShowing(scrolls);
}

void StopNameStrip::setCycling(bool on) {
    m_cycling = on;
    if (!on) {
        m_holding = false;
    }
}

bool StopNameStrip::endPassIfDone() {
    if (!m_cycling || !m_scrolling || m_scroll.wraps == 0) {
        return false;
    }
    endScroll();
    emit PassEnded();
    return true;
}

void StopNameStrip::Refresh() {
    Viewport->repaint();
}

void StopNameStrip::DrawDot54(int32_t& x, int32_t& y, QString& text) {
    GlyphScratch->Cls();
    if (text.isEmpty()) {
        return;
    }
    text = stopname::SubstituteGlyph(text);
    m_bufferFace = stopname::NameFace(m_fontMode, text);
    m_bufferBold = m_fontBold;
    printToBuffer(text);
    sampleBuffer(x, y, m_foreColor);
}

void StopNameStrip::DrawPrefix() {
    GlyphScratch->Cls();
    m_bufferPoints = 14;
    m_bufferTop = 0;
    m_bufferBold = m_prefixBold;
    if (m_prefixFontMode == 0 || m_prefixFontMode == 1) {
        m_bufferFace = stopname::GothicFace();
    } else if (m_prefixFontMode == 2 || m_prefixFontMode == 3) {
        m_bufferFace = stopname::MinchoFace();
    }
    printToBuffer(QStringLiteral("次"));
    sampleBuffer(0, 0, m_prefixColor);

    GlyphScratch->Cls();
    if (m_prefixMode == 1) {
        // The small "は" sits four dots lower than "次".
        m_bufferPoints = 12;
        m_bufferTop = 4;
    } else {
        m_bufferPoints = 14;
        m_bufferTop = 0;
    }
    if (m_prefixFontMode == 0 || m_prefixFontMode == 3) {
        m_bufferFace = stopname::GothicFace();
    } else if (m_prefixFontMode == 1 || m_prefixFontMode == 2) {
        m_bufferFace = stopname::MinchoFace();
    }
    m_bufferBold = m_prefixBold;
    printToBuffer(QStringLiteral("は"));
    sampleBuffer(stopname::CellWidth, 0, m_prefixColor);

    m_bufferPoints = 14;
    m_bufferTop = 0;
    m_bufferBold = false;
}

void StopNameStrip::printToBuffer(const QString& text) {
    QFont font = platform::PointFont(m_bufferFace, m_bufferPoints, m_bufferBold);
    // Only pure black pixels light a dot; smoothing would thin the strokes.
    font.setStyleStrategy(QFont::NoAntialias);
    // The toolkit turns hinting off on a scaled desktop, which moves strokes
    // by a dot; a board has one font, whatever the scale.
    font.setHintingPreference(QFont::PreferFullHinting);
    QPainter p(&GlyphScratch->Image());
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(0, m_bufferTop + QFontMetrics(font).ascent()), text);
}

void StopNameStrip::sampleBuffer(int x, int y, uint32_t vbColor) {
    // The grid is 19 x 19 buffer pixels; the last row and column lie outside
    // the 18-pixel buffer and stay dark.
    sampleDots(GlyphScratch->Image(), 19, 19, x, y, vbColor);
}

void StopNameStrip::sampleDots(const QImage& buffer, int columns, int rows, int x, int y,
                               uint32_t vbColor) {
    QImage& strip = Band->Image();
    const QRgb dot = platform::FromBgr(vbColor).rgb();
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            if (!buffer.valid(i, j) || (buffer.pixel(i, j) & 0xFFFFFF) != 0) {
                continue;
            }
            drawDot(strip, x + 3 * i, y + 3 * j, dot);
        }
    }
    Viewport->update();
}

void StopNameStrip::drawDot(QImage& image, int left, int top, QRgb color) const {
    // A dot is 2 x 2 window pixels: its edges fall on whole device pixels.
    const double ratio = image.devicePixelRatio();
    const auto device = [ratio](int v) { return int(std::lround(v * ratio)); };
    const int x0 = std::max(0, device(left));
    const int x1 = std::min(image.width(), device(left + 2));
    const int y0 = std::max(0, device(top));
    const int y1 = std::min(image.height(), device(top + 2));
    // A round dot covers the pixels of its square by how much of each lies
    // inside the circle, blended over what is there.
    const double cx = (left + 1) * ratio;
    const double cy = (top + 1) * ratio;
    const double r = ratio;
    for (int py = y0; py < y1; ++py) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
        for (int px = x0; px < x1; ++px) {
            if (!m_roundDots) {
                line[px] = color;
                continue;
            }
            const double d = std::hypot(px + 0.5 - cx, py + 0.5 - cy);
            const double a = std::clamp(r + 0.5 - d, 0.0, 1.0);
            const QRgb under = line[px];
            const auto mix = [a](int top_, int below) { return int(std::lround(top_ * a + below * (1 - a))); };
            line[px] = qRgb(mix(qRed(color), qRed(under)), mix(qGreen(color), qGreen(under)),
                            mix(qBlue(color), qBlue(under)));
        }
    }
}

void StopNameStrip::drawUnlitDots(platform::PictureBox& box) const {
    if (!m_roundDots) {
        return;
    }
    QImage& image = box.Image();
    // An unlit dot: the strip's colour a little lighter, as a dark lamp shows.
    const QColor back = platform::FromBgr(BackColor());
    const QRgb unlit = qRgb(std::min(255, back.red() + 38), std::min(255, back.green() + 34),
                            std::min(255, back.blue() + 30));
    const int w = box.width();
    const int h = box.height();
    for (int top = 0; top + 2 <= h; top += 3) {
        for (int left = 0; left + 2 <= w; left += 3) {
            drawDot(image, left, top, unlit);
        }
    }
    box.update();
}

void StopNameStrip::setRoundDots(bool round) {
    if (round == m_roundDots) {
        return;
    }
    m_roundDots = round;
    QString name = m_text;
    SetStopName(name);
}

void StopNameStrip::startScroll() {
    Viewport->update();
    if (m_speed == 0) {
        setSpeed(1);
    }
    m_scrolling = true;
    m_steps = 1;
    const long long now = m_timer->nowMs();
    // A pass starts at once.
    m_scroll = {double(Viewport->width()), 0, now};
    moveOn(m_scroll);
    setStripLeft(m_scroll.left);
    m_nextFrameAt = double(now);
    scheduleFrame();
}

// The part of a step after the previous one's pause: the whole quotient, and
// either the wait of 1 ms or, once the whole strip has left the window to the
// left, the pause with the strip beyond the right edge.
void StopNameStrip::moveOn(ScrollState& s) const {
    s.position -= m_speed / 200;
    s.left = s.position;
    if (s.left <= -Band->width()) {
        s.left = Viewport->width();
        s.position = Viewport->width();
        ++s.wraps;
        s.nextStepAt += std::max(0, m_scrollStartWait);
    } else {
        s.nextStepAt += 1;
    }
}

// Every step after the first also takes the exact quotient.
void StopNameStrip::step(ScrollState& s) const {
    s.position -= m_speed / 200.0;
    moveOn(s);
}

// Runs every step due by now and puts the strip there; true when that moved
// it by a pixel.
bool StopNameStrip::catchUp() {
    const long long now = m_timer->nowMs();
    // Time the thread spent blocked elsewhere is not made up at once: the
    // strip would jump.
    constexpr int maxBacklogMs = 100;
    m_scroll.nextStepAt = std::max(m_scroll.nextStepAt, now - maxBacklogMs);
    while (m_scroll.nextStepAt <= now) {
        step(m_scroll);
        ++m_steps;
    }
    const int x = Band->x();
    setStripLeft(m_scroll.left);
    return Band->x() != x;
}

void StopNameStrip::UpdateScroll() {
    if (!m_scrolling) {
        return;
    }
    if (catchUp()) {
        Viewport->update();
    }
    if (endPassIfDone()) {
        return;
    }
    scheduleFrame();
}

void StopNameStrip::paintFrame(QPainter& p, const QRect& area) {
    // A paint shows the strip where it is due at the moment of painting,
    // whatever asked for it.
    if (m_scrolling) {
        catchUp();
    }
    const QRect strip = Band->geometry();
    const QRect shown = area & strip;
    // Both images are opaque: the strip covers the background where it stands.
    platform::DrawImageArea(p, area, Viewport->Image(), area);
    if (!shown.isEmpty()) {
        platform::DrawImageArea(p, shown, Band->Image(), shown.translated(-strip.topLeft()));
    }
    emit StripPainted(strip.x());
}

double StopNameStrip::framePeriod() const {
    return std::clamp(m_timer->framePeriodMs(), 1.0, 1000.0);
}

void StopNameStrip::showFrame() {
    if (!m_scrolling) {
        if (m_holding && m_timer->nowMs() >= m_holdUntil) {
            m_holding = false;
            emit PassEnded();
        } else if (m_holding) {
            m_timer->requestFrame(m_holdUntil);
        }
        return;
    }
    const long long now = m_timer->nowMs();
    const double period = framePeriod();
    // Frames keep a refresh apart; one that comes more than half a refresh
    // after its time starts the count again from now.
    if (double(now) - m_nextFrameAt > period / 2) {
        m_nextFrameAt = double(now);
    }
    m_nextFrameAt += period;
    if (catchUp()) {
        // Painted and flushed at once: nothing is posted that would wake the
        // event loop a second time, and the paint takes the position due at
        // its own moment.
        Viewport->repaint();
        m_timer->framePainted();
    }
    if (endPassIfDone()) {
        return;
    }
    scheduleFrame();
}

long long StopNameStrip::nextChangeAt() const {
    constexpr int lookaheadSteps = 1000;
    ScrollState ahead = m_scroll;
    const long x = std::lround(ahead.left);
    long long changeAt = ahead.nextStepAt;
    for (int k = 0; k < lookaheadSteps; ++k) {
        changeAt = ahead.nextStepAt;
        step(ahead);
        if (std::lround(ahead.left) != x) {
            break;
        }
    }
    return changeAt;
}

void StopNameStrip::scheduleFrame() {
    // A frame is wanted when the strip's pixel position next changes, and
    // not before the refresh after the last one (less the millisecond the
    // clock may lag behind the screen).
    const double target = std::max(double(nextChangeAt()), m_nextFrameAt - 1.0);
    m_timer->requestFrame(static_cast<long long>(std::ceil(target)));
}

void StopNameStrip::endScroll() {
    m_timer->cancelFrame();
    m_scrolling = false;
    m_holding = false;
}

void StopNameStrip::setStripLeft(double left) {
    m_stripLeft = left;
    const int x = int(std::lround(left));
    if (x != Band->x()) {
        Band->move(x, Band->y());
    }
}

void StopNameStrip::setBackColor(uint32_t vbColor) {
    Band->setBackColor(vbColor);
    Viewport->setBackColor(vbColor);
    emit PropertyChanged(QStringLiteral("BackColor"));
}

void StopNameStrip::setForeColor(uint32_t vbColor) {
    m_foreColor = vbColor;
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

void StopNameStrip::setSpeed(int16_t speed) {
    // Steps already due keep the old speed.
    UpdateScroll();
    m_speed = speed;
    if (m_scrolling) {
        scheduleFrame();
    }
    emit PropertyChanged(QStringLiteral("Speed"));
}

void StopNameStrip::setScrollStartWait(int32_t ms) {
    // A pause already begun keeps its length.
    UpdateScroll();
    m_scrollStartWait = ms;
    if (m_scrolling) {
        scheduleFrame();
    }
    emit PropertyChanged(QStringLiteral("ScrollStartWait"));
}

void StopNameStrip::setMode(int16_t mode) {
    m_mode = mode;
    emit PropertyChanged(QStringLiteral("Mode"));
}

void StopNameStrip::setAppearance(int16_t appearance) {
    // The frame has no border, so the look changes nothing visible.
    m_appearance = appearance;
    emit PropertyChanged(QStringLiteral("Appearance"));
}

void StopNameStrip::setFontMode(int16_t mode) {
    m_fontMode = mode;
    emit PropertyChanged(QStringLiteral("FontMode"));
}

void StopNameStrip::setFontBold(bool bold) {
    m_fontBold = bold;
    m_bufferBold = bold;
    emit PropertyChanged(QStringLiteral("FontBold"));
}

void StopNameStrip::setPrefixMode(int16_t mode) {
    m_prefixMode = (mode < 0 || mode > 2) ? int16_t(0) : mode;
    emit PropertyChanged(QStringLiteral("PrefixMode"));
}

void StopNameStrip::setPrefixColor(uint32_t vbColor) {
    m_prefixColor = vbColor;
    emit PropertyChanged(QStringLiteral("PrefixColor"));
}

void StopNameStrip::setPrefixFontMode(int16_t mode) {
    m_prefixFontMode = mode;
    emit PropertyChanged(QStringLiteral("PrefixFontMode"));
}

void StopNameStrip::setPrefixBold(bool bold) {
    m_prefixBold = bold;
    emit PropertyChanged(QStringLiteral("PrefixBold"));
}
