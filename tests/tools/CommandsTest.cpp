// The installed commands as a terminal sees them: what --help prints and
// returns, and what a run without a sound card says.

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Command {
    const char* name;
    const char* path;
};

struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
};

// Without the dummy driver the tools try the sound card as a user's run does.
Ran RunCommand(const QString& path, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("SDL_AUDIODRIVER"));
    p.setProcessEnvironment(env);
    p.start(path, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

class HelpOfCommand : public ::testing::TestWithParam<Command> {};

} // namespace

TEST_P(HelpOfCommand, PrintsItsUsageAndSucceedsWithoutTouchingTheSound) {
    const Ran r = RunCommand(QString::fromUtf8(GetParam().path), {QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QLatin1String("usage:"), Qt::CaseInsensitive))
        << r.out.toStdString();
    EXPECT_FALSE(r.err.contains(QLatin1String("sound"))) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tools, HelpOfCommand,
                         ::testing::Values(Command{"kobrela", KOBRELA_PROGRAM},
                                           Command{"routecsv", KOBRELA_ROUTECSV},
                                           Command{"sndplay", KOBRELA_SNDPLAY},
                                           Command{"ticketplug", KOBRELA_TICKETPLUG},
                                           Command{"kobrela_get_voice", KOBRELA_SOURCE_DIR
                                                   "/scripts/kobrela-get-voice"}),
                         [](const auto& each) { return std::string(each.param.name); });

// sndplay reports its output on its own line: a silent one is named there,
// with the reason, and not again on the error stream.
TEST(SndplayWithoutASoundCard, SaysOnceThatTheSoundIsOff) {
    const Ran r = RunCommand(QStringLiteral(KOBRELA_SNDPLAY),
                             {QStringLiteral(KOBRELA_SOURCE_DIR "/samples/sound/step.wav")});
    if (r.out.startsWith(QLatin1String("output: SDL"))) {
        GTEST_SKIP() << "a sound card plays here: " << r.out.toStdString();
    }
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count(QLatin1String("output: silent (")), 1) << r.out.toStdString();
    EXPECT_EQ(r.err, QString());
}
