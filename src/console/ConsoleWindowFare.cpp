// The console's fare operations: they take the operator's entry, ask the fare
// rules what follows, and apply it to the panel with its chimes.

#include "console/ConsoleWindow.h"

#include "console/DisplayOptions.h"
#include "panel/FareDisplayWindow.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "reslib/TicketPlugin.h"
#include "settings/OptionsDialog.h"
#include "sound/SoundChannels.h"
#include "sound/Tape.h"

#include <QScopedValueRollback>
#include <exception>

using SoundChannels::PlaySound;

namespace {
constexpr auto S1 = SoundChannels::Channel::S1;
constexpr auto S2 = SoundChannels::Channel::S2;
constexpr int ResetPauseMs = 3000;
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
    // A ride's press stays the ride's when it runs later, and is dropped if
    // the ride has been paused meanwhile.
    std::shared_ptr<bool> wanted = m_ridePress ? m_rideWanted : nullptr;
    m_operations.run([this, wanted = std::move(wanted), op = std::move(op)] {
        if (wanted && !*wanted) {
            return;
        }
        const QScopedValueRollback pressing(m_ridePress, wanted != nullptr);
        op();
    });
}

std::function<void()> ConsoleWindow::holdUntil(std::function<void()> then) {
    return [this, release = m_operations.hold(), then = std::move(then), ride = m_ridePress] {
        {
            const QScopedValueRollback pressing(m_ridePress, ride);
            then();
        }
        release();
    };
}

void ConsoleWindow::WhenIdle(std::function<void()> then) {
    m_operations.run([then = std::move(then)] { Tape::WhenSilent(then); });
}

bool ConsoleWindow::Busy() const {
    return m_operations.held() || m_operations.waiting() > 0;
}

void ConsoleWindow::onResetClicked(int i) {
    noteHandPress();
    m_resetDone = false;
    const settings::Options& opt = m_settings;
    const QString fareFolder = platform::WithTrailingSeparator(opt.FareDataFolder);
    const QString broadcastFolder = platform::WithTrailingSeparator(opt.BroadcastDataFolder);

    PlaySound(opt.RouteSetSound, S1, 0, 0);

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
    m_fare.TakeEntry(route, section);

    applyTapeLoad(Tape::TapeLoad(broadcastFolder, m_fare.RouteName(), fareFolder));

    QString error;
    if (!m_fare.LoadRoute(fareFolder, error)) {
        platform::MsgBox(error);
        return;
    }

    const FareData& loaded = m_fare.Data;
    const QString lastStop =
        loaded.RowCount > 0 ? loaded.FareTable[size_t(loaded.RowCount)].StopName : QString();
    m_panel.model().setRouteHeader({m_fare.RouteName(),
                                    display::DestinationOf(Tape::AnnounceText(1), lastStop),
                                    m_companyList->currentText()});
    try {
        m_resetDone = true;
        showRouteSelection();
    } catch (const std::exception& e) {
        platform::MsgBox(QString::fromUtf8(e.what()));
    }
    if (m_resetDone) {
        OfferLongRouteDisplay();
    }
}

void ConsoleWindow::showRouteSelection() {
    m_pageTimer->stop();
    m_panel.SetTicketLabelFirstColumn(1);
    // The notice never carries "次は"; the strip keeps its mode for the stops.
    const int16_t tsugiwa = m_panel.StopNamePrefixMode();
    m_panel.ShowStopName(QStringLiteral("系統選別中"), 0, tsugiwa);

    for (int k = 1; k <= 24; ++k) {
        m_panel.ResetDigits(k, true);
    }

    // The unit's pause: the windows paint and the strip runs, while the
    // operator's presses wait for its end.
    m_resetPause.start(ResetPauseMs, holdUntil([this, tsugiwa] {
                           try {
                               endRouteSelection(tsugiwa);
                           } catch (const std::exception& e) {
                               platform::MsgBox(QString::fromUtf8(e.what()));
                           }
                       }));
}

void ConsoleWindow::endRouteSelection(int16_t tsugiwa) {
    for (int k = 1; k <= 24; ++k) {
        m_panel.SetFareValue(k, 0);
    }

    m_stepButtons[0]->setEnabled(true);
    m_stepButtons[1]->setEnabled(true);
    m_clearButton->setEnabled(true);

    m_fare.TakeRouteSetDate(m_settings, platform::Now());

    m_panel.SetStopNamePrefixMode(tsugiwa);

    ShowRow(m_fare.ShownRow());
}

fare::DisplayContext ConsoleWindow::displayContext() const {
    fare::DisplayContext ctx{m_settings, m_lateNightCheck->isChecked(),
                             int16_t(m_companyList->currentIndex()), platform::Now()};
    ctx.View = display_options::TicketMode();
    ctx.Page = m_page;
    return ctx;
}

