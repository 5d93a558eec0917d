#pragma once
// Stand-ins for the services that would block a test or need a person.

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Pause.h"

#include <QDateTime>
#include <deque>
#include <functional>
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

// Pauses advance a virtual clock instead of blocking; a hook sees the state
// of the program at each pause.
class VirtualPause : public platform::PauseService {
public:
    VirtualPause() { platform::InstallPauseService(this); }
    ~VirtualPause() override { platform::InstallPauseService(nullptr); }

    void sleep(int ms) override;
    void processEvents() override;

    long long elapsedMs = 0;
    std::vector<int> sleeps;
    int eventPumps = 0;
    std::function<void(int)> onSleep;
};

class FixedClock : public platform::ClockService {
public:
    explicit FixedClock(QDateTime when) : at(std::move(when)) {
        platform::InstallClockService(this);
    }
    ~FixedClock() override { platform::InstallClockService(nullptr); }
    QDateTime now() const override { return at; }

    QDateTime at;
};

} // namespace testing_support
