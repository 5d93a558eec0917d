// The console's fare operations: they take the operator's entry, ask the fare
// rules what follows, and apply it to the panel with its chimes.

#include "console/frmCtl.h"

#include "console/DisplayOptions.h"
#include "panel/Form1.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Pause.h"
#include "reslib/TicketPlugin.h"
#include "settings/frmOption.h"
#include "sound/mdlQ_Tape.h"
#include "sound/mdlSndAPI.h"

#include <exception>

using mdlSndAPI::SndPlay;

namespace {
// Turns the operator's entry, steps and display clear into changes of the panel. A reset hands
// route and section to m_fare, loads the tape and the route, and runs the selection display.
// Resets, steps and the release of a display clear all end in DispData, which asks m_fare for an
// update and applies it. DispData also starts the page timer that drives NextFarePage, and both
// share m_page, so whatever blanks or replaces the row must stop that timer.
const QString S1 = QStringLiteral("S1");
const QString S2 = QStringLiteral("S2");
constexpr int ResetPauseMs = 3000;
} // namespace

void frmCtl::connectFareControls() {
    for (int i = 0; i < 2; ++i) {
        connect(Frame1[size_t(i)], &platform::VbFrame::DblClick, this,
                [this, i] { Frame1_DblClick(i); });
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        connect(Command2[size_t(i)], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    for (int k = 0; k < 12; ++k) {
        connect(CommandButton1[size_t(k)], &QPushButton::clicked, this,
                [this, k] { CommandButton1_Click(k); });
    }
    // Changing the check state with setChecked does not emit clicked, so only a press, or a call
    // of click(), runs Check1_Click.
    connect(Check1, &QPushButton::clicked, this, [this] { Check1_Click(); });
    connectTapeControls();
}

void frmCtl::Frame1_DblClick(int i) {
    if (i != 0 && i != 1) {
        return;
    }
    // Frame 0 in front goes to the back and shows the keypad (mode 0); frame 1
    // in front goes to the back and shows the lists (mode 1).
    m_entryMode = int16_t(i);
    // Mode 1 brings forward Frame1[0], whose lists may still be unbuilt.
    if (i == 1) {
        EnsureLists();
    }
    platform::VbFrame* back = Frame1[size_t(i)];
    platform::VbFrame* front = Frame1[size_t(1 - i)];
    back->lower();
    back->hide();
    front->show();
    front->raise();
}

void frmCtl::CommandButton1_Click(int k) {
    SndPlay(m_options.options().ResetSound, S1, 0, 0);
    m_keypad.Press(k);
    // The labels only echo m_keypad; Command1_Click(1) reads the entry from m_keypad, not from
    // them.
    Label2[0]->setText(m_keypad.Route);
    Label2[2]->setText(m_keypad.Section);
}

// A click only sounds; Command1_Click(0) reads the selections when the reset is pressed.
void frmCtl::List2_Click(int) {
    SndPlay(m_options.options().ResetSound, S1, 0, 0);
}

void frmCtl::List3_Click(int) {
    SndPlay(m_options.options().RouteSetSound, S1, 0, 0);
}

void frmCtl::Command1_Click(int i) {
    noteHandPress();
    // Cleared first, so a route that fails to load or an exception during the display leaves it
    // false.
    m_resetDone = false;
    const Options& opt = m_options.options();
    const QString fareFolder = platform::WithTrailingSeparator(opt.FareDataFolder);
    const QString broadcastFolder = platform::WithTrailingSeparator(opt.BroadcastDataFolder);

    SndPlay(opt.RouteSetSound, S1, 0, 0);

    QString route;
    QString section;
    if (i != 0) {
        route = m_keypad.Route;
        section = m_keypad.Section;
    } else {
        EnsureLists();
        // Texts are joined in array order, the first list leading: selections 0, 0, 1, 2, 3 give
        // the route "00123".
        for (platform::DigitList* list : List2) {
            route += list->selectedText();
        }
        for (platform::DigitList* list : List3) {
            section += list->selectedText();
        }
    }
    m_fare.TakeEntry(route, section);

    // Needs TakeEntry first, because RouteName() supplies the name to load. It runs before
    // LoadRoute, so the tape's state is applied even when the fare data then fails to load.
    applyTapeLoad(mdlQ_Tape::TapeLoad(broadcastFolder, m_fare.RouteName(), fareFolder));

    QString error;
    if (!m_fare.LoadRoute(fareFolder, error)) {
        platform::MsgBox(error);
        return;
    }

    // Qt slots must not let exceptions escape into the event loop, so a failure here becomes a
    // message.
    try {
        showRouteSelection();
        m_resetDone = true;
    } catch (const std::exception& e) {
        platform::MsgBox(QString::fromUtf8(e.what()));
    }
}

void frmCtl::showRouteSelection() {
    // A page turn run by DoEvents below would otherwise write fares over the selection display.
    m_pageTimer->stop();
    m_panel.SetSeiriNumFirstColumn(1);
    // The notice never carries "次は"; the strip keeps its mode for the stops.
    const int16_t tsugiwa = m_panel.StopNamePrefixMode();
    m_panel.ShowStopName(QStringLiteral("系統選別中"), 0, tsugiwa);

    for (int k = 1; k <= 24; ++k) {
        m_panel.ResetDegit(k, true);
    }

    // Let the strip and the lit frames paint before the unit's pause.
    platform::DoEvents();
    platform::Sleep(ResetPauseMs);

    for (int k = 1; k <= 24; ++k) {
        m_panel.SetDegitValue(k, 0);
    }

    Command2[0]->setEnabled(true);
    Command2[1]->setEnabled(true);
    Check1->setEnabled(true);

    // The clock is read after the pause: a reset begun at 23:59:58 passes on a time in the next
    // day. The date has to be taken before DispData shows the row.
    m_fare.TakeRouteSetDate(m_options.options(), platform::Now());

    m_panel.SetStopNamePrefixMode(tsugiwa);

    DispData(m_fare.ShownRow());
}

// Gathered anew for each display, so the late-night box, the company and the time are those of the
// moment. m_page must be set before the call; with no company chosen the index is -1.
fare::DisplayContext frmCtl::displayContext() const {
    fare::DisplayContext ctx{m_options.options(), Check2->isChecked(),
                             int16_t(Combo1->currentIndex()), platform::Now()};
    ctx.View = display_options::TicketMode();
    ctx.Page = m_page;
    return ctx;
}

void frmCtl::DispData(int16_t n) {
    // A plug-in edited while the program runs shows whole at the next stop;
    // the company chosen stays chosen while the new list still has it.
    const int chosen = Combo1->currentIndex();
    if (m_options.ReloadChangedPlugin(m_options.options().TicketPluginPath)) {
        // Must precede displayContext, which reads this index. Only the position is kept: index 4
        // in a list now holding 3 entries becomes -1, no selection.
        Combo1->setCurrentIndex(chosen < Combo1->count() ? chosen : -1);
    }
    // Every stop starts on its first page.
    m_page = 0;
    m_pageTimer->stop();
    // Without an update the panel keeps what it shows and the timer stays stopped.
    if (const auto update = m_fare.Display(n, displayContext())) {
        applyPanelUpdate(*update);
        if (update->PageCount > 1) {
            // QTimer counts in milliseconds: a setting of 5 seconds starts it with 5000.
            m_pageTimer->start(display_options::PageSeconds() * 1000);
        }
    }
}

void frmCtl::NextFarePage() {
    if (Check1->isChecked()) {
        m_pageTimer->stop();
        return;
    }
    // The count is not wrapped here; it reaches Display as ctx.Page, and DispData sets it back to
    // 0.
    ++m_page;
    const auto u = m_fare.Display(m_fare.ShownRow(), displayContext());
    if (!u || u->PageCount <= 1) {
        m_pageTimer->stop();
        return;
    }
    applyFares(*u);
}

void frmCtl::applyFares(const fare::PanelUpdate& u) {
    // Frames holds entries for 0 to 24, and an empty one leaves that frame's present value alone.
    for (int k = 0; k <= 24; ++k) {
        if (const auto& v = u.Frames[size_t(k)]) {
            m_panel.SetDegitValue(k, *v);
        }
    }
    m_panel.SetSeiriNumFirstColumn(u.FirstColumn);
}

void frmCtl::applyPanelUpdate(const fare::PanelUpdate& u) {
    applyFares(u);

    // Cleared even when the update has no ticket, so that the previous stop's ticket does not
    // linger.
    picSeirikenPrev->Cls();
    if (const auto& t = u.Ticket) {
        ZelkRes::ZKF_DrawSeiriken(t->PluginPath, picSeirikenPrev->Image(), t->StopName, t->DateText,
                                  t->TimeText, t->Route, t->TicketNumber, t->Row, t->Company);
        picSeirikenPrev->Refresh();
    }

    platform::DoEvents();

    // The first stop of a route never carries "次は".
    m_panel.ShowStopName(u.StopName, u.FirstRow ? int16_t(0) : u.TsugiwaMode, u.TsugiwaMode);
}

void frmCtl::Command2_Click(int k) {
    noteHandPress();
    // A refused move ends here, with neither chime nor redraw.
    if (!m_fare.Move(k)) {
        return;
    }
    // Asked after Move, so the chime belongs to the row just reached, and it is started before
    // that row is displayed.
    if (const auto chime = m_fare.StepChimeOfShownRow(m_options.options().StepSound)) {
        SndPlay(chime->File, S2, chime->Sync ? 1 : 0, 0);
    }
    DispData(m_fare.ShownRow());
}

void frmCtl::Check1_Click() {
    if (Check1->isChecked()) {
        m_panel.ShowStopName(QString());
        for (int i = 1; i <= 24; ++i) {
            m_panel.ResetDegit(i, false);
        }
        m_panel.ClearClock();
        // Keeps a page turn from putting fares back on the blanked panel.
        m_pageTimer->stop();
        for (QWidget* w : std::initializer_list<QWidget*>{Frame1[0], Frame1[1], Command2[0],
                                                          Command2[1], grpQ_Tape, Frame6}) {
            w->setEnabled(false);
        }
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{Frame1[0], Frame1[1], Command2[0],
                                                          Command2[1], Frame6}) {
            w->setEnabled(true);
        }
        m_panel.ResumeClock();
        // The tape frame is left out of the loop above because it may only come back when
        // announcements are available.
        grpQ_Tape->setEnabled(m_tapeAvailable);
        DispData(m_fare.ShownRow());
    }
}
