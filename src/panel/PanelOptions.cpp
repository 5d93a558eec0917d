#include "panel/PanelOptions.h"

#include "panel/FareDisplayWindow.h"

void ApplyOptions(FareDisplayWindow& panel, const settings::Options& o, int backlight,
                  const std::function<void(int)>& switchBacklight) {
    // Hidden labels still get their texts, so switching them on shows the
    // current style at once.
    panel.SetTicketLabelsVisible(o.AutoTicketNumbers);
    panel.SetTicketLabelStyle(int16_t(o.TicketNumberStyle), o.PadTicketNumbers ? 1 : 0);
    // Black unless one of the backlight states is chosen.
    const settings::Color label = backlight >= 0 && backlight < settings::BacklightStates
                                      ? o.TicketNumberColor[size_t(backlight)]
                                      : settings::Black;
    panel.SetTicketLabelColor(label.bgr());
    panel.SetFareDigitColors(o.DigitBackColor.bgr(), o.DigitBaseForeColor.bgr(),
                             o.DigitForeColor.bgr());
    panel.SetClockColors(o.DigitBackColor.bgr(), o.DigitBaseForeColor.bgr(),
                         o.DigitForeColor.bgr());
    panel.SetStopNameStyle(o.StopName);
    panel.SetStopNameFont(int16_t(o.StopName.FontMode), o.StopName.FontBold);
    if (switchBacklight) {
        switchBacklight(backlight);
    }
}
