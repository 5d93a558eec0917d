/*
 * Lets code that shows message boxes or pauses run unattended: boxes are logged and answered at
 * once, and pauses only add to a counter.
 */
#include "support/Fakes.h"

#include <QCoreApplication>

namespace testing_support {

platform::MsgResult RecordingMessages::show(QWidget*, const platform::MsgRequest& request) {
    shown.push_back(request);
    if (!answers.empty()) {
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
    switch (request.buttons) {
    case platform::MsgButtons::YesNo:
    case platform::MsgButtons::YesNoCancel:
        return platform::MsgResult::Yes;
    default:
        return platform::MsgResult::Ok;
    }
}

void VirtualPause::sleep(int ms) {
    sleeps.push_back(ms);
    elapsedMs += ms;
    // Runs after elapsedMs has grown, so the hook sees the time at the pause's end.
    if (onSleep) {
        onSleep(ms);
    }
}

void VirtualPause::processEvents() {
    ++eventPumps;
    QCoreApplication::processEvents();
}

} // namespace testing_support
