// The console's own menu and the display options it offers.

#include "console/ConsoleWindow.h"
#include "console/ControlNames.h"

#include "console/DisplayOptions.h"
#include "platform/AppInfo.h"
#include "platform/MessageBox.h"
#include "platform/SideSettings.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>

// Has to run before the first context menu event, because contextMenuEvent uses m_consoleMenu as
// it stands. The menu is a child of the console and is deleted with it.
void ConsoleWindow::buildConsoleMenu() {
    m_consoleMenu = new QMenu(this);
    m_consoleMenu->setObjectName(console_names::consoleMenu);
    QAction* display = m_consoleMenu->addAction(QStringLiteral("表示オプション(&O)..."));
    display->setObjectName(console_names::displayOptionsEntry);
    connect(display, &QAction::triggered, this, &ConsoleWindow::ShowDisplayOptions);
}

void ConsoleWindow::contextMenuEvent(QContextMenuEvent* e) {
    // The preview has a menu of its own.
    QWidget* at = childAt(e->pos());
    // childAt gives null over the console's bare background, which therefore gets the console's
    // menu. isAncestorOf takes in whatever child of the preview lies under the pointer.
    if (at && (at == m_ticketPreview || m_ticketPreview->isAncestorOf(at))) {
        return;
    }
    // popup returns at once, so the dialog opens later, from the entry's triggered signal, and not
    // inside this event.
    m_consoleMenu->popup(e->globalPos());
}

void ConsoleWindow::keyPressEvent(QKeyEvent* e) {
    // The modifiers are compared as a whole: Ctrl+Shift+F10 does not match and goes on to QWidget
    // like other keys.
    if (e->key() != Qt::Key_F10 || e->modifiers() != Qt::ShiftModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    // From the control with the focus, by the path the Menu key's takes.
    QWidget* at = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget() : this;
    const QPoint centre = at->rect().center();
    // The position is given in the receiving control's own coordinates and in the screen's. If the
    // control ignores the event, Qt passes it up through the parents with the position remapped,
    // so contextMenuEvent can still find the control under it.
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
    // A failed save is only reported. Store has already set the values for this run, so the
    // choices are applied below all the same.
    if (!platform::SaveSideSettings(&problem)) {
        platform::MsgBox(QStringLiteral("表示オプションを保存できませんでした。\n") + problem,
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
    }
    ApplyDisplayOptions();
}

// Runs when the controller starts a reset, and compares what the route's data needs with the
// options now in force.
void ConsoleWindow::OfferLongRouteDisplay() {
    const fare::PanelNeeds needs = fare::NeedsOf(Fare().Data);
    const bool fares = needs.FourDigitFares && display_options::FareDigits() < 4;
    // Only the First24 view leads to the question; under Pages or Latest this stays false.
    const bool pages =
        needs.TicketsAbove24 && display_options::TicketMode() == fare::TicketView::First24;
    const QString route = Fare().RouteName();
    // A refusal is kept by route name and covers both questions: a route declined over its fares
    // is not asked about its tickets later.
    if ((!fares && !pages) || display_options::SwitchDeclined(route)) {
        return;
    }
    const QString has = fares && pages ? QStringLiteral("1000円以上の運賃と整理券番号25以降")
                        : fares        ? QStringLiteral("1000円以上の運賃")
                                       : QStringLiteral("整理券番号25以降");
    const QString how = fares && pages
                            ? QStringLiteral("運賃を4桁にし、整理券番号を24枠ずつ切り替えて表示しますか？")
                        : fares ? QStringLiteral("運賃を4桁で表示しますか？")
                                : QStringLiteral("整理券番号を24枠ずつ切り替えて表示しますか？");
    const auto answer = platform::MsgBox(
        QStringLiteral("この系統には") + has + QStringLiteral("があります。\n") + how +
            QStringLiteral("\n（「いいえ」のときは、この系統では次から尋ねません）"),
        platform::MsgButtons::YesNo, platform::MsgIcon::Question, platform::AppTitle(), this);
    if (answer == platform::MsgResult::Yes) {
        // The two flags are passed on so that only the option the route lacks is changed.
        display_options::SwitchToLongRoutes(fares, pages);
    } else {
        display_options::DeclineSwitch(route);
    }
    // Both answers need saving: a yes has changed the options, anything else has added the route
    // to the declined ones.
    QString problem;
    if (!platform::SaveSideSettings(&problem)) {
        platform::MsgBox(QStringLiteral("表示オプションを保存できませんでした。\n") + problem,
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
    }
    if (answer == platform::MsgResult::Yes) {
        ApplyDisplayOptions();
    }
}

void ConsoleWindow::ApplyDisplayOptions() {
    m_controller.setFareDigits(display_options::FareDigits());
    m_controller.model().setStripLanguages(display_options::StripLanguages());
    // A route on the panel is shown again in the new way.
    if (m_stepButtons[1]->isEnabled() && !m_clearButton->isChecked()) {
        // The enabled forward button stands for a route being set, since resetFinished enables it.
        // While the display is cleared nothing is shown again.
        m_controller.showRow();
    }
    // Comes last, so that receivers find the controller already holding the new options.
    emit displayOptionsApplied();
}
