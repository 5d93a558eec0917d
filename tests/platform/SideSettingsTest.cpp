/*
 * Checks settings held as key=value lines: how text is parsed, which value wins, how numbers are
 * bounded and what is written back. Most tests stay in memory, passing text through Parse, a
 * change and Format, then Parse again. The last works on a real file, setting the executable path
 * and reloading before it touches the settings. That path and the run's settings are shared by the
 * whole process, so the test resets both at the end.
 */
#include "platform/SideSettings.h"

#include "platform/AppInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::SideSettings;

TEST(SideSettings, KeepsUnknownKeysAndDropsBrokenLines) {
    SideSettings s = SideSettings::Parse("# note\nscale = 1.5\nbroken line\n=x\nother=keep me\n");
    EXPECT_EQ(s.Text(QStringLiteral("scale")), QStringLiteral("1.5"));
    s.SetStored(QStringLiteral("fares"), QStringLiteral("4"));
    // Storing an empty text takes the key out: after the round trip, scale gives the caller's
    // fallback.
    s.SetStored(QStringLiteral("scale"), QString());
    const SideSettings back = SideSettings::Parse(s.Format());
    EXPECT_EQ(back.Text(QStringLiteral("other")), QStringLiteral("keep me"));
    EXPECT_EQ(back.Text(QStringLiteral("fares")), QStringLiteral("4"));
    EXPECT_EQ(back.Text(QStringLiteral("scale"), QStringLiteral("none")), QStringLiteral("none"));
}

TEST(SideSettings, RunValuesStandOverStoredOnesAndAreNeverWritten) {
    SideSettings s = SideSettings::Parse("fares=3\n");
    s.SetRunValue(QStringLiteral("fares"), QStringLiteral("4"));
    EXPECT_EQ(s.Text(QStringLiteral("fares")), QStringLiteral("4"));
    // Stored looks beneath the run value, and Format writes that same 3.
    EXPECT_EQ(s.Stored(QStringLiteral("fares")), QStringLiteral("3"));
    EXPECT_EQ(SideSettings::Parse(s.Format()).Text(QStringLiteral("fares")), QStringLiteral("3"));
}

TEST(SideSettings, NumbersAreClampedAndTextIsNoNumber) {
    SideSettings s = SideSettings::Parse("a=9\nb=x\nc=nan\n");
    // The arguments are key, fallback, lowest and highest, so 9 is cut to 3.
    EXPECT_EQ(s.Number(QStringLiteral("a"), 1, 0.5, 3), 3);
    EXPECT_EQ(s.Number(QStringLiteral("b"), 1, 0.5, 3), 1);
    // Qt's number parsing accepts "nan", and a NaN slips through comparisons with the limits, so
    // it has to count as text and give the fallback.
    EXPECT_EQ(s.Number(QStringLiteral("c"), 1, 0.5, 3), 1);
    EXPECT_EQ(s.Number(QStringLiteral("missing"), 2, 0.5, 3), 2);
}

TEST(SideSettings, ALineBreakInAValueIsNotWritten) {
    SideSettings s;
    // Written as it is, this would read back as k=a and a second setting b=c.
    s.SetStored(QStringLiteral("k"), QStringLiteral("a\nb=c"));
    EXPECT_TRUE(SideSettings::Parse(s.Format()).Stored(QStringLiteral("k")).isEmpty());
    EXPECT_TRUE(SideSettings::Parse(s.Format()).Stored(QStringLiteral("b")).isEmpty());
}

// A file too large to read is not replaced by the little the program knows.
TEST(SideSettings, AFileThatCouldNotBeReadIsNotWrittenOver) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::SetExecutablePath(dir.filePath(QStringLiteral("kobrela")));
    platform::ReloadSideSettings();
    // A valid setting and then a long comment, a little over 100 KiB in all, so size is the only
    // obstacle to reading it.
    const QByteArray big = "scale=2\n# " + QByteArray(100 * 1024, 'x') + "\n";
    {
        // The inner scope closes the file, so its bytes are written out before the settings are
        // used and saved.
        QFile f(platform::SideSettingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(big);
    }
    platform::RunSideSettings().SetStored(QStringLiteral("fares"), QStringLiteral("4"));
    QString problem;
    EXPECT_FALSE(platform::SaveSideSettings(&problem));
    EXPECT_FALSE(problem.isEmpty());
    QFile f(platform::SideSettingsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), big);
    f.close();
    // A missing file is simply made.
    QFile::remove(platform::SideSettingsPath());
    // Starts again from the missing file, which is why fares is set once more before saving.
    platform::ReloadSideSettings();
    platform::RunSideSettings().SetStored(QStringLiteral("fares"), QStringLiteral("4"));
    EXPECT_TRUE(platform::SaveSideSettings(&problem)) << problem.toStdString();
    platform::SetExecutablePath(QString());
    platform::ReloadSideSettings();
}
