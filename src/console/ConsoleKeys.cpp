#include "console/ConsoleKeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

struct Binding {
    int key;
    const char* control;
    // How the key is written in the tool tip; null for a second key of the
    // same control that the first entry already names.
    const char* caption;
};

// Digits of both the main keys and the numeric keypad arrive as Key_0..Key_9.
constexpr Binding Bindings[] = {
    {Qt::Key_0, "keypadKey(0)", "0"},
    {Qt::Key_1, "keypadKey(1)", "1"},
    {Qt::Key_2, "keypadKey(2)", "2"},
    {Qt::Key_3, "keypadKey(3)", "3"},
    {Qt::Key_4, "keypadKey(4)", "4"},
    {Qt::Key_5, "keypadKey(5)", "5"},
    {Qt::Key_6, "keypadKey(6)", "6"},
    {Qt::Key_7, "keypadKey(7)", "7"},
    {Qt::Key_8, "keypadKey(8)", "8"},
    {Qt::Key_9, "keypadKey(9)", "9"},
    {Qt::Key_R, "keypadKey(10)", "R"},
    {Qt::Key_S, "keypadKey(11)", "S"},
    // Return resets from whichever entry frame is in front.
    {Qt::Key_Return, "keypadResetButton", "Enter"},
    {Qt::Key_Enter, "keypadResetButton", nullptr},
    {Qt::Key_Return, "listResetButton", "Enter"},
    {Qt::Key_Enter, "listResetButton", nullptr},
    {Qt::Key_Right, "stepForwardButton", "→"},
    {Qt::Key_Plus, "stepForwardButton", "+"},
    {Qt::Key_Left, "stepBackButton", "←"},
    {Qt::Key_Minus, "stepBackButton", "-"},
    {Qt::Key_PageDown, "tapeNextButton", "PageDown"},
    {Qt::Key_PageUp, "tapeBackButton", "PageUp"},
    {Qt::Key_Escape, "tapeStopButton", "Esc"},
    {Qt::Key_Period, "tapeStopButton", "."},
    {Qt::Key_N, "lateNightCheck", "N"},
    {Qt::Key_Delete, "clearButton", "Delete"},
    {Qt::Key_F1, "backlightOffButton", "F1"},
    {Qt::Key_F2, "backlightOn1Button", "F2"},
    {Qt::Key_F3, "backlightOn2Button", "F3"},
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

} // namespace

ConsoleKeys::ConsoleKeys(QWidget& console, QWidget& panel)
    : QObject(&console), m_console(console), m_panel(panel) {
    qApp->installEventFilter(this);
}

ConsoleKeys::~ConsoleKeys() {
    qApp->removeEventFilter(this);
}

void ConsoleKeys::AddKey(int key, std::function<void()> action) {
    m_extra.push_back({key, std::move(action)});
}

QString ConsoleKeys::KeysOf(const QString& controlName) {
    QStringList keys;
    for (const Binding& b : Bindings) {
        if (b.caption && controlName == QLatin1String(b.control)) {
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
    if (window != &m_console && window != &m_panel) {
        return false;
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
        auto* button = m_console.findChild<QAbstractButton*>(QLatin1String(b.control));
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
