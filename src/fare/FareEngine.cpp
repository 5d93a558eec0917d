#include "fare/FareEngine.h"

#include "fare/DataIo.h"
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
const QString S1 = QStringLiteral("S1");
const QString S2 = QStringLiteral("S2");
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

    const bool tapeLoaded = mdlQ_Tape::TapeLoad(broadcastFolder, routeName);
    if (m_ui.grpQ_Tape) {
        m_ui.grpQ_Tape->setEnabled(tapeLoaded);
    }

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

void FareEngine::DispData(int16_t n) {
    if (n < 1 || n > FareTableRows) {
        return;
    }
    const FareRow& row = Data.FareTable[size_t(n)];
    const Options& opt = m_options.options();
    const bool lateNight = m_ui.Check2 && m_ui.Check2->isChecked();

    // Fares from the starting section on; frames before it keep what they show.
    for (int i = CurrentSection; i <= 24; ++i) {
        const int16_t fare = row.Fares[size_t(i)];
        // Doubled in 32 bits: a double that leaves the 16-bit range still
        // shows its true value, cut to the frame like any wide value.
        const int value = (lateNight && fare != -1) ? 2 * int(fare) : int(fare);
        m_panel.Degit[size_t(i)]->setValue(value);
    }

    // Information numbers overwrite the fares; the later one wins a frame.
    // A frame index outside the panel (only a damaged settings file holds
    // one) writes nothing.
    const InfoDigitsSetting& info = opt.InfoDigits;
    auto frame = [&](int listIndex) -> Q_Degit* {
        const int k = listIndex + 1;
        return (k >= 0 && k <= 24) ? m_panel.Degit[size_t(k)] : nullptr;
    };
    if (info.ShowStopOrder == 1) {
        if (Q_Degit* d = frame(info.StopOrderFrame)) {
            d->setValue(info.StopOrderFromZero == 1 ? int(n) - 1 : int(n));
        }
    }
    if (info.ShowTicketNumber == 1) {
        if (Q_Degit* d = frame(info.TicketNumberFrame)) {
            d->setValue(int(row.TicketNumber));
        }
    }
    if (info.ShowRouteNumber == 1) {
        if (Q_Degit* d = frame(info.RouteNumberFrame)) {
            d->setValue(CurrentRoute);
        }
    }
    if (info.ShowDataColumn == 1) {
        const int column = info.DataColumn + 1;
        Q_Degit* d = frame(info.DataColumnFrame);
        if (d && column >= 1 && column <= FareColumnCount) {
            d->setValue(int(row.Fares[size_t(column)]));
        }
    }

    QString dateText;
    switch (opt.TicketDateMode()) {
    case 1:
        dateText = RouteSetDate;
        break;
    case 2:
        dateText = opt.TicketFixedDate;
        break;
    default:
        dateText = platform::DateMmDdYyyy();
        break;
    }

    platform::VbPictureBox* preview = m_ui.picSeirikenPrev;
    if (preview) {
        preview->Cls();
    }
    if (opt.UseTicketPreview == 1 && preview) {
        const long long route = CurrentRoute.toLongLong();
        const int16_t company = m_ui.Combo1 ? int16_t(m_ui.Combo1->currentIndex()) : int16_t(-1);
        ZelkRes::ZKF_DrawSeiriken(opt.TicketPluginPath, preview->Image(), row.StopName, dateText,
                                  platform::TimeHhMmSs(), int32_t(route), row.TicketNumber, n,
                                  company);
        preview->Refresh();
    }

    platform::DoEvents();

    ChimeiCtl_DX& strip = *m_panel.ChimeiCtl;
    const int16_t tsugiwa = int16_t(opt.StopNameStyle.TsugiwaMode);
    QString name = row.StopName;
    if (n == 1) {
        // The first stop of a route never carries "次は".
        strip.setTsugiwaMode(0);
        strip.SetChimei(name);
        strip.setTsugiwaMode(tsugiwa);
    } else {
        strip.setTsugiwaMode(tsugiwa);
        strip.SetChimei(name);
    }
}

void FareEngine::Command2_Click(int k) {
    if (k == 0) {
        if (Data.RowCursor == 0) {
            return;
        }
        --Data.RowCursor;
    } else if (k == 1) {
        if (Data.RowCursor + 1 >= Data.RowCount) {
            return;
        }
        ++Data.RowCursor;
    }

    const StepSoundSetting& step = m_options.options().StepSound;
    const FareRow& row = Data.FareTable[size_t(Data.RowCursor + 1)];
    QString file;
    bool chime = true;
    if (step.Always != NotChosen) {
        file = step.File;
    } else {
        const int column = step.Column + 1;
        const int c = (column >= 1 && column <= FareColumnCount) ? row.Fares[size_t(column)] : 0;
        switch (c) {
        case 1:
            file = step.File1;
            break;
        case 2:
            file = step.File2;
            break;
        case 3:
            file = step.File3;
            break;
        default:
            chime = false;
            break;
        }
    }
    if (chime) {
        SndPlay(file, S2, step.Sync != NotChosen ? 1 : 0, 0);
    }

    DispData(int16_t(Data.RowCursor + 1));
}

void FareEngine::Check1_Click() {
    if (m_ui.Check1->isChecked()) {
        m_panel.ChimeiCtl->SetChimei(QString());
        for (int i = 1; i <= 24; ++i) {
            m_panel.Degit[size_t(i)]->ResetDegit(false);
        }
        m_panel.Timer1.stop();
        m_panel.TimeDegit[0]->setValue(QString());
        m_panel.TimeDegit[1]->setValue(QString());
        m_ui.Frame1[0]->setEnabled(false);
        m_ui.Frame1[1]->setEnabled(false);
        m_ui.Command2[0]->setEnabled(false);
        m_ui.Command2[1]->setEnabled(false);
        if (m_ui.grpQ_Tape) {
            m_ui.grpQ_Tape->setEnabled(false);
        }
        if (m_ui.Frame6) {
            m_ui.Frame6->setEnabled(false);
        }
    } else {
        m_ui.Frame1[0]->setEnabled(true);
        m_ui.Frame1[1]->setEnabled(true);
        m_ui.Command2[0]->setEnabled(true);
        m_ui.Command2[1]->setEnabled(true);
        if (m_ui.Frame6) {
            m_ui.Frame6->setEnabled(true);
        }
        if (!m_panel.TimeDegit[0]->isHidden()) {
            m_panel.Timer1.start();
        }
        if (m_ui.grpQ_Tape) {
            m_ui.grpQ_Tape->setEnabled(mdlQ_Tape::TapeAvailable());
        }
        DispData(int16_t(Data.RowCursor + 1));
    }
}
