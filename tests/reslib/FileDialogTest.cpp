/*
 * Checks the dialogs for choosing a file and a folder by opening them through their entry points
 * and ending them from a callback. The callback copies title and filters out of the dialog while
 * it is open, and the tests compare them after the call has returned. A temporary directory with
 * one sound file gives the dialogs something real to choose.
 */
#include "Modal.h"
#include "dialogs/Dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <string_view>

using namespace std::string_view_literals;
using reslib_test::WhenModal;

namespace {

// Takes the length from the view, so the NULs between the pairs stay in the string.
QString Pairs(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

class FileDialogTest : public ::testing::Test {
protected:
    // The file may be empty but has to exist, because the dialog is in ExistingFile mode and would
    // not accept a missing name.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.filePath(QStringLiteral("chime.wav")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString openSound(bool choose) {
        WhenModal([this, choose](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("fileDialog"));
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            if (choose) {
                // The directory is set first, since the file is then selected by its bare name.
                dialog->setDirectory(dir.path());
                dialog->selectFile(QStringLiteral("chime.wav"));
                // QFileDialog makes accept protected. The call through QDialog is allowed, and
                // being virtual it still runs the file dialog's own version.
                static_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
        return dialogs::AskFileName(
            nullptr, 0, Pairs("Waveサウンド(*.wav)\0*.wav\0MIDIサウンド(*.mid)\0*.mid\0\0"sv),
            QString(), QStringLiteral("サウンドの選択"));
    }

    QTemporaryDir dir;
    QString title;
    QStringList filters;
};

TEST_F(FileDialogTest, ReturnsTheChosenFile) {
    EXPECT_EQ(openSound(true), dir.filePath(QStringLiteral("chime.wav")));
    EXPECT_EQ(title, QStringLiteral("サウンドの選択"));
    // Two pairs in the NUL-separated text must arrive as two separate name filters.
    EXPECT_EQ(filters, QStringList({QStringLiteral("Waveサウンド(*.wav)"),
                                    QStringLiteral("MIDIサウンド(*.mid)")}));
}

TEST_F(FileDialogTest, CancelReturnsEmpty) {
    EXPECT_TRUE(openSound(false).isEmpty());
}

TEST_F(FileDialogTest, FolderDialogReturnsTheFolderOrEmpty) {
    for (const bool choose : {true, false}) {
        QString caption;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("folderDialog"));
            EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
            caption = dialog->windowTitle();
            // The directory is set in both rounds, so an empty result in the second one can come
            // only from the rejection.
            dialog->setDirectory(dir.path());
            if (choose)
                static_cast<QDialog*>(dialog)->accept();
            else
                dialog->reject();
        });
        const QString folder =
            dialogs::AskFolder(nullptr, QStringLiteral("フォルダーを選択してください"));
        EXPECT_EQ(caption, QStringLiteral("フォルダーを選択してください"));
        EXPECT_EQ(folder, choose ? dir.path() : QString());
    }
}

} // namespace
