#include "app/CommandLine.h"

namespace {

struct ValueOption {
    const char* name;
    // The side-setting key it sets, or null for a ride option.
    const char* key;
};

constexpr ValueOption ValueOptions[] = {
    {"--scale", "scale"},
    {"--fares", "fares"},
    {"--tickets", "tickets"},
    {"--ride", nullptr},
    {"--speed", nullptr},
};

} // namespace

RunOptions ParseCommandLine(const QStringList& arguments) {
    RunOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
            continue;
        }
        QString name = arg;
        QString value;
        bool hasValue = false;
        if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
            hasValue = true;
        }
        const ValueOption* match = nullptr;
        for (const ValueOption& o : ValueOptions) {
            if (name == QLatin1String(o.name)) {
                match = &o;
            }
        }
        if (!match) {
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                options.error = name + QStringLiteral(" needs a value");
                return options;
            }
            value = arguments[++i];
        }
        if (match->key) {
            options.runValues.append({QLatin1String(match->key), value});
        } else if (name == QLatin1String("--ride")) {
            options.rideRoute = value;
        } else {
            bool ok = false;
            const double speed = value.toDouble(&ok);
            if (!ok || speed <= 0) {
                options.error = QStringLiteral("--speed needs a positive number, not ") + value;
                return options;
            }
            options.rideSpeed = speed;
        }
    }
    return options;
}

QString CommandLineUsage() {
    return QStringLiteral(
        "Usage: kobrela [options]\n"
        "  --scale N             draw both windows N times as large (this run only)\n"
        "  --fares 3|4           fare digits shown under each ticket number\n"
        "  --tickets off|pages|latest\n"
        "                        how ticket numbers above 24 are shown\n"
        "  --ride ROUTE          run a ride of ROUTE by its timetable\n"
        "  --speed N             the ride's speed (1, 2, 5, 10, 30 or 60)\n"
        "  -h, --help            show this text\n");
}
