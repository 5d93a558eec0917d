#pragma once
// What the panel shows, held apart from any window: the 24 fare frames, the
// ticket-number labels, the stop-name strip, the backlight, the clock and
// the display's lamp test and cleared state. Every view (the LED panel, an
// LCD view, a frame of a video) draws it and follows its change signals;
// only the controller and the settings change it.

#include "fare/StopNames.h"
#include "records/Settings.h"

#include <QObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

namespace display {

inline constexpr int FrameCount = 24;

// What one fare frame shows: a value (a number, or a text such as " " that
// the digit draws as it stands), every segment lit, or nothing.
struct Frame {
    enum class Kind { Value, AllLit, Blank };
    Kind kind = Kind::Value;
    QVariant value = 0;

    static Frame Of(const QVariant& v) { return Frame{Kind::Value, v}; }
    bool operator==(const Frame& o) const {
        return kind == o.kind && (kind != Kind::Value || value == o.value);
    }
};

// The three colours of a group of digits.
struct DigitColors {
    settings::Color back = settings::Color::Rgb(0x80, 0x80, 0x80);
    settings::Color unlit = settings::Color::Rgb(0x96, 0x96, 0x96);
    settings::Color lit = settings::Color::Rgb(0xF8, 0xD2, 0x72);
    bool operator==(const DigitColors&) const = default;
};

// The ticket-number labels over the frames.
struct TicketLabels {
    // The numbering style (0-11) and whether numbers below 10 get a leading zero.
    int style = 0;
    bool pad = false;
    bool visible = false;
    settings::Color color = settings::White;
    // The ticket column that frame 1 names: 1 on the panel as designed,
    // later ones while a page of a long route is shown.
    int firstColumn = 1;
    bool operator==(const TicketLabels&) const = default;
};

// One pass of the strip while names are shown in turn: a language ("ja",
// "en", "zh-Hans", "zh-TW", "ko") and the name in it.
struct StripPass {
    QString language;
    QString name;
    bool operator==(const StripPass&) const = default;
};

// The stop-name strip: the name and the "次は" prefix it is drawn with, the
// prefix mode it keeps for the names after it, its style and its scroll.
// The modes are 0 (no prefix) to 2; any other is taken as 0.
struct Strip {
    QString name;
    int prefixMode = 0;
    int keptMode = 0;
    bool operator==(const Strip&) const = default;
};
// The strip's names in turn: with languages chosen, the name in each of them
// that has one, the one shown now being passes[pass]; without (or with
// Japanese alone) no passes, and the name is shown as it always was.
struct StripTurn {
    QList<StripPass> passes;
    int pass = 0;
    bool operator==(const StripTurn&) const = default;
};
struct StripScroll {
    int speed = 5;
    int startWaitMs = 0;
    bool operator==(const StripScroll&) const = default;
};

// The clock's two digits, hours and minutes; nothing while cleared.
struct ClockFace {
    bool shown = false;
    bool running = false;
    std::optional<int> hours;
    std::optional<int> minutes;
    bool operator==(const ClockFace&) const = default;
};

// The route the display runs, for a view with a header: its number, where
// it goes (行き) and the operator's name, each empty where nothing gives it.
struct RouteHeader {
    QString route;
    QString destination;
    QString company;
    bool operator==(const RouteHeader&) const = default;
};

// Where a route goes: the place the welcome names ("このバスは、…行き"),
// else the last stop of the route.
QString DestinationOf(const QString& welcome, const QString& lastStop);

// The words and numbers of the labels: the style's word over frame 1 where
// it has one, else the ticket number of the column, in full-width digits.
QString TicketLabelText(int style, bool pad, int column);
// Whether the label over a frame naming `column` shows the style's word.
bool TicketLabelIsWord(int style, int column);

class DisplayModel : public QObject {
    Q_OBJECT
public:
    explicit DisplayModel(QObject* parent = nullptr);

    // Fare frames 1 to 24; frame 0 is the hidden one that information
    // numbers may name.
    const Frame& frame(int k) const { return m_frames.at(size_t(k)); }
    void setFrame(int k, const Frame& f);
    void setFrameValue(int k, const QVariant& value) { setFrame(k, Frame::Of(value)); }
    // Frames 1 to 24 at once: all lit (the lamp test of a reset) or blank.
    void lightAll();
    void blankAll();
    // Every segment of frames 1-24 is lit.
    bool lampTest() const;

