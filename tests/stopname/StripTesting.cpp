/*
 * Gives the strip's tests a clock moved by hand, and turns drawn dots into grids that can be
 * compared. A strip takes its timer from the installed factory and asks it for frames; advance()
 * walks the milliseconds and calls back the timers that have come due. DotsAt() reads a cell of 18
 * by 18 dots from an image, and ExpectedStrip() paints such cells with the same geometry. The
 * clock must outlive the timers it hands out, since each removes itself from the clock's list when
 * destroyed.
 */
#include "StripTesting.h"

#include "platform/Bgr.h"

#include <algorithm>

namespace strip_testing {

struct VirtualScrollTimers::Timer final : stopname::ScrollTimer {
    explicit Timer(VirtualScrollTimers& c) : clock(c) {}
    ~Timer() override { std::erase(clock.m_timers, this); }
    long long nowMs() const override { return clock.now; }
    void requestFrame(long long atMs) override {
        asked = true;
        // A frame comes one millisecond from now at the earliest, even when the time asked for has
        // passed.
        const long long at = std::max(atMs, clock.now + 1);
        const long long refresh = clock.refreshMs;
        // Rounds up to a multiple of the refresh period: with 16 ms, 17 becomes (17 + 15) / 16 *
        // 16 = 32, while 16 stays 16.
        due = clock.vsync ? (at + refresh - 1) / refresh * refresh : at;
    }
    void cancelFrame() override { asked = false; }
    double framePeriodMs() const override { return clock.refreshMs; }

    VirtualScrollTimers& clock;
    bool asked = false;
    long long due = 0;
};

VirtualScrollTimers::VirtualScrollTimers() {
    stopname::InstallScrollTimerFactory([this](QWidget&) {
        auto t = std::make_unique<Timer>(*this);
        // The list only borrows the timer; the caller of the factory owns it.
        m_timers.push_back(t.get());
        return t;
    });
}

VirtualScrollTimers::~VirtualScrollTimers() {
    stopname::InstallScrollTimerFactory({});
}

void VirtualScrollTimers::advance(long long ms) {
    for (long long t = 0; t < ms; ++t) {
        ++now;
        // Goes by index because a callback may create a timer, and the list may then reallocate.
        for (size_t k = 0; k < m_timers.size(); ++k) {
            Timer* timer = m_timers[k];
            // After block() the due time may lie well behind now; the late frame then comes once,
            // in the next millisecond walked.
            if (timer->asked && timer->due <= now) {
                // Cleared before the callback, so that a new request made inside it is kept.
                timer->asked = false;
                ++frames;
                if (timer->frame) {
                    timer->frame();
                }
                if (onFrame) {
                    onFrame();
                }
            }
        }
    }
}

bool VirtualScrollTimers::idle() const {
    return std::none_of(m_timers.begin(), m_timers.end(), [](const Timer* t) { return t->asked; });
}

int Dots::count() const {
    int n = 0;
    for (const auto& row : lit) {
        n += int(std::count(row.begin(), row.end(), true));
    }
    return n;
}

int Dots::top() const {
    for (int j = 0; j < 18; ++j) {
        for (int i = 0; i < 18; ++i) {
            if (lit[j][i]) {
                return j;
            }
        }
    }
    return -1;
}

int Dots::bottom() const {
    for (int j = 17; j >= 0; --j) {
        for (int i = 0; i < 18; ++i) {
            if (lit[j][i]) {
                return j;
            }
        }
    }
    return -1;
}

// Columns are the outer loop here, so the first lit dot found lies in the leftmost lit column.
int Dots::left() const {
    for (int i = 0; i < 18; ++i) {
        for (int j = 0; j < 18; ++j) {
            if (lit[j][i]) {
                return i;
            }
        }
    }
    return -1;
}

int Dots::right() const {
    for (int i = 17; i >= 0; --i) {
        for (int j = 0; j < 18; ++j) {
            if (lit[j][i]) {
                return i;
            }
        }
    }
    return -1;
}

Dots DotsAt(const QImage& image, int x, int y, uint32_t vbColor) {
    const QRgb c = platform::FromBgr(vbColor).rgb();
    auto on = [&](int px, int py) { return image.valid(px, py) && image.pixel(px, py) == c; };
    Dots d;
    for (int j = 0; j < 18; ++j) {
        for (int i = 0; i < 18; ++i) {
            const int px = x + 3 * i;
            const int py = y + 3 * j;
            // A dot is 2 by 2 pixels on a pitch of 3, and counts as lit only when all four have
            // exactly the colour; pixels outside the image count as unlit.
            d.lit[j][i] = on(px, py) && on(px + 1, py) && on(px, py + 1) && on(px + 1, py + 1);
        }
    }
    return d;
}

QImage ExpectedStrip(int width, int height, uint32_t back, const std::vector<Cell>& cells) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(platform::FromBgr(back));
    for (const Cell& cell : cells) {
        const QRgb c = platform::FromBgr(cell.color).rgb();
        for (int j = 0; j < 18; ++j) {
            for (int i = 0; i < 18; ++i) {
                if (!cell.dots.lit[j][i]) {
                    continue;
                }
                for (int d = 0; d < 4; ++d) {
                    // d runs over the dot's four pixels: d = 3 gives column 1, row 1. A cell may
                    // stand partly outside the image, where its pixels are skipped.
                    const int px = cell.x + 3 * i + d % 2;
                    const int py = 3 * j + d / 2;
                    if (img.valid(px, py)) {
                        img.setPixel(px, py, c);
                    }
                }
            }
        }
    }
    return img;
}

Dots GlyphDots(const QString& unit, int16_t fontMode, bool bold) {
    StopNameStrip scratch;
    scratch.setFontMode(fontMode);
    scratch.setFontBold(bold);
    int32_t x = 0;
    int32_t y = 0;
    QString text = unit;
    scratch.DrawDot54(x, y, text);
    return DotsAt(scratch.Band->Image(), 0, 0, scratch.ForeColor());
}

PrefixDots PrefixGlyphs(int16_t prefixMode, int16_t prefixFontMode, bool bold) {
    StopNameStrip scratch;
    scratch.setPrefixMode(prefixMode);
    scratch.setPrefixFontMode(prefixFontMode);
    scratch.setPrefixBold(bold);
    scratch.DrawPrefix();
    const QImage& img = scratch.Band->Image();
    // The second cell starts 18 * 3 = 54 pixels to the right of the first.
    return {DotsAt(img, 0, 0, scratch.PrefixColor()), DotsAt(img, 54, 0, scratch.PrefixColor())};
}

} // namespace strip_testing
