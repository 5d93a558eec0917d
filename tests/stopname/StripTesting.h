#pragma once
// Shared by the strip's tests: a hand-driven clock for the scroll and a way
// to read dots back from the strip's image.

#include "stopname/StopNameStrip.h"
#include "stopname/ScrollTimer.h"

#include <QImage>
#include <array>
#include <functional>
#include <vector>

namespace strip_testing {

// Replaces the strips' clocks while it lives; advance() lets virtual
// milliseconds pass and shows the frames asked for.
class VirtualScrollTimers {
public:
    VirtualScrollTimers();
    ~VirtualScrollTimers();
    void advance(long long ms);
    // The clock moves on while no frame can come, as when the thread blocks.
    void block(long long ms) { now += ms; }
    // No frame is asked for.
    bool idle() const;

    long long now = 0;
    long long frames = 0;
    // The screen refreshes every refreshMs, and a frame comes with the first
    // refresh at or after the time asked for; without vsync it comes at that
    // very time, as from a timer.
    int refreshMs = 16;
    bool vsync = true;
    // Called after each frame has been handled.
    std::function<void()> onFrame;

private:
    struct Timer;
    std::vector<Timer*> m_timers;
};

// One cell: lit[j][i] is the dot in column i and row j.
struct Dots {
    std::array<std::array<bool, 18>, 18> lit{};
    bool operator==(const Dots&) const = default;
    int count() const;
    // Bounds of the lit dots (columns and rows), or all -1 when none is lit.
    int top() const;
    int bottom() const;
    int left() const;
    int right() const;
};

// The dots of the cell at x, y in the given colour.
Dots DotsAt(const QImage& image, int x, int y, uint32_t vbColor);

// Where each cell's dots stand on an expected strip.
struct Cell {
    int x;
    Dots dots;
    uint32_t color;
};
QImage ExpectedStrip(int width, int height, uint32_t back, const std::vector<Cell>& cells);

// The dots of one unit drawn alone by a fresh control.
Dots GlyphDots(const QString& unit, int16_t fontMode = 0, bool bold = false);

struct PrefixDots {
    Dots tsugi;
    Dots ha;
};
PrefixDots PrefixGlyphs(int16_t prefixMode, int16_t prefixFontMode = 0, bool bold = false);

} // namespace strip_testing
