// The fare rules are plain computations: their tests run on Qt Core alone,
// and nothing they link brings in the window toolkit.

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

TEST(FareCore, LoadsNoWindowLibrary) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "the process's mappings cannot be read here";
    }
    const QByteArray mapped = maps.readAll();
    ASSERT_TRUE(mapped.contains("libQt6Core")) << "the mappings name no library";
    for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6DBus"}) {
        EXPECT_FALSE(mapped.contains(library)) << library << " is loaded";
    }
}
