#pragma once
// The date and time of day, replaceable in tests.

#include <QDateTime>
#include <QString>

namespace platform {

class ClockService {
public:
    virtual ~ClockService() = default;
    virtual QDateTime now() const = 0;
};

ClockService& Clock();
void InstallClockService(ClockService* service);

inline QDateTime Now() {
    return Clock().now();
}
// The date as ten characters mm-dd-yyyy.
QString DateMmDdYyyy();
// The date as yyyy/mm/dd.
QString DateYyyyMmDd();
// The time of day as hh:mm:ss, 24-hour.
QString TimeHhMmSs();

} // namespace platform
