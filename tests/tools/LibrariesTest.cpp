// The command-line tools load only the toolkit parts they use: the sound
// player and the route converter no Qt Gui or Widgets, the ticket plug-in
// tool no Widgets; the program loads FFmpeg only to record, through its
// encoders' module. ldd lists every library the loader brings in, the
// libraries' own needs included.

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct Tool {
    const char* name;
    const char* path;
    // The start of the names of libraries it must not load.
    std::vector<const char*> absent;
};

QStringList LoadedLibraries(const QString& path) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {path});
    if (!ldd.waitForFinished(30000) || ldd.exitCode() != 0) {
        ADD_FAILURE() << "ldd failed on " << path.toStdString();
        return {};
    }
    QStringList names;
    static const QRegularExpression name(QStringLiteral("^\\s*(\\S+)"));
    for (const QString& line : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split('\n')) {
        if (const auto m = name.match(line); m.hasMatch())
            names << m.captured(1);
    }
    return names;
}

class ToolLibraries : public ::testing::TestWithParam<Tool> {};

} // namespace

TEST_P(ToolLibraries, LoadNothingTheyDoNotUse) {
    const QStringList loaded = LoadedLibraries(QString::fromUtf8(GetParam().path));
    ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Core.so.6"))) << loaded.join(' ').toStdString();
    for (const char* absent : GetParam().absent) {
        for (const QString& library : loaded) {
            EXPECT_FALSE(library.startsWith(QLatin1String(absent))) << library.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolLibraries,
                         ::testing::Values(
                             Tool{"sndplay", KOBRELA_SNDPLAY, {"libQt6Gui.", "libQt6Widgets."}},
                             Tool{"routecsv", KOBRELA_ROUTECSV, {"libQt6Gui.", "libQt6Widgets."}},
                             Tool{"ticketplug", KOBRELA_TICKETPLUG, {"libQt6Widgets."}},
                             Tool{"kobrela", KOBRELA_PROGRAM, {"libavcodec.", "libavformat."}}),
                         [](const auto& each) { return std::string(each.param.name); });
