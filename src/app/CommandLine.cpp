/*
 * Reads the arguments once from left to right into a RunOptions, and on the first unusable value
 * returns at once with a sentence in error. Options that take a value are looked up in one table:
 * those with a side-setting key are checked and collected as key and value pairs for the caller to
 * apply, while the others are parsed into fields of their own. A rule that spans two options waits
 * until the whole list is read. What comes back is complete only while error is empty.
 */
#include "app/CommandLine.h"

#include "console/DisplayOptions.h"
#include "display/RideController.h"
#include "fare/StopNames.h"
#include "video/VideoWriter.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

struct ValueOption {
    const char* name;
    // The side-setting key it sets, or null for a ride or editor option.
    const char* key;
};

// An entry with a key needs a test in CheckSetting, or its value is judged as a ticket mode. An
// entry without one needs its own branch in ParseCommandLine, or it is read as a speed.
constexpr ValueOption ValueOptions[] = {
    {"--scale", display_options::ScaleKey},
    {"--fares", display_options::FaresKey},
    {"--tickets", display_options::TicketsKey},
    {"--languages", display_options::LanguagesKey},
    {"--style", display_options::StyleKey},
    {"--dots", display_options::DotsKey},
    {"--ride", nullptr},
    {"--speed", nullptr},
    {"--edit", nullptr},
    {"--record", nullptr},
    {"--fps", nullptr},
};

// The same rates are written out in the --fps error and in the usage text, so a change here has to
// be made in both.
constexpr int RecordRates[] = {25, 30, 50, 60};

// The ride window's speeds as a sentence names them: "1, 2, ... or 60".
QString SpeedList() {
    QStringList speeds;
    for (int s : display::RideController::Speeds) {
        speeds << QString::number(s);
    }
    // The last speed is taken off the list before the rest are joined, so 1, 2 and 60 give "1, 2
    // or 60". The list must hold at least one speed, since takeLast() may not be called on an
    // empty one.
    const QString last = speeds.takeLast();
    return speeds.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Why a setting's value cannot be used for a run, or nothing.
QString CheckSetting(const QString& name, const QString& value) {
    if (name == QLatin1String("--scale")) {
        bool ok = false;
        const double scale = value.toDouble(&ok);
        return ok && scale >= 0.5 && scale <= 4
                   ? QString()
                   : QStringLiteral("--scale needs a number from 0.5 to 4, not ") + value;
    }
    if (name == QLatin1String("--fares")) {
        return value == QLatin1String("3") || value == QLatin1String("4")
                   ? QString()
                   : QStringLiteral("--fares needs 3 or 4, not ") + value;
    }
    if (name == QLatin1String("--languages")) {
        QString why;
        // Only whether the list parses matters here: the parsed languages are dropped, and the
        // text as typed is what goes into runValues.
        return fare::ParseLanguageList(value, &why).isEmpty()
                   ? QStringLiteral("--languages needs a list of ja, en, zh-Hans, zh-TW and ko: ") + why
                   : QString();
    }
    if (name == QLatin1String("--dots")) {
        return value == QLatin1String("square") || value == QLatin1String("round")
                   ? QString()
                   : QStringLiteral("--dots needs square or round, not ") + value;
    }
    if (name == QLatin1String("--style")) {
        return display_options::IsStyle(value)
                   ? QString()
                   : QStringLiteral("--style needs led, lcd or both, not ") + value;
    }
    // Reached for --tickets alone, because every other option with a key has returned above.
    return display_options::IsTicketMode(value)
               ? QString()
               : QStringLiteral("--tickets needs off, pages or latest, not ") + value;
}

} // namespace

