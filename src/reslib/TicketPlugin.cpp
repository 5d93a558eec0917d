#include "reslib/TicketPlugin.h"

namespace ZelkRes {

namespace {

// Plug-in files are not run yet: the built-in host draws nothing.
class BuiltInHost : public TicketPluginHost {
public:
    void drawSeiriken(QImage&, const SeirikenRequest&) override {}
};

TicketPluginHost* g_host = nullptr;

TicketPluginHost& Host() {
    if (g_host)
        return *g_host;
    static BuiltInHost builtIn;
    return builtIn;
}

} // namespace

void InstallTicketPluginHost(TicketPluginHost* host) {
    g_host = host;
}

void ZKF_DrawSeiriken(const QString& pluginPath, QImage& target, const QString& stopName,
                      const QString& dateText, const QString& timeText, int32_t route,
                      int16_t ticketNumber, int16_t row, int16_t company) {
    SeirikenRequest r;
    r.PluginPath = pluginPath;
    r.StopName = stopName;
    r.DateText = dateText;
    r.TimeText = timeText;
    r.Route = route;
    r.TicketNumber = ticketNumber;
    r.Row = row;
    r.Company = company;
    Host().drawSeiriken(target, r);
}

} // namespace ZelkRes
