#pragma once
// The LCD fare display's window: the LCD face of the display model, drawn
// again whenever the model changes, with the next stop's name shown in its
// languages in turn. It sends nothing to the model; the console's keys work
// while it is the active window, as they do on the LED panel.

#include "display/DisplayModel.h"
#include "lcd/LcdFace.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class LcdWindow : public QWidget {
    Q_OBJECT
public:
    // How long the name stays in one language before the next.
    static constexpr int LanguageTurnMs = 4000;

    explicit LcdWindow(display::DisplayModel& model, QWidget* parent = nullptr);

    // The name of a stop (its written form) in a language, empty where it
    // has none, and its reading, empty where none is known.
    using NameSource = std::function<QString(const QString& written, const QString& language)>;
    using ReadingSource = std::function<QString(const QString& written)>;
    void setNameSource(NameSource names);
    void setReadingSource(ReadingSource readings);

    // The languages the name now shown has, Japanese first, and the one shown.
    QStringList Languages() const { return m_languages; }
    QString Language() const { return m_languages.value(m_language, QStringLiteral("ja")); }
    void NextLanguage();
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

    display::DisplayModel& m_model;
    NameSource m_names;
    ReadingSource m_readings;
    QStringList m_languages{QStringLiteral("ja")};
    int m_language = 0;
    QTimer m_turn;
};