RunOptions ParseCommandLine(const QStringList& arguments) {
    RunOptions options;
    // The index also moves inside the loop, when an option takes the following argument as its
    // value.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // Parsing goes on after a request for help, so a bad value later in the list can still set
        // error beside it.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
            continue;
        }
        if (arg == QLatin1String("--force")) {
            options.recordForce = true;
            continue;
        }
        QString name = arg;
        QString value;
        bool hasValue = false;
        // The split is at the first equals sign, so "--record=a=b.mp4" gives the name "--record"
        // and the value "a=b.mp4". With "--fares=" the value is empty but counts as given: the
        // next argument is left alone and the empty text is refused by the check.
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
        // An argument that matches nothing is passed over without an error, because RunKobrela
        // hands the command line on to the toolkit, which has options of its own such as
        // -platform.
        if (!match) {
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                options.error = name + QStringLiteral(" needs a value");
                return options;
            }
            // The next argument is taken whatever it looks like: in "--ride --speed 2" the route
            // becomes "--speed", which the digit check then refuses.
            value = arguments[++i];
        }
        if (match->key) {
            if (const QString why = CheckSetting(name, value); !why.isEmpty()) {
                options.error = why;
                return options;
            }
            // An option given twice adds two pairs, kept in the order of the command line.
            options.runValues.append({QLatin1String(match->key), value});
        } else if (name == QLatin1String("--ride") || name == QLatin1String("--edit")) {
            // A route as the console takes it: one to five digits.
            static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
            // The route stays text and is not turned into a number, so leading zeros such as those
            // in "007" are kept.
            if (!digits.match(value).hasMatch()) {
                options.error = name + QStringLiteral(" needs a route of 1 to 5 digits, not ") + value;
                return options;
            }
            (name == QLatin1String("--ride") ? options.rideRoute : options.editRoute) = value;
        } else if (name == QLatin1String("--record")) {
            // A refused file name ends the parse here, before any window or audio engine exists.
            // RecordRefusal looks at the whole request later.
            if (const QString why = video::ExtensionRefusal(value); !why.isEmpty()) {
                options.error = why;
                return options;
            }
            options.recordFile = value;
        } else if (name == QLatin1String("--fps")) {
            bool ok = false;
            const int fps = value.toInt(&ok);
            // The ok flag is tested first because toInt() gives 0 for text that is not a whole
            // number, such as "29.97".
            if (!ok || std::find(std::begin(RecordRates), std::end(RecordRates), fps) ==
                           std::end(RecordRates)) {
                options.error = QStringLiteral("--fps needs 25, 30, 50 or 60, not ") + value;
                return options;
            }
            options.recordFps = fps;
        } else {
            // Only the speeds the ride window offers.
            bool ok = false;
            // This branch stands for --speed, the one option without a key not named above. When
            // it is never given, rideSpeed stays unset and RunKobrela uses 1.
            const int speed = value.toInt(&ok);
            if (!ok || std::find(display::RideController::Speeds.begin(), display::RideController::Speeds.end(), speed) ==
                           display::RideController::Speeds.end()) {
                options.error = QStringLiteral("--speed needs %1, not %2").arg(SpeedList(), value);
                return options;
            }
            options.rideSpeed = speed;
        }
    }
    // Tested after the loop because --record may come before --ride. The reverse is no error: a
    // ride without a file runs in the windows.
    if (!options.recordFile.isEmpty() && options.rideRoute.isEmpty()) {
        options.error = QStringLiteral("--record needs --ride ROUTE");
    }
    return options;
}

QString CommandLineUsage() {
    // The %1 in the --speed line is filled from SpeedList(), the same source as the error for a
    // bad speed, so both follow the ride window's list.
    return QStringLiteral(
        "Usage: kobrela [options]\n"
        "  --scale N             draw both windows N times as large (this run only)\n"
        "  --fares 3|4           fare digits shown under each ticket number\n"
        "  --tickets off|pages|latest\n"
        "                        how ticket numbers above 24 are shown\n"
        "  --languages LIST      show the stop names in turn in these languages,\n"
        "                        e.g. ja,en,zh-Hans,zh-TW,ko (this run only)\n"
        "  --style led|lcd|both  the LED panel, the LCD view, or both windows\n"
        "  --dots square|round   the LED strip's dots (round: the unlit ones dim too)\n"
        "  --ride ROUTE          run a ride of ROUTE by its timetable\n"
        "  --speed N             the ride's speed (%1)\n"
        "  --edit ROUTE          open ROUTE in the route editor (a new route if there is none)\n"
        "  --record FILE         render the ride into a video file (.mp4, .mkv or .webm)\n"
        "                        without a window, and end when it is written\n"
        "  --fps 25|30|50|60     the video's frames a second (30)\n"
        "  --force               let --record replace an existing file\n"
        "  -h, --help            show this text\n")
        .arg(SpeedList());
}
