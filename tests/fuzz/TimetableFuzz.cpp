// Timetables as a ride reads them: a file either gives a message, or stops
// of a route's size whose filled-in times never run backwards.

#include "FuzzCheck.h"

#include "fare/FareTable.h"
#include "fare/Timetable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    fare::Timetable table;
    QString error;
    if (!fare::ParseTimetable(bytes, table, error)) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(table.Stops.empty());
        return 0;
    }
    FUZZ_CHECK(!table.Stops.empty() && table.Stops.size() <= size_t(FareTableRows));
    for (size_t k = 0; k < table.Stops.size(); ++k) {
        const fare::TimetableStop& s = table.Stops[k];
        FUZZ_CHECK(s.ArriveAt >= 0 && s.ArriveAt <= s.DepartAt);
        FUZZ_CHECK(k == 0 || table.Stops[k - 1].DepartAt <= s.ArriveAt);
        if (s.Arrival) {
            FUZZ_CHECK(*s.Arrival == s.ArriveAt);
        }
        if (s.Departure) {
            FUZZ_CHECK(*s.Departure == s.DepartAt);
        }
    }
    return 0;
}
