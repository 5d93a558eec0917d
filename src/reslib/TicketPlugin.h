#pragma once
// The ticket plug-in host: tells what a plug-in file can print, hands out its
// notes and company names, and draws the ticket a passenger boarding at a
// stop would receive. The drawing host is replaceable, so tests can see what
// it was asked to draw.

#include "fare/TicketRequest.h"

#include <QImage>
#include <QStringList>
#include <QString>
#include <cstdint>
#include <optional>

namespace reslib {

// What a plug-in can print; fourteen signed 32-bit fields in this order.
struct TicketPluginInfo {
    int32_t Reserved = 0;
    int32_t PreviewWidth = 0;
    int32_t PreviewHeight = 0;
    int32_t CanPrintDate = 0;
    int32_t CanPrintTime = 0;
    int32_t CanPrintRoute = 0;
    int32_t CanPrintStop = 0;
    int32_t CanPrintBarcode = 0;
    int32_t BarcodeCount = 0;
    int32_t RouteRangeMax = 0;
    int32_t BarcodeRouteMode = 0;
    int32_t StopRangeFrom = 0;
    int32_t StopRangeTo = 0;
    int32_t CompanySwitch = 0;
};
static_assert(sizeof(TicketPluginInfo) == 56);

class TicketPluginHost {
public:
    virtual ~TicketPluginHost() = default;
    virtual void drawTicket(QImage& target, const fare::TicketRequest& request) = 0;
};

// nullptr restores the built-in host, which runs plug-in files.
void InstallTicketPluginHost(TicketPluginHost* host);

// The lines that tell the operator what a plug-in can print, as the plug-in
// box of the options lists them.
QStringList PluginPropertyLines(const TicketPluginInfo& info);

// Why the file is not a valid plug-in, a reason a line, each naming its
// place in the file; empty for a valid one.
QStringList TicketPluginRefusal(const QString& path);

// Non-zero with the record filled when the file is a valid plug-in; 0 for
// anything else, the record untouched. Reserved is never written.
int32_t ZKF_GetPlgInfo(const QString& path, TicketPluginInfo& info);

// The plug-in's notes; nothing for a file that is not a valid plug-in.
std::optional<QString> TicketPluginNotes(const QString& path);

// The plug-in's company names; none for a file that is not a valid plug-in.
QStringList TicketPluginCompanies(const QString& path);

// Draws the ticket into the top-left corner of target; a file that is not a
// valid plug-in draws nothing. company is an index into the plug-in's company
// names, -1 for none.
void DrawTicketPreview(QImage& target, const fare::TicketRequest& request);

} // namespace reslib
