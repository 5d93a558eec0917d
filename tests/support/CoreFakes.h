#pragma once
// Stand-ins for the services of the core that would make a test slow or
// depend on the day or the machine: pauses, the clock and the user's
// configuration folder.

#include "platform/Clock.h"
#include "platform/Pause.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace testing_support {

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

// Points XDG_CONFIG_HOME at a folder of its own while it lives: an
// executable's folder that cannot be written sends the settings to the
// user's configuration folder, and a test never reaches the real one.
class TemporaryConfigFolder {
public:
    TemporaryConfigFolder();

private:
    QTemporaryDir m_dir;
};

} // namespace testing_support