    // How a frame draws its value, as its format dialog sets it.
    const settings::DigitFormat& format(int k) const { return m_formats.at(size_t(k - 1)); }
    void setFormat(int k, const settings::DigitFormat& f);
    void setFormats(const settings::DigitFormats& formats);
    const settings::DigitFormats& formats() const { return m_formats; }
    const DigitColors& digitColors() const { return m_digitColors; }
    void setDigitColors(const DigitColors& c);
    const DigitColors& clockColors() const { return m_clockColors; }
    void setClockColors(const DigitColors& c);
    // 3 positions per frame as designed, or 4 for fares of four digits.
    int fareDigits() const { return m_fareDigits; }
    void setFareDigits(int positions);

    const TicketLabels& labels() const { return m_labels; }
    void setLabels(const TicketLabels& l);
    void setLabelStyle(int style, bool pad);
    void setLabelsVisible(bool visible);
    void setLabelColor(settings::Color color);
    void setLabelFirstColumn(int column);
    // The text of label k (1-24) as the labels stand.
    QString labelText(int k) const;

    const Strip& strip() const { return m_strip; }
    const StripTurn& stripTurn() const { return m_turn; }
    // A name drawn with prefixMode, the strip keeping keptMode afterwards;
    // an empty name blanks the strip.
    void showStopName(const QString& name, int prefixMode, int keptMode);
    void showStopName(const QString& name, int prefixMode) {
        showStopName(name, prefixMode, prefixMode);
    }
    // The name again in the mode the strip keeps.
    void showStopName(const QString& name) { showStopName(name, m_strip.keptMode); }
    void setKeptPrefixMode(int mode);
    // 多言語表示: the languages the strip shows the names in, in turn; none
    // (the default) shows the name alone. The names come from the names files.
    // Both count from the next name shown.
    const QStringList& stripLanguages() const { return m_languages; }
    void setStripLanguages(const QStringList& languages);
    void setStopNames(const fare::StopNameTable& names);
    // A view has shown the current pass whole: the next language's turn.
    void nextStripPass();
    const settings::StopNameStyle& stripStyle() const { return m_stripStyle; }
    void setStripStyle(const settings::StopNameStyle& style);
    const StripScroll& scroll() const { return m_scroll; }
    void setScroll(const StripScroll& s);

    settings::Backlight backlight() const { return m_backlight; }
    void setBacklight(settings::Backlight b);

    const ClockFace& clock() const { return m_clock; }
    void setClock(const ClockFace& c);

    const RouteHeader& routeHeader() const { return m_route; }
    void setRouteHeader(const RouteHeader& r);

    // "表示消去": the strip, the frames and the clock blank while it is on.
    bool cleared() const { return m_cleared; }
    void setCleared(bool cleared);

signals:
    // A frame was written, also with what it already showed: the digit draws
    // it again in its format.
    void frameChanged(int k);
    void formatChanged(int k);
    void digitColorsChanged();
    void clockColorsChanged();
    void fareDigitsChanged();
    // The labels changed, or their style was given again.
    void labelsChanged();
    // The name was drawn again, also when it is the same name.
    void stopNameShown();
    // The strip shows the next pass of the same name.
    void stripPassChanged();
    void keptPrefixModeChanged();
    // The strip's style or its scroll was given, changed or not.
    void stripStyleChanged();
    void scrollChanged();
    void backlightChanged();
    void clockChanged();
    void clearedChanged();
    void routeHeaderChanged();

private:
    std::array<Frame, FrameCount + 1> m_frames{};
    settings::DigitFormats m_formats{};
    DigitColors m_digitColors;
    DigitColors m_clockColors;
    int m_fareDigits = 3;
    TicketLabels m_labels;
    Strip m_strip;
    StripTurn m_turn;
    QStringList m_languages;
    fare::StopNameTable m_names;
    settings::StopNameStyle m_stripStyle;
    StripScroll m_scroll;
    settings::Backlight m_backlight = settings::Backlight::Off;
    ClockFace m_clock;
    bool m_cleared = false;
    RouteHeader m_route;
};

} // namespace display
