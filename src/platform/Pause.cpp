/*
 * Sends pauses and event processing to an installed service, or to the real thread and event loop
 * when none is set.
 */
#include "platform/Pause.h"

#include <QCoreApplication>
#include <QThread>

namespace platform {
namespace {

class RealPause final : public PauseService {
public:
    void sleep(int ms) override {
        // Negative times also yield; cast to unsigned, they would become huge waits.
        if (ms <= 0) {
            QThread::yieldCurrentThread();
        } else {
            QThread::msleep(static_cast<unsigned long>(ms));
        }
    }
    void processEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
};

PauseService* g_installed = nullptr;

} // namespace

PauseService& Pauses() {
    static RealPause real;
    return g_installed ? *g_installed : real;
}

void InstallPauseService(PauseService* service) {
    g_installed = service;
}

} // namespace platform
