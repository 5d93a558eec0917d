#include "support/CoreFakes.h"

#include <QCoreApplication>

namespace testing_support {

void VirtualPause::sleep(int ms) {
    sleeps.push_back(ms);
    elapsedMs += ms;
    if (onSleep) {
        onSleep(ms);
    }
}

void VirtualPause::processEvents() {
    ++eventPumps;
    QCoreApplication::processEvents();
}

TemporaryConfigFolder::TemporaryConfigFolder() {
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
}

} // namespace testing_support
