#pragma once
// The panel window: the face of the fare display with its 24 fare digits,
// ticket-number labels, stop-name strip and clock. It draws the display
// model and nothing else: its controls follow the model's change signals,
// and the operations below write the model. A double-click on a digit asks
// for the digits' format; whoever assembles the program answers it.

#include "display/DisplayModel.h"
#include "panel/DigitDisplay.h"
#include "platform/FormLabel.h"
#include "records/Settings.h"
#include "stopname/StopNameStrip.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>

class FareDisplayWindow : public QWidget {
    Q_OBJECT
public:
    // Draws `model`, or a model of its own when given none.
    explicit FareDisplayWindow(display::DisplayModel* model = nullptr, QWidget* parent = nullptr);

    display::DisplayModel& model() const { return *m_model; }

    // Fare digits: fareDigit(1) to fareDigit(24) show the fares; fareDigit(0) is hidden.
    QVariant FareValue(int k) const;
    void SetFareValue(int k, const QVariant& value);
    // All segments lit (true) or blank, whatever the digit's format.
    void ResetDigits(int k, bool lit);
    // A digit's own format, as its format dialog edits it.
    settings::DigitFormat FareDigitFormat(int k) const { return m_model->format(k); }
    void SetFareDigitFormat(int k, const settings::DigitFormat& format) {
        m_model->setFormat(k, format);
    }
    // Background, unlit and lit colours of the 24 fare digits, and of the two
    // clock digits.
    void SetFareDigitColors(uint32_t back, uint32_t unlit, uint32_t lit);
    void SetClockColors(uint32_t back, uint32_t unlit, uint32_t lit);

    // The clock: stopped and blanked while the display is cleared; running
    // again afterwards only while its digits are shown.
    void ClearClock();
    void ResumeClock();
    bool ClockRunning() const { return m_clockTimer.isActive(); }
    // The clock's digits, shown or not.
    void SetClockShown(bool shown);

    // The stop-name strip. A name is drawn with the prefix "次は" as
    // prefixMode says (0 none; values outside 0..2 as 0), and the strip keeps
    // keptMode, by default the same, for the names drawn after it. An empty
    // name blanks the strip.
    void ShowStopName(const QString& name, int16_t prefixMode);
    void ShowStopName(const QString& name, int16_t prefixMode, int16_t keptMode);
    // The name again in the mode the strip keeps, as after a change of style.
    void ShowStopName(const QString& name) { ShowStopName(name, StopNamePrefixMode()); }
    QString StopName() const { return m_strip->text(); }
    // 多言語表示: the languages the names are shown in, in turn (none: the
    // name alone), and the names in them, from the next name shown.
    void SetStripLanguages(const QStringList& languages);
    void SetStopNames(const fare::StopNameTable& names);
    int16_t StopNamePrefixMode() const { return int16_t(m_model->strip().keptMode); }
    void SetStopNamePrefixMode(int16_t mode) { m_model->setKeptPrefixMode(mode); }
    // The strip's colours and its prefix (mode, colour, face, weight), and
    // the face and weight of the names; a new style shows from the next name.
    void SetStopNameStyle(const settings::StopNameStyle& style);
    void SetStopNameFont(int16_t fontMode, bool bold);
    // The strip's look: round dots with the unlit ones dim, or square dots.
    void SetRoundDots(bool round);
    bool RoundDots() const;
    // The scroll's speed and the pause before each pass.
    void SetStopNameScroll(int16_t speed, int32_t startWaitMs);

    // The window's picture, and the built-in pictures of the three backlight
    // states kept by the picture holders BacklightPicture(0) to BacklightPicture(2).
    QPixmap Picture() const;
    void setPicture(const QPixmap& picture);
    QPixmap BacklightPicture(int i) const;
    void SetBacklightPicture(int i, const QPixmap& picture);
    // The window takes holder i's picture; holder `to` takes holder `from`'s.
    // As setPicture(BacklightPicture(i)) and SetBacklightPicture(to, BacklightPicture(from)), except that
    // a built-in picture still being drawn is not waited for here.
    void ShowBacklightPicture(int i);
    void CopyBacklightPicture(int from, int to);

    // Ticket-number labels lblSeiriNum(1) to lblSeiriNum(24): the texts of a
    // numbering style (0 to 11) with or without a leading zero, whether they
    // show, and their text colour.
    void SetTicketLabelStyle(int16_t style, int16_t pad);
    // With more tickets than frames, frame 1 may name another column: the
    // labels then show the ticket numbers of columns `column` on, in the
    // style last set (1 is the panel as designed).
    void SetTicketLabelFirstColumn(int column);
    // Fare digit positions: 3 as designed, or 4 smaller digits centred in
    // each frame for fares of four digits.
    void SetFareDigits(int positions);
    int FareDigits() const { return m_model->fareDigits(); }
    void SetTicketLabelsVisible(bool visible);
    void SetTicketLabelColor(uint32_t color);
    QString TicketLabelText(int k) const;
    uint32_t TicketLabelColor() const { return m_model->labels().color.bgr(); }

    // The window's position, copied out for saving and applied after loading.
    settings::PanelState State() const;
    void ApplyPanelState(const settings::PanelState& state);

    // The window that is locked while a digit's format dialog is open.
    void setConsoleWindow(QWidget* console) { m_console = console; }
    QWidget* consoleWindow() const { return m_console; }

    // Double-click on fare digit n: asks for the digits' format, when the
    // digit lets its format be set.
    void onFareDigitDoubleClicked(int n);
    // One tick of the clock: the time of day to the model.
    void onClockTick();

signals:
    // The operator asked to set the format of the fare digits from digit n.
    void fareDigitFormatRequested(int n);
    // Closing the panel is a request to close the program, which the console decides.
    void closeRequested();
    // A press on the background hands the window to the window system to move.
    void dragStarted();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    DigitDisplay& degit(int k) const;
    // Drawing the model.
    void showFrame(int k);
    void showFormat(int k);
    void showDigitColors();
    void showClockColors();
    void showFareDigits();
    void showLabels();
    void showStopName();
    void showKeptPrefixMode();
    void showStripStyle();
    void showStripFont();
    void showScroll();
    void showClock();

    display::DisplayModel* m_model = nullptr;
    // What the controls were last given, so that only changes reach them.
    display::TicketLabels m_labelsShown;
    settings::StopNameStyle m_styleShown;

    // Element 0 of the digit and label arrays is hidden; the fares count from 1.
    std::array<DigitDisplay*, 25> m_fareDisplays{};
    std::array<DigitDisplay*, 2> m_clockDigits{};
    std::array<platform::FormLabel*, 25> m_ticketLabels{};
    StopNameStrip* m_strip = nullptr;
    QTimer m_clockTimer;
    // The built-in picture is taken when first needed: it may still be being
    // drawn while the windows are built and shown. Every place that is to
    // hold it then shares the same pixels.
    void takeBuiltInPicture() const;

    // Picture holders for the three backlight states; never shown. A pending
    // holder, or window picture, is the built-in picture not yet taken.
    mutable std::array<QPixmap, 3> m_backlightPictures;
    mutable QPixmap m_picture;
    mutable std::array<bool, 3> m_backlightPicturePending{true, false, false};
    mutable bool m_picturePending = true;
    QWidget* m_console = nullptr;
    // Moving the window by hand where the window system will not.
    bool m_dragging = false;
    QPoint m_dragOffset;
    // Behind four smaller digits, the frame's own area in the digits' back
    // colour, so that the picture's cell does not show round them.
    std::array<QWidget*, 25> m_fareFrame{};
};
