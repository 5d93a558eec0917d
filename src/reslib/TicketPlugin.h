#pragma once
// The ticket plug-in host: draws the ticket a passenger boarding at a stop
// would receive. The host behind it is replaceable, so tests can see what
// it was asked to draw.

#include <QImage>
#include <QString>
#include <cstdint>

namespace ZelkRes {

struct SeirikenRequest {
    QString PluginPath;
    QString StopName;
    QString DateText;
    QString TimeText;
    int32_t Route = 0;
    int16_t TicketNumber = 0;
    int16_t Row = 0;
    int16_t Company = -1;
};

class TicketPluginHost {
public:
    virtual ~TicketPluginHost() = default;
    virtual void drawSeiriken(QImage& target, const SeirikenRequest& request) = 0;
};

// nullptr restores the built-in host.
void InstallTicketPluginHost(TicketPluginHost* host);

void ZKF_DrawSeiriken(const QString& pluginPath, QImage& target, const QString& stopName,
                      const QString& dateText, const QString& timeText, int32_t route,
                      int16_t ticketNumber, int16_t row, int16_t company);

} // namespace ZelkRes
