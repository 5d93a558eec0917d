#include "fare/FareEngine.h"

#include "fare/DataIo.h"
#include "panel/Form1.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Pause.h"
#include "settings/frmOption.h"
#include "sound/mdlQ_Tape.h"
#include "sound/mdlSndAPI.h"

#include <exception>

using mdlSndAPI::SndPlay;

namespace {
const QString S1 = QStringLiteral("S1");
constexpr int RouteFieldLimit = 5;
constexpr int SectionFieldLimit = 3;
constexpr int ResetPauseMs = 3000;
} // namespace

FareEngine::FareEngine(Form1& panel, frmOption& options, const FareControls& controls)
    : m_panel(panel), m_options(options), m_ui(controls) {}

void FareEngine::Frame1_DblClick(int i) {
    if (i != 0 && i != 1) {
        return;
    }
    // Frame 0 in front goes to the back and shows the keypad (mode 0); frame 1
    // in front goes to the back and shows the lists (mode 1).
    EntryMode = int16_t(i);
    platform::VbFrame* back = m_ui.Frame1[size_t(i)];
    platform::VbFrame* front = m_ui.Frame1[size_t(1 - i)];
    back->lower();
    back->hide();
    front->show();
    front->raise();
}

void FareEngine::CommandButton1_Click(int k) {
    SndPlay(m_options.options().ResetSound, S1, 0, 0);
    if (k >= 0 && k <= 9) {
        const bool route = KeypadField == KeypadTarget::Route;
        platform::VbLabel* field = m_ui.Label2[route ? 0 : 2];
        const int limit = route ? RouteFieldLimit : SectionFieldLimit;
        if (field->text().size() != limit) {
            field->setText(field->text() + QString::number(k));
        }
    } else if (k == 10) {
        KeypadField = KeypadTarget::Route;
        m_ui.Label2[0]->clear();
    } else if (k == 11) {
        KeypadField = KeypadTarget::Section;
        m_ui.Label2[2]->clear();
    }
}

void FareEngine::List2_Click(int) {
    SndPlay(m_options.options().ResetSound, S1, 0, 0);
}

void FareEngine::List3_Click(int) {
    SndPlay(m_options.options().RouteSetSound, S1, 0, 0);
}

void FareEngine::Command1_Click(int i) {
    const Options& opt = m_options.options();
    const QString fareFolder = platform::WithTrailingSeparator(opt.FareDataFolder);
    const QString broadcastFolder = platform::WithTrailingSeparator(opt.BroadcastDataFolder);

    SndPlay(opt.RouteSetSound, S1, 0, 0);

    QString sectionText;
    if (i != 0) {
        CurrentRoute = m_ui.Label2[0]->text();
        sectionText = m_ui.Label2[2]->text();
    } else {
        CurrentRoute.clear();
        for (platform::VbListBox* list : m_ui.List2) {
            CurrentRoute += list->selectedText();
        }
        for (platform::VbListBox* list : m_ui.List3) {
            sectionText += list->selectedText();
        }
    }

    // At most three digits, so the value fits; empty reads as 0.
    int section = sectionText.toInt();
    if (section <= 0) {
        section = 1;
    } else if (section >= 301) {
        section = 300;
    }
    CurrentSection = int16_t(section);

    // At most five digits; the file is named without leading zeros.
    const QString routeName = QString::number(CurrentRoute.toLongLong());

    mdlQ_Tape::TapeLoad(broadcastFolder, routeName);

    if (!DataIo::LoadRouteFile(Data, fareFolder, routeName, CurrentSection)) {
        return;
    }

    try {
        showRouteSelection();
    } catch (const std::exception& e) {
        platform::MsgBox(QString::fromUtf8(e.what()));
    }
}

void FareEngine::showRouteSelection() {
    ChimeiCtl_DX& strip = *m_panel.ChimeiCtl;
    const int16_t tsugiwa = strip.TsugiwaMode();
    strip.setTsugiwaMode(0);
    strip.SetChimei(QStringLiteral("系統選別中"));
    strip.setTsugiwaMode(tsugiwa);

    for (int k = 1; k <= 24; ++k) {
        m_panel.Degit[size_t(k)]->ResetDegit(true);
    }

    // Let the strip and the lit frames paint before the unit's pause.
    platform::DoEvents();
    platform::Sleep(ResetPauseMs);

    for (int k = 1; k <= 24; ++k) {
        m_panel.Degit[size_t(k)]->setValue(0);
    }

    m_ui.Command2[0]->setEnabled(true);
    m_ui.Command2[1]->setEnabled(true);
    m_ui.Check1->setEnabled(true);

    const Options& opt = m_options.options();
    RouteSetDate = opt.TicketDateMode() == 2 ? opt.TicketFixedDate : platform::DateMmDdYyyy();

    strip.setTsugiwaMode(tsugiwa);

    DispData(int16_t(Data.RowCursor + 1));
}

void FareEngine::DispData(int16_t) {
    // The fares, information numbers, ticket and stop name of the row arrive
    // with the display update.
}
