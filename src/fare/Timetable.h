#pragma once
// A route's timetable, `<route>dia.csv` in the fare folder: UTF-8, `#` lines
// are comments, one line per row of the route file in order,
// `stop name,arrival,departure` with times H:MM:SS or HH:MM:SS (hours may
// pass 24; an empty time is unknown). A ride runs the route by it.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace fare {

struct TimetableStop {
    QString StopName;
    // Seconds from the start of the service day, as the file gives them.
    std::optional<int> Arrival;
    std::optional<int> Departure;
    // Both times, the unknown ones filled in: a missing one of the pair is
    // the other, and a stop with neither lies in proportion between the known
    // stops around it.
    int ArriveAt = 0;
    int DepartAt = 0;
};

struct Timetable {
    std::vector<TimetableStop> Stops;
};

// Largest file read, far above 301 stops of long names.
inline constexpr qint64 TimetableMaxBytes = 1 << 20;

// folder + separator (unless empty or already there) + route name + "dia.csv".
QString TimetablePath(const QString& folder, const QString& routeName);

// The stops of a timetable file's bytes; on failure the operator's message
// is in error and `out` is left alone.
bool ParseTimetable(const QByteArray& bytes, Timetable& out, QString& error);

// Reads the route's timetable from the fare folder; on failure the message
// names the file.
bool LoadTimetable(const QString& folder, const QString& routeName, Timetable& out,
                   QString& error);

// The seconds of a time written H:MM:SS or HH:MM:SS (hours may pass 24);
// none for an empty text; false for anything else, spaces around it included.
bool ParseTimetableTime(QStringView text, std::optional<int>& seconds);

// A time of the day as H:MM:SS, hours past 24 kept.
QString TimetableTimeText(int seconds);

} // namespace fare
