// What the display controller reaches through the console: the sound
// channels, the tape, the message box, the clock's timer, the late-night
// switch, the company list and the ticket preview.

#include "console/ConsoleWindow.h"

#include "console/DisplayOptions.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "reslib/TicketPlugin.h"
#include "settings/OptionsDialog.h"
#include "sound/SoundChannels.h"
#include "sound/Tape.h"

namespace {

// S4 leaves the switch for the final return, so every path gives a channel. With no default case,
// a compiler can still warn of an enumerator left out here.
SoundChannels::Channel ChannelOf(display::Channel c) {
    switch (c) {
    case display::Channel::S1:
        return SoundChannels::Channel::S1;
    case display::Channel::S2:
        return SoundChannels::Channel::S2;
    case display::Channel::S3:
        return SoundChannels::Channel::S3;
    case display::Channel::S4:
        break;
    }
    return SoundChannels::Channel::S4;
}

// Narrows the settings to what the tape takes. Only Always gives true for the first flag and only
// Sync for the second; other choices give false.
Tape::TapeChimes Chimes(const settings::PreBroadcastSound& p) {
    return {p.Choice == settings::PreChimeChoice::Always, p.Play == settings::Playing::Sync, p.File,
            p.File1, p.File2, p.File3};
}

} // namespace

void ConsoleWindow::play(const QString& file, display::Channel channel, bool sync,
                         std::function<void()> then) {
    // The continuation is moved, not called here: when it runs is up to PlaySound.
    SoundChannels::PlaySound(file, ChannelOf(channel), sync ? 1 : 0, 0, std::move(then));
}

bool ConsoleWindow::loadTape(const QString& broadcastFolder, const QString& route,
                             const QString& fareFolder) {
    return Tape::TapeLoad(broadcastFolder, route, fareFolder);
}

void ConsoleWindow::tapeForward(const settings::PreBroadcastSound& chimes,
                                std::function<void()> then) {
    // The chimes are converted anew for each move, so a move follows the settings passed with it
    // and nothing is remembered here.
    Tape::TapeForward(Chimes(chimes), std::move(then));
}

void ConsoleWindow::tapeBack(const settings::PreBroadcastSound& chimes,
                             std::function<void()> then) {
    Tape::TapeBack(Chimes(chimes), std::move(then));
}

bool ConsoleWindow::tapeAsksForStep() const {
    // The flag belongs to the entry the tape stands at now, so the answer changes as the tape
    // moves. Only the value 1 asks for a step.
    return Tape::StepFlag(Tape::TapePosition()) == 1;
}

void ConsoleWindow::showMessage(const QString& text) {
    platform::MsgBox(text);
}

void ConsoleWindow::after(int ms, std::function<void()> then) {
    m_after.start(ms, std::move(then));
}

QDateTime ConsoleWindow::now() const {
    return platform::Now();
}

void ConsoleWindow::beforeDisplay() {
    // A plug-in edited while the program runs shows whole at the next stop;
    // the company chosen stays chosen while the new list still has it.
    const int chosen = m_companyList->currentIndex();
    // The index has to be read before this call, which may fill the list again and lose the
    // selection.
    if (m_options.ReloadChangedPlugin(m_settings.TicketPluginPath)) {
        // The place in the list is kept, not the name. With index 3 chosen, a new list of five
        // keeps 3, while a list of three gives -1, no selection. A -1 from before stays -1.
        m_companyList->setCurrentIndex(chosen < m_companyList->count() ? chosen : -1);
    }
}

bool ConsoleWindow::lateNight() const {
    return m_lateNightCheck->isChecked();
}

int ConsoleWindow::company() const {
    // Gives -1 when no company is selected, as beforeDisplay can leave it.
    return m_companyList->currentIndex();
}

QString ConsoleWindow::tapeWelcome() const {
    return Tape::AnnounceText(1);
}

QString ConsoleWindow::companyName() const {
    return m_companyList->currentText();
}

fare::TicketView ConsoleWindow::ticketView() const {
    // Read from the options at each call, so a new mode counts without being handed over, unlike
    // the fare digits, which ApplyDisplayOptions has to pass to the controller.
    return display_options::TicketMode();
}

void ConsoleWindow::drawTicket(const std::optional<fare::TicketRequest>& ticket) {
    // Clearing comes first in either case, so having no ticket leaves the preview blank instead of
    // showing the last one.
    m_ticketPreview->Cls();
    if (ticket) {
        // Draws straight into the preview's image, the same one onCopyPreviewClicked puts on the
        // clipboard. Refresh then brings the drawing to the screen.
        reslib::DrawTicketPreview(m_ticketPreview->Image(), *ticket);
        m_ticketPreview->Refresh();
    }
}
