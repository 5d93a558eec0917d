// The backlight switch: the panel's picture, and the state that the
// controller gives the model with the ticket-number labels' colour, for the
// states OFF, ON1 and ON2.

#include "console/PanelPicture.h"
#include "console/ConsoleWindow.h"

#include "panel/FareDisplayWindow.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

void ConsoleWindow::onBacklightChosen(int index) {
    const settings::Options& opt = m_settings;
    if (index >= 0 && index <= 2) {
        const settings::PanelImage& image = opt.Panel[size_t(index)];
        if (opt.UsesUserPicture(settings::Backlight(index))) {
            // A user picture that is gone leaves the picture as it is, silently.
            if (platform::FileExists(image.Path)) {
                const PanelPictureLoad loaded = LoadPanelPicture(image.Path);
                if (loaded.ErrorCode != 0) {
                    platform::MsgBox(PanelPictureErrorText(loaded.ErrorCode),
                                     platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                                     QStringLiteral("エラー"), this);
                } else {
                    m_panel.setPicture(loaded.Picture);
                }
            }
        } else {
            m_panel.ShowBacklightPicture(index);
        }
    }
    // The labels follow the state even when its picture failed; a state
    // outside the switch blackens them.
    m_controller.setBacklight(settings::Backlight(index));
}

int ConsoleWindow::BacklightIndex() const {
    if (m_backlightButtons[0]->isChecked()) {
        return 0;
    }
    return m_backlightButtons[1]->isChecked() ? 1 : 2;
}
