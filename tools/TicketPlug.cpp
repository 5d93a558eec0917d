/*
 * Checks a ticket plugin file and prints what it holds, or draws its ticket into a PNG picture.
 * Run picks Check or Render from the first argument, and both load the file through Read, which
 * prints the reasons when it is refused. Render reads all its options before it touches the file,
 * so a wrong command line gives 2 whatever state the file is in. A file that cannot be used or
 * written gives 1.
 */
#include "TicketPlug.h"

#include "QStringOut.h"
#include "reslib/PreviewPane.h"
#include "platform/Clock.h"
#include "reslib/TicketPlugin.h"
#include "reslib/TicketPluginFile.h"

#include <QImage>
#include <cmath>
#include <limits>
#include <optional>

namespace ticketplug {
namespace {

constexpr const char* Usage =
    "usage: ticketplug check FILE\n"
    "       ticketplug render FILE OUT.png [--stop NAME] [--ticket N] [--route N] [--row N]\n"
    "                         [--company I] [--date TEXT] [--time hh:mm:ss]\n";

// An empty result has already been explained on out, so callers just return 1.
std::optional<reslib::ticket::Plugin> Read(const QString& path, std::ostream& out) {
    QStringList reasons;
    std::optional<reslib::ticket::Plugin> plugin = reslib::ticket::ReadPluginFile(path, &reasons);
    if (!plugin) {
        for (const QString& reason : reasons)
            out << path << ": " << reason << '\n';
    }
    return plugin;
}

int Check(const QString& path, std::ostream& out) {
    const std::optional<reslib::ticket::Plugin> plugin = Read(path, out);
    if (!plugin)
        return 1;
    for (const QString& line : reslib::PluginPropertyLines(plugin->info))
        out << line << '\n';
    // The cost is rounded up, so that a fraction above the budget does not print as equal to it:
    // 99.2 shows as 100.
    out << path << ": drawing cost " << qint64(std::ceil(reslib::ticket::DrawCost(*plugin)))
        << " of at most " << reslib::ticket::DrawBudget << '\n';
    // These parts were dropped while the rest of the plugin loaded, so they are warnings and the
    // exit code stays 0.
    for (const QString& problem : plugin->problems)
        out << path << ": warning: " << problem << " (left out)\n";
    const int w = plugin->info.PreviewWidth, h = plugin->info.PreviewHeight;
    if (w > reslib::PreviewRoomWidth || h > reslib::PreviewRoomHeight) {
        out << path << ": warning: the ticket is " << w << " x " << h
            << " px; the console shows only " << reslib::PreviewRoomWidth << " x "
            << reslib::PreviewRoomHeight << " px of it\n";
    }
    return 0;
}

// Both bounds are included. Text such as "12x", or a number too big for long long, fails the
// conversion and gives no value, just as one out of range does.
std::optional<long long> Number(const QString& text, long long lo, long long hi) {
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    if (!ok || n < lo || n > hi)
        return std::nullopt;
    return n;
}

int Render(const QStringList& args, std::ostream& out, std::ostream& err) {
    // Run calls this only with three or more arguments, so both are present.
    const QString path = args.at(1), png = args.at(2);
    // What the console hands over when nothing else is asked for: a first
    // stop, today's date in the display's form, and the time now.
    QString stop = QStringLiteral("駅前");
    QString date = platform::DateMmDdYyyy();
    QString time = platform::TimeHhMmSs();
    // All four are long long so that one table can point at them; they are narrowed only when the
    // ticket is drawn.
    long long ticket = 1, route = 1, row = 1, company = -1;
    constexpr long long i16lo = std::numeric_limits<int16_t>::min();
    constexpr long long i16hi = std::numeric_limits<int16_t>::max();
    // Options come in pairs after the two file names. The value is taken whatever it looks like,
    // and an option given twice keeps its last value.
    for (qsizetype i = 3; i < args.size(); i += 2) {
        const QString& option = args.at(i);
        if (i + 1 >= args.size()) {
            err << option << ": needs a value\n" << Usage;
            return 2;
        }
        const QString& value = args.at(i + 1);
        struct NumberOption {
            const char* name;
            long long* target;
            long long lo, hi;
        };
        // The bounds match the types used in the drawing call, so the casts there lose nothing.
        // Only the company has a tighter lower bound, -1, which is also its default.
        const NumberOption numbers[] = {
            {"--ticket", &ticket, i16lo, i16hi},
            {"--route", &route, std::numeric_limits<int32_t>::min(),
             std::numeric_limits<int32_t>::max()},
            {"--row", &row, i16lo, i16hi},
            {"--company", &company, -1, i16hi},
        };
        bool known = false;
        for (const NumberOption& n : numbers) {
            if (option != QLatin1String(n.name))
                continue;
            known = true;
            const std::optional<long long> v = Number(value, n.lo, n.hi);
            if (!v) {
                err << option << ": a whole number from " << n.lo << " to " << n.hi
                    << " is needed, not \"" << value << "\"\n";
                return 2;
            }
            *n.target = *v;
        }
        // A numeric option also passes through this chain, and known keeps it from being reported
        // as unknown at the end.
        if (option == QLatin1String("--stop")) {
            stop = value;
        } else if (option == QLatin1String("--date")) {
            date = value;
        } else if (option == QLatin1String("--time")) {
            time = value;
        } else if (!known) {
            err << option << ": unknown option\n" << Usage;
            return 2;
        }
    }

    const std::optional<reslib::ticket::Plugin> plugin = Read(path, out);
    if (!plugin)
        return 1;
    // The console's preview: a white picture of the ticket's size, drawn by
    // the same host.
    QImage image(plugin->info.PreviewWidth, plugin->info.PreviewHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The host gets the path, not the plugin loaded above, which serves here to refuse a bad file
    // and to give the picture its size.
    reslib::DrawTicketPreview(image, {path, stop, date, time, int32_t(route), int16_t(ticket),
                              int16_t(row), int16_t(company)});
    if (!image.save(png, "PNG")) {
        err << png << ": cannot write the picture\n";
        return 1;
    }
    return 0;
}

} // namespace

// The argument count is part of each match: --help must stand alone and check takes exactly one
// file. Everything else prints the usage on err and returns 2.
int Run(const QStringList& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args.at(0) == QLatin1String("--help") || args.at(0) == QLatin1String("-h"))) {
        out << Usage;
        return 0;
    }
    if (args.size() == 2 && args.at(0) == QLatin1String("check"))
        return Check(args.at(1), out);
    if (args.size() >= 3 && args.at(0) == QLatin1String("render"))
        return Render(args, out, err);
    err << Usage;
    return 2;
}

} // namespace ticketplug
