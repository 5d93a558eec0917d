#pragma once
// Stand-ins for the services that would block a test or need a person: the
// core's pauses and clock, and the message boxes of the widgets.

#include "platform/MessageBox.h"
#include "support/CoreFakes.h"

#include <deque>
#include <vector>

namespace testing_support {

// Records every box and answers from a queue (OK or Yes when it runs dry).
class RecordingMessages : public platform::MessageService {
public:
    RecordingMessages() { platform::InstallMessageService(this); }
    ~RecordingMessages() override { platform::InstallMessageService(nullptr); }

    platform::MsgResult show(QWidget* owner, const platform::MsgRequest& request) override;

    std::vector<platform::MsgRequest> shown;
    std::deque<platform::MsgResult> answers;
};

} // namespace testing_support
