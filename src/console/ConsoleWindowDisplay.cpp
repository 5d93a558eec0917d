// The console's own menu and the display options it offers.

#include "console/ConsoleWindow.h"
#include "console/ControlNames.h"

#include "console/DisplayOptions.h"
#include "panel/FareDisplayWindow.h"
#include "platform/MessageBox.h"
#include "platform/SideSettings.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>

void ConsoleWindow::buildConsoleMenu() {
    m_consoleMenu = new QMenu(this);
    m_consoleMenu->setObjectName(console_names::consoleMenu);
    QAction* display = m_consoleMenu->addAction(QStringLiteral("表示オプション(&O)..."));
    display->setObjectName(console_names::displayOptionsEntry);
    connect(display, &QAction::triggered, this, &ConsoleWindow::ShowDisplayOptions);
    m_pageTimer = new QTimer(this);
    m_pageTimer->setObjectName(console_names::pageTimer);
    connect(m_pageTimer, &QTimer::timeout, this, &ConsoleWindow::NextFarePage);
}

void ConsoleWindow::contextMenuEvent(QContextMenuEvent* e) {
    // The preview has a menu of its own.
    QWidget* at = childAt(e->pos());
    if (at && (at == m_ticketPreview || m_ticketPreview->isAncestorOf(at))) {
        return;
    }
    m_consoleMenu->popup(e->globalPos());
}

void ConsoleWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() != Qt::Key_F10 || e->modifiers() != Qt::ShiftModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    // From the control with the focus, by the path the Menu key's takes.
    QWidget* at = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget() : this;
    const QPoint centre = at->rect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, at->mapToGlobal(centre),
                           e->modifiers());
    QCoreApplication::sendEvent(at, &menu);
}

void ConsoleWindow::ShowDisplayOptions() {
    DisplayOptionsDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    dialog.Store();
    QString problem;
    if (!platform::SaveSideSettings(&problem)) {
        platform::MsgBox(QStringLiteral("表示オプションを保存できませんでした。\n") + problem,
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
    }
    ApplyDisplayOptions();
}

void ConsoleWindow::ApplyDisplayOptions() {
    m_panel.SetFareDigits(display_options::FareDigits());
    // A route on the panel is shown again in the new way.
    if (m_stepButtons[1]->isEnabled() && !m_clearButton->isChecked()) {
        ShowRow(m_fare.ShownRow());
    }
}