void ConsoleWindow::ShowRow(int16_t n) {
    m_unsetRoute.reset();
    showFrom(m_fare, n);
}

bool ConsoleWindow::ShowUnsetRoute(const QString& route, const std::vector<FareRow>& rows,
                                   int16_t n) {
    if (m_clearButton->isChecked() || n < 1 || n > int(rows.size()) ||
        rows.size() > size_t(FareTableRows)) {
        return false;
    }
    auto engine = std::make_unique<fare::FareEngine>();
    engine->TakeEntry(route, QStringLiteral("1"));
    engine->RouteSetDate = m_fare.RouteSetDate;
    for (size_t r = 0; r < rows.size(); ++r) {
        engine->Data.FareTable[r + 1] = rows[r];
    }
    engine->Data.RowCount = int16_t(rows.size());
    engine->Data.RowCursor = int16_t(n - 1);
    m_unsetRoute = std::move(engine);
    showFrom(*m_unsetRoute, n);
    return true;
}

void ConsoleWindow::showFrom(const fare::FareEngine& engine, int16_t n) {
    // A plug-in edited while the program runs shows whole at the next stop;
    // the company chosen stays chosen while the new list still has it.
    const int chosen = m_companyList->currentIndex();
    if (m_options.ReloadChangedPlugin(m_settings.TicketPluginPath)) {
        m_companyList->setCurrentIndex(chosen < m_companyList->count() ? chosen : -1);
    }
    // Every stop starts on its first page.
    m_page = 0;
    m_pageTimer->stop();
    if (const auto update = engine.Display(n, displayContext())) {
        applyPanelUpdate(*update);
        if (update->PageCount > 1) {
            m_pageTimer->start(display_options::PageSeconds() * 1000);
        }
    }
    emit RowShown();
}

void ConsoleWindow::NextFarePage() {
    if (m_clearButton->isChecked()) {
        m_pageTimer->stop();
        return;
    }
    ++m_page;
    const fare::FareEngine& shown = m_unsetRoute ? *m_unsetRoute : m_fare;
    const auto u = shown.Display(shown.ShownRow(), displayContext());
    if (!u || u->PageCount <= 1) {
        m_pageTimer->stop();
        return;
    }
    applyFares(*u);
}

void ConsoleWindow::applyFares(const fare::PanelUpdate& u) {
    for (int k = 0; k <= 24; ++k) {
        if (const auto& v = u.Frames[size_t(k)]) {
            m_panel.SetFareValue(k, *v);
        }
    }
    m_panel.SetTicketLabelFirstColumn(u.FirstColumn);
}

void ConsoleWindow::applyPanelUpdate(const fare::PanelUpdate& u) {
    applyFares(u);

    m_ticketPreview->Cls();
    if (const auto& t = u.Ticket) {
        reslib::DrawTicketPreview(m_ticketPreview->Image(), *t);
        m_ticketPreview->Refresh();
    }

    // The first stop of a route never carries "次は".
    m_panel.ShowStopName(u.StopName, u.FirstRow ? int16_t(0) : u.PrefixMode, u.PrefixMode);
}

void ConsoleWindow::onStepClicked(int k) {
    noteHandPress();
    if (!m_fare.Move(k)) {
        return;
    }
    const auto show = [this] { ShowRow(m_fare.ShownRow()); };
    if (const auto chime = m_fare.StepChimeOfShownRow(m_settings.Step)) {
        PlaySound(chime->File, S2, chime->Sync ? 1 : 0, 0, holdUntil(show));
    } else {
        show();
    }
}

void ConsoleWindow::onClearToggled() {
    showCleared(m_clearButton->isChecked());
}

void ConsoleWindow::showCleared(bool on) {
    if (on) {
        m_panel.ShowStopName(QString());
        for (int i = 1; i <= 24; ++i) {
            m_panel.ResetDigits(i, false);
        }
        m_panel.ClearClock();
        m_panel.model().setCleared(true);
        m_pageTimer->stop();
        for (QWidget* w : std::initializer_list<QWidget*>{m_entryFrames[0], m_entryFrames[1], m_stepButtons[0],
                                                          m_stepButtons[1], m_tapeFrame, m_scrollFrame}) {
            w->setEnabled(false);
        }
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{m_entryFrames[0], m_entryFrames[1], m_stepButtons[0],
                                                          m_stepButtons[1], m_scrollFrame}) {
            w->setEnabled(true);
        }
        m_panel.ResumeClock();
        m_panel.model().setCleared(false);
        m_tapeFrame->setEnabled(m_tapeAvailable);
        ShowRow(m_fare.ShownRow());
    }
}
