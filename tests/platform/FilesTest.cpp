// The one whole-file writer: what it replaces and what it refuses to touch.

#include "platform/Files.h"
#include "support/SoundFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at the path before the write. Only LinkToFile leads to an ordinary file.
enum class InPlace { LinkToFile, LinkToFifo, LinkToFolder, DanglingLink, LoopingLink, Fifo };

struct Case {
    const char* name;
    InPlace inPlace;
    bool written;
};

class WriteWholeFileTest : public ::testing::TestWithParam<Case> {
protected:
    QString at(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // The target is stored as text and need not exist, which the dangling and the looping link
    // depend on.
    static bool link(const QString& target, const QString& name) {
        return ::symlink(QFile::encodeName(target).constData(),
                         QFile::encodeName(name).constData()) == 0;
    }
    // stat follows links and does not open the file, so asking about a fifo cannot block waiting
    // for its other end.
    static bool isFifo(const QString& name) {
        struct stat st {};
        return ::stat(QFile::encodeName(name).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }

    QTemporaryDir dir;
};

} // namespace

// Each case builds its own obstacle at "settings", writes "new" to that path once, then checks the
// result, the folder's names and the kind of file left there.
TEST_P(WriteWholeFileTest, WritesThroughALinkOnlyToAnOrdinaryFile) {
    const QString file = at("settings");
    const QString target = at("target");
    switch (GetParam().inPlace) {
    case InPlace::LinkToFile:
        ASSERT_TRUE(testing_support::WriteFile(target, "old"));
        ASSERT_TRUE(link(target, file));
        break;
    case InPlace::LinkToFifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        ASSERT_TRUE(link(target, file));
        break;
    case InPlace::LinkToFolder:
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("target")));
        ASSERT_TRUE(link(target, file));
        break;
    case InPlace::DanglingLink:
        ASSERT_TRUE(link(target, file));
        break;
    case InPlace::LoopingLink:
        // The link names itself, so following it never arrives at a file.
        ASSERT_TRUE(link(file, file));
        break;
    case InPlace::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        break;
    }
    // Taken after the set-up and before the write. QDir::System is needed because fifos and broken
    // links are otherwise left out of the listing.
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    QFileDevice::FileError error = QFileDevice::NoError;
    QString problem;
    const bool written = platform::WriteWholeFile(file, "new", &error, &problem);

    EXPECT_EQ(written, GetParam().written);
    // Nothing is added or taken away beside the file, and a link stays a link.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              before);
    // isSymLink asks about the link itself, so it holds for the dangling and looping ones too. The
    // plain fifo is the one case with no link at the path.
    if (GetParam().inPlace != InPlace::Fifo) {
        EXPECT_TRUE(QFileInfo(file).isSymLink());
    }
    // Reading the target rather than the link's path shows that the text went through the link. A
    // refusal must give both an error code and a message.
    if (written) {
        EXPECT_EQ(testing_support::ReadFile(target), "new");
    } else {
        EXPECT_NE(error, QFileDevice::NoError);
        EXPECT_FALSE(problem.isEmpty());
    }
    // The listing compares names only; a fifo replaced by an ordinary file of the same name would
    // pass there and is caught here.
    if (GetParam().inPlace == InPlace::LinkToFifo) {
        EXPECT_TRUE(isFifo(target));
    }
    if (GetParam().inPlace == InPlace::Fifo) {
        EXPECT_TRUE(isFifo(file));
    }
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(, WriteWholeFileTest,
                         ::testing::Values(Case{"LinkToFile", InPlace::LinkToFile, true},
                                           Case{"LinkToFifo", InPlace::LinkToFifo, false},
                                           Case{"LinkToFolder", InPlace::LinkToFolder, false},
                                           Case{"DanglingLink", InPlace::DanglingLink, false},
                                           Case{"LoopingLink", InPlace::LoopingLink, false},
                                           Case{"Fifo", InPlace::Fifo, false}),
                         [](const auto& p) { return std::string(p.param.name); });
