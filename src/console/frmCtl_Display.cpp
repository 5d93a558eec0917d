// The console's own menu and the display options it offers.

#include "console/frmCtl.h"

#include "console/DisplayOptions.h"
#include "panel/Form1.h"
#include "platform/MessageBox.h"
#include "platform/SideSettings.h"

#include <QContextMenuEvent>

// Builds the console's pop-up menu together with the page timer, and carries changed display
// options to the panel. The menu entry runs a modal dialog; accepting it stores the choices, tries
// to save them, then applies them through ApplyDisplayOptions. That redraws the row shown by way
// of DispData, which also restarts the ticket pages from the first.
void frmCtl::buildConsoleMenu() {
    m_consoleMenu = new QMenu(this);
    m_consoleMenu->setObjectName(QStringLiteral("ConsoleMenu"));
    QAction* display = m_consoleMenu->addAction(QStringLiteral("表示オプション(&O)..."));
    display->setObjectName(QStringLiteral("mnuDisplayOptions"));
    connect(display, &QAction::triggered, this, &frmCtl::ShowDisplayOptions);
    m_pageTimer = new QTimer(this);
    m_pageTimer->setObjectName(QStringLiteral("PageTimer"));
    connect(m_pageTimer, &QTimer::timeout, this, &frmCtl::NextFarePage);
}

void frmCtl::contextMenuEvent(QContextMenuEvent* e) {
    // The preview has a menu of its own.
    QWidget* at = childAt(e->pos());
    if (at && (at == picSeirikenPrev || picSeirikenPrev->isAncestorOf(at))) {
        return;
    }
    m_consoleMenu->popup(e->globalPos());
}

void frmCtl::ShowDisplayOptions() {
    DisplayOptionsDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    dialog.Store();
    QString problem;
    // A failed save is only reported; the stored choices still take effect below.
    if (!platform::SaveSideSettings(&problem)) {
        platform::MsgBox(QStringLiteral("表示オプションを保存できませんでした。\n") + problem,
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
    }
    ApplyDisplayOptions();
}

void frmCtl::ApplyDisplayOptions() {
    m_panel.SetFareDigits(display_options::FareDigits());
    // A route on the panel is shown again in the new way.
    if (Command2[1]->isEnabled() && !Check1->isChecked()) {
        // Skipped while the display clear is pressed in, since Check1_Click calls DispData itself
        // on release.
        DispData(m_fare.ShownRow());
    }
}
