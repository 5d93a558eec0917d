#include "panel/DigitFormatEdit.h"

#include "panel/FareDisplayWindow.h"
#include "dialogs/Dialogs.h"

void EditFareDigitFormat(FareDisplayWindow& panel, int n) {
    if (n < 1 || n > display::FrameCount) {
        return;
    }
    display::DisplayModel& model = panel.model();
    QWidget* console = panel.consoleWindow();
    if (console) {
        console->setEnabled(false);
    }
    settings::DigitFormat f = model.format(n);
    const int result =
        dialogs::AskDigitFormat(&panel, int16_t(model.fareDigits()), f.ZeroMode, f.Shift,
                                        f.FillZero);
    // Taken as the dialog left them, also when it was cancelled.
    model.setFormat(n, f);
    if (result == 1) {
        for (int k = 1; k <= display::FrameCount; ++k) {
            model.setFormat(k, f);
        }
    }
    // Every digit draws what it shows in its format.
    for (int k = 1; k <= display::FrameCount; ++k) {
        model.setFrame(k, model.frame(k));
    }
    if (console) {
        console->setEnabled(true);
    }
}
