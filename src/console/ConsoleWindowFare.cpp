// The console's fare operations: they take the operator's entry and give the
// controller its intents, and show on the console what the controller's
// state lets the operator press.

#include "console/ConsoleWindow.h"

#include "console/DisplayOptions.h"
#include "sound/SoundChannels.h"

using SoundChannels::PlaySound;

namespace {
constexpr auto S1 = SoundChannels::Channel::S1;
} // namespace

void ConsoleWindow::connectFareControls() {
    for (int i = 0; i < 2; ++i) {
        connect(m_entryFrames[size_t(i)], &platform::EtchedFrame::DblClick, this,
                [this, i] { operate([this, i] { onEntryFrameDoubleClicked(i); }); });
        connect(m_resetButtons[size_t(i)], &QPushButton::clicked, this,
                [this, i] { operate([this, i] { onResetClicked(i); }); });
        connect(m_stepButtons[size_t(i)], &QPushButton::clicked, this,
                [this, i] { operate([this, i] { onStepClicked(i); }); });
    }
    for (int k = 0; k < 12; ++k) {
        connect(m_keypadKeys[size_t(k)], &QPushButton::clicked, this,
                [this, k] { operate([this, k] { onKeypadKeyClicked(k); }); });
    }
    // The state pressed in is the one that counts, whenever the press runs.
    connect(m_clearButton, &QPushButton::clicked, this,
            [this](bool on) { operate([this, on] { showCleared(on); }); });

    connectTapeControls();
    connectController();
}

void ConsoleWindow::onEntryFrameDoubleClicked(int i) {
    if (i != 0 && i != 1) {
        return;
    }
    // Frame 0 in front goes to the back and shows the keypad (mode 0); frame 1
    // in front goes to the back and shows the lists (mode 1).
    m_entryMode = int16_t(i);
    if (i == 1) {
        EnsureLists();
    }
    platform::EtchedFrame* back = m_entryFrames[size_t(i)];
    platform::EtchedFrame* front = m_entryFrames[size_t(1 - i)];
    back->lower();
    back->hide();
    front->show();
    front->raise();
}

void ConsoleWindow::onKeypadKeyClicked(int k) {
    PlaySound(m_settings.ResetSound, S1, 0, 0);
    m_keypad.Press(k);
    m_keypadFields[0]->setText(m_keypad.Route);
    m_keypadFields[2]->setText(m_keypad.Section);
    showEntryField();
}

void ConsoleWindow::showEntryField() {
    const bool route = m_keypad.Target == fare::KeypadEntry::Field::Route;
    const QRect field = m_keypadFields[route ? 0 : 2]->geometry();
    // Along the field's foot, inside the display's border.
    const QRect inside = m_keypadTitle->geometry().adjusted(2, 2, -2, -2);
    m_entryFieldMark->setGeometry(
        QRect(field.left(), inside.bottom() - 1, field.width(), 2) & inside);
    m_entryFieldMark->raise();
}

void ConsoleWindow::onRouteListClicked(int) {
    PlaySound(m_settings.ResetSound, S1, 0, 0);
}

void ConsoleWindow::onSectionListClicked(int) {
    PlaySound(m_settings.RouteSetSound, S1, 0, 0);
}

void ConsoleWindow::operate(std::function<void()> op) {
    // Every press keeps its place among the controller's intents, which wait
    // for the reset's pause and the synchronous chimes.
    m_controller.whenFree(std::move(op));
}

void ConsoleWindow::connectController() {
    connect(&m_controller, &display::DisplayController::tapeLoaded, this,
            [this](bool usable) { applyTapeLoad(usable); });
    // A route just set, by hand or by a ride, may ask about long routes.
    connect(&m_controller, &display::DisplayController::resetStarted, this, [this] {
        m_pageTimer.stop();
        OfferLongRouteDisplay();
    });
    // Stepping and the display clear become possible once a route is set.
    connect(&m_controller, &display::DisplayController::resetFinished, this, [this] {
        m_stepButtons[0]->setEnabled(true);
        m_stepButtons[1]->setEnabled(true);
        m_clearButton->setEnabled(true);
    });
    connect(&m_controller, &display::DisplayController::rowShown, this,
            &ConsoleWindow::onRowShown);
}

void ConsoleWindow::TakeOptions(const settings::Options& options) {
    m_settings = options;
    m_controller.takeOptions(options);
}

void ConsoleWindow::onResetClicked(int i) {
    emit DrivenByHand();
    QString route;
    QString section;
    if (i != 0) {
        route = m_keypad.Route;
        section = m_keypad.Section;
    } else {
        EnsureLists();
        for (platform::DigitList* list : m_routeLists) {
            route += list->selectedText();
        }
        for (platform::DigitList* list : m_sectionLists) {
            section += list->selectedText();
        }
    }
    m_controller.reset(route, section);
}

void ConsoleWindow::onRowShown(int pageCount) {
    m_pageTimer.stop();
    if (pageCount > 1) {
        m_pageTurnMs = display_options::PageSeconds() * 1000;
        turnPagesLater();
    }
}

void ConsoleWindow::turnPagesLater() {
    m_pageTimer.start(m_pageTurnMs, [this] { NextFarePage(); });
}

bool ConsoleWindow::ShowUnsetRoute(const QString& route, const std::vector<FareRow>& rows,
                                   int16_t n) {
    // A clear pressed in counts from the press, also while it waits its turn.
    return !m_clearButton->isChecked() && m_controller.showUnsetRoute(route, rows, n);
}

void ConsoleWindow::NextFarePage() {
    if (m_clearButton->isChecked() || !m_controller.nextPage()) {
        m_pageTimer.stop();
    } else {
        turnPagesLater();
    }
}

void ConsoleWindow::onStepClicked(int k) {
    emit DrivenByHand();
    m_controller.step(display::DisplayController::Direction(k));
}

void ConsoleWindow::onClearToggled() {
    showCleared(m_clearButton->isChecked());
}

void ConsoleWindow::showCleared(bool on) {
    if (on) {
        m_controller.setCleared(true);
        m_pageTimer.stop();
        for (QWidget* w : std::initializer_list<QWidget*>{m_entryFrames[0], m_entryFrames[1], m_stepButtons[0],
                                                          m_stepButtons[1], m_tapeFrame, m_scrollFrame}) {
            w->setEnabled(false);
        }
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{m_entryFrames[0], m_entryFrames[1], m_stepButtons[0],
                                                          m_stepButtons[1], m_scrollFrame}) {
            w->setEnabled(true);
        }
        m_tapeFrame->setEnabled(m_tapeAvailable);
        m_controller.setCleared(false);
    }
}
