#pragma once
// ticketplug: for authors of ticket plug-ins. "check" tells whether the
// console would take a file and why not; "render" draws its ticket as the
// console's preview would, into a PNG file.

#include <QStringList>
#include <iosfwd>

namespace ticketplug {

// The tool's whole run: 0 when done (a file taken, a ticket drawn, the usage
// asked for with --help), 1 when
// the file is refused or the picture cannot be written, 2 for a wrong
// command line. Drawing needs a QGuiApplication.
int Run(const QStringList& args, std::ostream& out, std::ostream& err);

} // namespace ticketplug
