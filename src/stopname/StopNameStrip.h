#pragma once
// The dot-matrix strip that shows the next stop's name.

#include "platform/PictureBox.h"
#include "stopname/ScrollTimer.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

class QPainter;

class StopNameStrip : public QWidget {
    Q_OBJECT
public:
    explicit StopNameStrip(QWidget* parent = nullptr);
    ~StopNameStrip() override;

    // Shows the name; an empty name blanks the strip. A name of more than
    // eight cells scrolls, pass after pass, until the next non-empty name;
    // the call returns while it scrolls.
    void SetStopName(QString& name);
    void SetStopName(const QString& name) {
        QString copy = name;
        SetStopName(copy);
    }
    // The name last given to SetStopName or SetStopNameIn.
    QString text() const { return m_text; }

    // Shows a name in another language than Japanese ("en", "zh-Hans",
    // "zh-TW", "ko") after prefix (that language's "次は", or nothing), in the
    // same dots, from the Noto CJK faces; past eight cells it scrolls as
    // SetStopName does. For "ja" it is SetStopName, prefixed by the mode.
    void SetStopNameIn(const QString& language, const QString& name, const QString& prefix);
    // Names in turn: while on, the end of each pass (a scroll that has left
    // the window, or a name that stands still for PassHoldMs) emits
    // PassEnded, and the next name given starts the next pass. Off, a name
    // scrolls pass after pass as always.
    void setCycling(bool on);
    bool cycling() const { return m_cycling; }
    static constexpr int PassHoldMs = 3000;

    // Repaints the strip.
    void Refresh();

    // Draws one glyph unit as 18 x 18 dots with its top-left corner at x, y on
    // the strip. A substituted unit is handed back in text.
    void DrawDot54(int32_t& x, int32_t& y, QString& text);
    // Draws the prefix "次は" into the first two cells.
    void DrawPrefix();

    // Reading gives the strip's background; setting it also colours the frame
    // and erases the strip until the next SetStopName.
    uint32_t BackColor() const { return Band->BackColor(); }
    void setBackColor(uint32_t vbColor);
    uint32_t ForeColor() const { return m_foreColor; }
    void setForeColor(uint32_t vbColor);
    int16_t Speed() const { return m_speed; }
    void setSpeed(int16_t speed);
    int32_t ScrollStartWait() const { return m_scrollStartWait; }
    void setScrollStartWait(int32_t ms);
    int16_t Mode() const { return m_mode; }
    void setMode(int16_t mode);
    int16_t Appearance() const { return m_appearance; }
    void setAppearance(int16_t appearance);
    int16_t FontMode() const { return m_fontMode; }
    void setFontMode(int16_t mode);
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool bold);
    int16_t PrefixMode() const { return m_prefixMode; }
    // Values outside 0..2 are taken as 0 (no prefix).
    void setPrefixMode(int16_t mode);
    uint32_t PrefixColor() const { return m_prefixColor; }
    void setPrefixColor(uint32_t vbColor);
    int16_t PrefixFontMode() const { return m_prefixFontMode; }
    void setPrefixFontMode(int16_t mode);
    bool PrefixBold() const { return m_prefixBold; }
    void setPrefixBold(bool bold);

    // The board's look: round dots with the unlit dots of the matrix drawn
    // dim, or (the default) square dots on a dark strip. The name is drawn
    // again in the look chosen.
    bool RoundDots() const { return m_roundDots; }
    void setRoundDots(bool round);

    // True when no scroll is wanted.
    bool StopScroll() const { return m_stopScroll; }
    bool isScrolling() const { return m_scrolling; }
    // The strip's left edge in the frame as last set; Band stands at it
    // rounded to the pixel, and the frame shows it there.
    double StripLeft() const { return m_stripLeft; }
    // Steps of the current scroll so far.
    long long ScrollSteps() const { return m_steps; }

    // Brings a running scroll up to the present: runs every step that has
    // fallen due, one a millisecond on the scroll clock, and moves the strip
    // there. Each frame of the screen calls it while the strip moves; anyone
    // may.
    void UpdateScroll();

    // The frame (the visible window), the strip that carries the dots and
    // moves inside the frame, and the hidden buffer each glyph is rendered in.
    // The frame paints the strip's image where Band stands; Band
    // itself is never shown, so that a move costs no window machinery.
    platform::PictureBox* Viewport = nullptr;
    platform::PictureBox* Band = nullptr;
    platform::PictureBox* GlyphScratch = nullptr;

signals:
    // A property was set through its setter.
    void PropertyChanged(const QString& name);
    // The frame has painted the strip with its left edge at left, at the
    // position due at that moment.
    void StripPainted(int left);
    // With cycling on, the current name has had its pass.
    void PassEnded();

private:
    class Frame;
    void paintFrame(QPainter& p, const QRect& area);
    void printToBuffer(const QString& text);
    // One dot, 2 x 2 window pixels at (left, top) on the image, square or round.
    void drawDot(QImage& image, int left, int top, QRgb color) const;
    // With round dots, the unlit matrix over an image just cleared.
    void drawUnlitDots(platform::PictureBox& box) const;
    void sampleBuffer(int x, int y, uint32_t vbColor);
    // Lights the black pixels of dots (one a dot) with their top-left dot at
    // x, y on the strip.
    void sampleDots(const QImage& dots, int columns, int rows, int x, int y, uint32_t vbColor);
    // After a name is drawn: starts its scroll, or its hold while cycling.
    void startShowing(bool scrolls);
    // Ends the pass and says so, once it has had its turn.
    bool endPassIfDone();
    // Where a scroll stands: the position, the strip's left edge, and when
    // the next step is due.
    struct ScrollState {
        double position = 0;
        double left = 0;
        long long nextStepAt = 0;
        // Times the strip has left the window and come back to the right.
        int wraps = 0;
    };
    void startScroll();
    void moveOn(ScrollState& s) const;
    void step(ScrollState& s) const;
    bool catchUp();
    void showFrame();
    double framePeriod() const;
    long long nextChangeAt() const;
    void scheduleFrame();
    void endScroll();
    void setStripLeft(double left);

    QString m_text;
    uint32_t m_foreColor = 0x80C0FF;
    int16_t m_speed = 5;
    int32_t m_scrollStartWait = 1500;
    int16_t m_mode = 0;
    int16_t m_appearance = 1;
    int16_t m_fontMode = 0;
    bool m_fontBold = false;
    int16_t m_prefixMode = 0;
    uint32_t m_prefixColor = 0x79B9FF;
    int16_t m_prefixFontMode = 0;
    bool m_prefixBold = false;

    // The glyph buffer's font and print position, kept between drawings.
    QString m_bufferFace;
    double m_bufferPoints = 14.25;
    bool m_bufferBold = false;
    int m_bufferTop = 0;

    bool m_stopScroll = true;
    bool m_roundDots = false;
    bool m_scrolling = false;
    ScrollState m_scroll;
    long long m_steps = 0;
    // When the next frame is due: a refresh after the last one.
    double m_nextFrameAt = 0;
    double m_stripLeft = 0;
    std::unique_ptr<stopname::ScrollTimer> m_timer;
    bool m_cycling = false;
    // A name that stands still waits for its hold to end.
    bool m_holding = false;
    long long m_holdUntil = 0;
};
