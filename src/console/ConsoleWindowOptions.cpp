// The console's "設定..." button: the options dialog, modal over both windows.

#include "console/ConsoleWindow.h"

#include "panel/FareDisplayWindow.h"
#include "settings/OptionsDialog.h"
#include "sound/SoundChannels.h"

#include <QWindow>

void ConsoleWindow::onOptionsClicked() {
    m_panel.setEnabled(false);
    setEnabled(false);
    // The dialog stays above the console without belonging to it.
    m_options.winId();
    if (QWindow* w = m_options.windowHandle()) {
        w->setTransientParent(windowHandle());
    }
    m_options.setValue(m_settings);
    m_options.exec();
    // The options chosen are in force from here on.
    emit optionsChosen(m_options.value());
    m_panel.setEnabled(true);
    setEnabled(true);
    PrepareSounds();

    // The strip is drawn again in the style just set.
    m_controller.redrawStopName();
}

void ConsoleWindow::PrepareSounds() {
    const settings::Options& o = m_settings;
    const settings::StepSound& step = o.Step;
    const settings::PreBroadcastSound& pre = o.PreBroadcast;
    SoundChannels::PrepareSoundFiles({o.RouteSetSound, o.ResetSound, step.File, step.File1, step.File2,
                           step.File3, pre.File, pre.File1, pre.File2, pre.File3});
}
