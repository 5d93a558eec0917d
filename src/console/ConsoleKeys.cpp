#include "console/ConsoleKeys.h"

#include "console/ControlNames.h"
#include "platform/ControlName.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

namespace {

struct Binding {
    int key;
    // The control's name, and its index in its array (-1 for none).
    QLatin1StringView control;
    int index;
    // How the key is written in the tool tip; null for a second key of the
    // same control that the first entry already names.
    const char* caption;
};

// Digits of both the main keys and the numeric keypad arrive as Key_0..Key_9.
constexpr Binding Bindings[] = {
    {Qt::Key_0, console_names::keypadKey, 0, "0"},
    {Qt::Key_1, console_names::keypadKey, 1, "1"},
    {Qt::Key_2, console_names::keypadKey, 2, "2"},
    {Qt::Key_3, console_names::keypadKey, 3, "3"},
    {Qt::Key_4, console_names::keypadKey, 4, "4"},
    {Qt::Key_5, console_names::keypadKey, 5, "5"},
    {Qt::Key_6, console_names::keypadKey, 6, "6"},
    {Qt::Key_7, console_names::keypadKey, 7, "7"},
    {Qt::Key_8, console_names::keypadKey, 8, "8"},
    {Qt::Key_9, console_names::keypadKey, 9, "9"},
    {Qt::Key_R, console_names::keypadKey, 10, "R"},
    {Qt::Key_S, console_names::keypadKey, 11, "S"},
    // Return resets from whichever entry frame is in front.
    {Qt::Key_Return, console_names::keypadResetButton, -1, "Enter"},
    {Qt::Key_Enter, console_names::keypadResetButton, -1, nullptr},
    {Qt::Key_Return, console_names::listResetButton, -1, "Enter"},
    {Qt::Key_Enter, console_names::listResetButton, -1, nullptr},
    {Qt::Key_Right, console_names::stepForwardButton, -1, "→"},
    {Qt::Key_Plus, console_names::stepForwardButton, -1, "+"},
    {Qt::Key_Left, console_names::stepBackButton, -1, "←"},
    {Qt::Key_Minus, console_names::stepBackButton, -1, "-"},
    {Qt::Key_PageDown, console_names::tapeForwardButton, -1, "PageDown"},
    {Qt::Key_PageUp, console_names::tapeBackButton, -1, "PageUp"},
    {Qt::Key_Escape, console_names::tapeStopButton, -1, "Esc"},
    {Qt::Key_Period, console_names::tapeStopButton, -1, "."},
    {Qt::Key_N, console_names::lateNightCheck, -1, "N"},
    {Qt::Key_Delete, console_names::clearButton, -1, "Delete"},
    {Qt::Key_F1, console_names::backlightOffButton, -1, "F1"},
    {Qt::Key_F2, console_names::backlightOn1Button, -1, "F2"},
    {Qt::Key_F3, console_names::backlightOn2Button, -1, "F3"},
};

enum class FocusKind { Other, Text, Chooser };

// A text field needs every key it can type or move with; a list, a
// drop-down or a scroll bar needs its moving keys, digits and letters (it
// chooses by a typed key).
FocusKind KindOf(const QWidget* w) {
    if (!w) {
        return FocusKind::Other;
    }
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)) {
        return FocusKind::Text;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        return combo->isEditable() ? FocusKind::Text : FocusKind::Chooser;
    }
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        // The viewport of a list has the focus proxy's role.
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QAbstractSlider*>(p)) {
            return FocusKind::Chooser;
        }
        if (p->isWindow()) {
            break;
        }
    }
    return FocusKind::Other;
}

bool ChooserNeeds(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
    }
}

bool IsFunctionKey(int key) {
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

QString NameOf(const Binding& b) {
    return b.index < 0 ? QString(b.control) : platform::ControlName(b.control, b.index);
}

} // namespace

ConsoleKeys::ConsoleKeys(QWidget& console, QWidget& panel)
    : QObject(&console), m_console(console), m_panel(panel) {
    qApp->installEventFilter(this);
}

ConsoleKeys::~ConsoleKeys() {
    qApp->removeEventFilter(this);
}

void ConsoleKeys::AddDisplayWindow(QWidget& window) {
    m_displays.emplace_back(&window);
}

void ConsoleKeys::AddKey(int key, std::function<void()> action) {
    m_extra.push_back({key, std::move(action)});
}

void ConsoleKeys::AddWindow(QWidget& window) {
    m_windows.emplace_back(&window);
}

QString ConsoleKeys::KeysOf(const QString& controlName) {
    QStringList keys;
    for (const Binding& b : Bindings) {
        if (b.caption && controlName == NameOf(b)) {
            keys.append(QString::fromUtf8(b.caption));
        }
    }
    return keys.isEmpty() ? QString() : QStringLiteral("キー: ") + keys.join(QStringLiteral(" / "));
}

bool ConsoleKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto among = [window](const std::vector<QPointer<QWidget>>& windows) {
        return std::any_of(windows.begin(), windows.end(),
                           [window](const QPointer<QWidget>& w) { return w == window; });
    };
    if (window != &m_console && window != &m_panel && !among(m_displays)) {
        if (!among(m_windows) || key->key() == Qt::Key_Escape) {
            return false;
        }
    }
    return handle(static_cast<QKeyEvent*>(event), window->focusWidget());
}

bool ConsoleKeys::handle(QKeyEvent* e, const QWidget* focused) {
    // Combinations with Ctrl, Alt or Meta belong to the toolkit and other shortcuts.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    const int key = e->key();
    const FocusKind focus = KindOf(focused);
    if (focus == FocusKind::Text && !IsFunctionKey(key)) {
        return false;
    }
    if (focus == FocusKind::Chooser && ChooserNeeds(key)) {
        return false;
    }
    for (const Extra& x : m_extra) {
        if (x.key == key) {
            x.action();
            return true;
        }
    }
    for (const Binding& b : Bindings) {
        if (b.key != key) {
            continue;
        }
        auto* button = m_console.findChild<QAbstractButton*>(NameOf(b));
        // A hidden button (the entry frame behind) cannot be clicked; the key
        // goes to the one in front.
        if (button && button->isVisibleTo(&m_console)) {
            button->click();
            return true;
        }
    }
    // A key whose button is behind the other entry frame goes on to the focused control.
    return false;
}
