/*
 * Sends waits to the installed service, or to a real thread sleep when none is set.
 */
#include "ToolPause.h"

#include <QThread>

namespace tools {
namespace {

class RealPause final : public PauseService {
public:
    // Unclamped, -1 would become a huge unsigned wait.
    void sleep(int ms) override { QThread::msleep(static_cast<unsigned long>(ms > 0 ? ms : 0)); }
};

PauseService* g_installed = nullptr;

} // namespace

PauseService& Pauses() {
    static RealPause real;
    return g_installed ? *g_installed : real;
}

// Not owned, so it must outlive its use; null restores the real pause.
void InstallPauseService(PauseService* service) {
    g_installed = service;
}

} // namespace tools
