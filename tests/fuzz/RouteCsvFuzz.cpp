// The routecsv CSV. What parses serialises and parses back to the same rows,
// and builds a route file that both the dump and the program read back as
// those rows (names as code page 932 holds them).

#include "FuzzCheck.h"
#include "RouteNames.h"

#include "RouteCsv.h"
#include "fare/DataIo.h"
#include "platform/Cp932.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzing;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<FareRow> rows;
    routecsv::Problem problem;
    if (!routecsv::ParseCsv(text, rows, problem)) {
        FUZZ_CHECK(!problem.message.isEmpty());
        return 0;
    }
    FUZZ_CHECK(!rows.empty() && rows.size() <= size_t(FareTableRows));

    std::vector<FareRow> again;
    routecsv::Problem againProblem;
    FUZZ_CHECK_SAYING(routecsv::ParseCsv(routecsv::ToCsv(rows), again, againProblem),
                      againProblem.message);
    FUZZ_CHECK(again == rows);

    QByteArray built;
    FUZZ_CHECK_SAYING(routecsv::BuildRouteFile(text, built, problem), problem.message);
    std::vector<FareRow> dumped;
    QString error;
    FUZZ_CHECK_SAYING(routecsv::ReadRouteFile(built, dumped, error), error);
    FUZZ_CHECK(dumped.size() == rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        FUZZ_CHECK(SameNumbers(dumped[r], rows[r]));
        FUZZ_CHECK(dumped[r].StopName ==
                   platform::cp932::decode(platform::cp932::encode(rows[r].StopName)));
    }
    if (rows.size() >= 2) {
        std::vector<FareRow> loaded;
        FUZZ_CHECK_SAYING(DataIo::ParseRouteFile(built, 1, loaded, error), error);
        FUZZ_CHECK(loaded == dumped);
    }
    return 0;
}
