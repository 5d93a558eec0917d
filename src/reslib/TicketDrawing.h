#pragma once
// Draws a parsed plug-in's ticket for one stop.

#include "reslib/TicketPluginFile.h"

#include <QImage>
#include <QString>
#include <cstdint>

namespace reslib::ticket {

// What the display update hands over for one ticket.
struct TicketValues {
    QString stop;
    QString date; // mm-dd-yyyy or yyyy/mm/dd
    QString time; // hh:mm:ss
    int32_t route = 0;
    int16_t ticket = 0;
    int16_t row = 0;
    int16_t company = -1; // index into the plug-in's companies, -1 for none
};

QString Expand(const Template& t, const TicketValues& values, const QStringList& companies);

// Paints the ticket into the top-left corner of target, clipped to it.
void DrawTicket(QImage& target, const Plugin& plugin, const TicketValues& values);

} // namespace reslib::ticket
