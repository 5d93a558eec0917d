// Readings files as the announcer reads them: every bad line is named by its
// number within the file, and the table the rest make replaces text without
// fault.

#include "FuzzCheck.h"

#include "speech/Readings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    speech::ReadingTable table;
    QStringList problems;
    table.addFile(bytes, QStringLiteral("f"), &problems);
    const qsizetype lines = bytes.count('\n') + 1;
    for (const QString& problem : problems) {
        FUZZ_CHECK(problem.startsWith(QStringLiteral("f:")));
        bool numbered = false;
        const qsizetype line = problem.section(u':', 1, 1).toLongLong(&numbered);
        FUZZ_CHECK(numbered && line >= 1 && line <= lines);
    }
    const QString text = QString::fromUtf8(bytes);
    const QString said = table.apply(text);
    FUZZ_CHECK(text.isEmpty() == said.isEmpty());
    return 0;
}
