// Route files as the program loads them. A route that loads dumps to CSV and
// builds back to the same rows: the numbers always, each name wherever code
// page 932 gives its bytes back unchanged (the dump warns where it does not).

#include "FuzzCheck.h"
#include "RouteNames.h"

#include "RouteCsv.h"
#include "fare/DataIo.h"
#include "platform/Cp932.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzing;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<FareRow> rows;
    QString error;
    if (!DataIo::ParseRouteFile(bytes, 1, rows, error)) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(rows.size() >= 2 && rows.size() <= size_t(FareTableRows));

    std::vector<FareRow> dumped;
    QStringList warnings;
    if (!routecsv::ReadRouteFile(bytes, dumped, error, &warnings)) {
        // Only a line break in a name keeps the dump from what the program loads.
        FUZZ_CHECK_SAYING(std::any_of(rows.begin(), rows.end(),
                                      [](const FareRow& r) {
                                          return r.StopName.contains(u'\n') ||
                                                 r.StopName.contains(u'\r');
                                      }),
                          error);
        return 0;
    }
    FUZZ_CHECK(dumped == rows);

    QByteArray built;
    routecsv::Problem problem;
    const bool builds = routecsv::BuildRouteFile(routecsv::ToCsv(rows), built, problem);
    if (!std::all_of(rows.begin(), rows.end(),
                     [](const FareRow& r) { return CsvCanCarry(r.StopName); })) {
        FUZZ_CHECK(!builds);
        return 0;
    }
    FUZZ_CHECK_SAYING(builds, QStringLiteral("line %1: %2").arg(problem.line).arg(problem.message));

    std::vector<FareRow> back;
    FUZZ_CHECK_SAYING(DataIo::ParseRouteFile(built, 1, back, error), error);
    FUZZ_CHECK(back.size() == rows.size());
    const std::vector<QByteArray> before = RawNames(bytes);
    const std::vector<QByteArray> after = RawNames(built);
    FUZZ_CHECK(before.size() == rows.size() && after.size() == rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        FUZZ_CHECK(SameNumbers(back[r], rows[r]));
        const QByteArray& raw = before[r];
        if (platform::cp932::encode(platform::cp932::decode(raw)) == raw) {
            FUZZ_CHECK(after[r] == raw);
            FUZZ_CHECK(back[r].StopName == rows[r].StopName);
        } else {
            FUZZ_CHECK(!warnings.isEmpty());
        }
    }
    return 0;
}
