// Applying the options to the panel: labels, digit colours, the strip's
// style and the backlight.

#include "panel/FareDisplayWindow.h"
#include "settings/OptionsDialog.h"

void OptionsDialog::ApplyToPanel() {
    if (!m_panel) {
        return;
    }
    const Options& o = m_options;
    FareDisplayWindow& panel = *m_panel;

    // Hidden labels still get their texts, so switching them on shows the
    // current style at once.
    panel.SetTicketLabelsVisible(o.AutoTicketNumbers != 0);
    panel.SetTicketLabelStyle(o.TicketNumberStyle, o.PadTicketNumbers);

    // Black unless one of the backlight states is chosen.
    uint32_t labelColor = 0;
    const int backlight = m_console ? m_console->BacklightIndex() : -1;
    if (backlight >= 0 && backlight < 3) {
        labelColor = o.TicketNumberColor[size_t(backlight)];
    }
    panel.SetTicketLabelColor(labelColor);

    panel.SetFareDigitColors(o.DigitBackColor, o.DigitBaseForeColor, o.DigitForeColor);
    panel.SetClockColors(o.DigitBackColor, o.DigitBaseForeColor, o.DigitForeColor);

    const StopNameStyleSetting& s = o.StopNameStyle;
    panel.SetStopNameStyle(s);
    panel.SetStopNameFont(s.FontMode, s.FontBold != 0);

    if (m_console) {
        m_console->onBacklightChosen(backlight);
    }
}
