#pragma once
// What a fuzz target promises beyond "no crash". A broken promise aborts, so
// that libFuzzer keeps the input and its replay test fails.

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzzing {

[[noreturn]] inline void Broken(const char* what, const char* file, int line,
                                const QString& detail) {
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, what);
    if (!detail.isEmpty()) {
        std::fprintf(stderr, "  %s\n", detail.toLocal8Bit().constData());
    }
    std::abort();
}

} // namespace fuzzing

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::fuzzing::Broken(#cond, __FILE__, __LINE__, QString());                               \
    } while (false)

// The detail (a QString) names what the reader said, to tell one fault from another.
#define FUZZ_CHECK_SAYING(cond, detail)                                                            \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::fuzzing::Broken(#cond, __FILE__, __LINE__, (detail));                                \
    } while (false)
