// Applying the options to the panel.

#include "panel/Form1.h"
#include "settings/frmOption.h"

void frmOption::SetProp() {
    // Only the digit colours for now; the labels, the strip's style and the
    // backlight follow with the rest of the application of the options.
    if (!m_panel) {
        return;
    }
    const Options& o = m_options;
    m_panel->SetDegitColors(o.DigitBackColor, o.DigitBaseForeColor, o.DigitForeColor);
    m_panel->SetClockColors(o.DigitBackColor, o.DigitBaseForeColor, o.DigitForeColor);
}
