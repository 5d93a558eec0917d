// ticketplug: checks a ticket plug-in and draws its ticket, without a display.

#include "TicketPlug.h"
#include "platform/Fonts.h"

#include <QFile>
#include <QGuiApplication>
#include <iostream>

int main(int argc, char** argv) {
    // Tickets are drawn into a picture in memory; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::InstallFontSubstitutions();
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args.append(QFile::decodeName(argv[i]));
    }
    return ticketplug::Run(args, std::cout, std::cerr);
}
