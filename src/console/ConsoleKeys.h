#pragma once
// Keyboard driving of the console: while the console or the panel is the
// active window, each key presses the console button it names, exactly as a
// click would (nothing while that button is disabled or hidden). A focused
// text field or list keeps the keys it needs.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QKeyEvent;
class QWidget;

class ConsoleKeys : public QObject {
    Q_OBJECT
public:
    // `console` holds the buttons (found by their names); `panel` is the other
    // window whose keys drive them.
    ConsoleKeys(QWidget& console, QWidget& panel);
    ~ConsoleKeys() override;

    // A key of another part of the program, active under the same rules.
    void AddKey(int key, std::function<void()> action);
    // Another window whose keys drive the console too, but for Escape, which
    // it keeps (to close itself).
    void AddWindow(QWidget& window);
    // Another view of the display, whose keys drive the console as the panel's do.
    void AddDisplayWindow(QWidget& window);

    // The keys that press a button, for its tool tip ("キー: → / +").
    static QString KeysOf(const QString& controlName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handle(QKeyEvent* e, const QWidget* focused);

    QWidget& m_console;
    QWidget& m_panel;
    struct Extra {
        int key;
        std::function<void()> action;
    };
    std::vector<Extra> m_extra;
    std::vector<QPointer<QWidget>> m_windows;
    std::vector<QPointer<QWidget>> m_displays;
};
