// The README's walkthroughs name files as the program finds them when ./run
// starts it, inside samples/.

#include "support/SoundFiles.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ReadmeTest, ThePanelPicturePathsResolveWhereRunStartsTheProgram) {
    const QString readme = QString::fromUtf8(
        testing_support::ReadFile(QStringLiteral(KOBRELA_SOURCE_DIR "/README.md")));
    const qsizetype start = readme.indexOf(QStringLiteral("## Backlight and panel pictures"));
    ASSERT_GE(start, 0);
    // With no later heading indexOf gives -1, and mid then takes the rest of the text. The space
    // after the marks keeps a deeper "### " heading from ending the section.
    const qsizetype end = readme.indexOf(QStringLiteral("\n## "), start + 1);
    const QString section = readme.mid(start, end < 0 ? -1 : end - start);
    static const QRegularExpression picture(QStringLiteral("`([^`]+/[^`/]+\\.png)`"));
    int named = 0;
    for (const QRegularExpressionMatch& m : picture.globalMatch(section)) {
        ++named;
        EXPECT_TRUE(
            QFileInfo(QStringLiteral(KOBRELA_SOURCE_DIR "/samples/") + m.captured(1)).isFile())
            << m.captured(1).toStdString();
    }
    // A changed heading body or quoting style would leave the loop with no matches, and the test
    // would pass without checking a path.
    EXPECT_GT(named, 0);
}
