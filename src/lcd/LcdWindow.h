#pragma once
// The LCD fare display's window: the LCD face of the display model, drawn
// again whenever the model changes, with the next stop's name in the
// language of the strip's pass (多言語表示). Where the LED panel is not shown
// to turn the passes, it turns them itself. The console's keys work while it
// is the active window, as they do on the LED panel.

#include "display/DisplayModel.h"
#include "lcd/LcdFace.h"
#include "platform/Clock.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class LcdWindow : public QWidget {
    Q_OBJECT
public:
    // How long the name stays in one language before the next.
    static constexpr int LanguageTurnMs = 4000;

    explicit LcdWindow(display::DisplayModel& model, QWidget* parent = nullptr);

    // A stop's reading by its written form, empty where none is known.
    using ReadingSource = std::function<QString(const QString& written)>;
    void setReadingSource(ReadingSource readings);

    // Whether this window turns the strip's passes, each LanguageTurnMs.
    void setTurnsPasses(bool on);
    // The languages of the name now shown, in turn, and the one shown.
    QStringList Languages() const;
    QString Language() const;
    // What the face shows of the next stop now.
    lcd::NextStop NextStop() const;

    // The window's place and size as "x,y,width,height", and back; a text
    // that is not one leaves the window as it is.
    QString PlaceText() const;
    void ApplyPlaceText(const QString& text);

signals:
    // Closing the window is a request to close the program, which the console decides.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void takeStopName();
    void scheduleTurn();

    display::DisplayModel& m_model;
    ReadingSource m_readings;
    bool m_turnsPasses = false;
    platform::Timer m_turn;
};
