/*
 * Logs each box request, then gives the answer at the front of the queue; with none left, Yes/No
 * boxes get Yes and the rest Ok.
 */
#include "support/Fakes.h"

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

} // namespace testing_support
