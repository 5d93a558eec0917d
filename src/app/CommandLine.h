#pragma once
// What the command line asks of one run. Settings given here (scale, fare
// digits, ticket pages) stand over the stored side settings for this run
// only; a ride starts once the windows are up.

#include <QString>
#include <QStringList>
#include <optional>

struct RunOptions {
    // Side-setting keys and values for this run only ("scale" -> "1.5", ...).
    QList<QPair<QString, QString>> runValues;
    // A ride by the timetable of this route, at this speed.
    QString rideRoute;
    std::optional<double> rideSpeed;
    // The route editor with this route, at start.
    QString editRoute;
    // The ride rendered into this video file instead of shown, at fps
    // frames a second; an existing file is replaced only with force.
    QString recordFile;
    int recordFps = 30;
    bool recordForce = false;
    // --help: print `usage` and end with 0.
    bool help = false;
    // A word that could not be used: print it with `usage` and end with 2.
    QString error;
};

// Reads the program's own options from the arguments after the program's
// name; arguments it does not know are left to the toolkit.
RunOptions ParseCommandLine(const QStringList& arguments);
QString CommandLineUsage();
