/*
 * Answers requests for the time through one replaceable clock and formats its date or time as
 * text; the system clock serves while none is installed.
 */
#include "platform/Clock.h"

namespace platform {
namespace {

class RealClock final : public ClockService {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

ClockService* g_installed = nullptr;

} // namespace

ClockService& Clock() {
    static RealClock real;
    return g_installed ? *g_installed : real;
}

void InstallClockService(ClockService* service) {
    // Not owned: the service must outlive its use here, and null brings the real clock back.
    g_installed = service;
}

QString DateMmDdYyyy() {
    return Now().date().toString(QStringLiteral("MM-dd-yyyy"));
}
QString DateYyyyMmDd() {
    return Now().date().toString(QStringLiteral("yyyy/MM/dd"));
}
QString TimeHhMmSs() {
    return Now().time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace platform
