// samplesettings: the first settings file ./run writes.

#include "records/SettingsFile.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Run as over a terminal with no display: a GUI platform could not start.
int RunTool(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The suite itself may run with another platform in this variable, such as offscreen, which
    // would let a GUI application start unnoticed.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KOBRELA_SAMPLESETTINGS), args);
    // A timeout, a program that cannot be started and a crash all come back as -1, so the callers'
    // comparison with 0 fails on each of them.
    if (!p.waitForFinished(30000)) {
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

TEST(SampleSettingsTest, ChoosesTheSampleFilesThatExistAndLeavesAFileAlone) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("kobrela.in4"));
    ASSERT_EQ(RunTool({target, QStringLiteral(KOBRELA_SOURCE_DIR "/samples")}), 0);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const settings_file::SettingsData data = settings_file::Read(f.readAll());
    f.close();
    const settings_file::Options& o = data.options;
    // QFile::exists is false for an empty path too, so a setting left blank fails here just as one
    // naming a missing file does.
    for (const QString& path : {o.RouteSetSound, o.ResetSound, o.StepSound.File, o.StepSound.File3,
                                o.PreBroadcastSound.File, o.TicketPluginPath})
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_EQ(o.UseTicketPreview, 1);
    EXPECT_FALSE(o.TicketFixedDate.isEmpty());

    // The second run meets a file that holds no settings at all. It must still exit with 0 and
    // keep the four bytes as they are.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("mine");
    f.close();
    ASSERT_EQ(RunTool({target, QStringLiteral(KOBRELA_SOURCE_DIR "/samples")}), 0);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine"));
}
