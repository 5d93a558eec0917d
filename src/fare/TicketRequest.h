#pragma once

#include <QString>
#include <cstdint>

namespace fare {

// What a ticket plug-in is asked to draw for one stop.
struct TicketRequest {
    QString PluginPath;
    QString StopName;
    QString DateText;
    QString TimeText;
    int32_t Route = 0;
    int16_t TicketNumber = 0;
    int16_t Row = 0;
    int16_t Company = -1;
};

} // namespace fare
