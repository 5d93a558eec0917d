/*
 * Checks that the dialog entry points go to whichever service is installed, and that installing
 * null brings the real dialogs back. A scripted service stands in for the user: it returns fixed
 * answers and records some of its arguments, so a test can follow values in both directions. The
 * installed service is shared by the whole program, so the fixture resets it after each test.
 */
#include "Modal.h"
#include "dialogs/RealDialogs.h"
#include "dialogs/Dialogs.h"

#include <QPushButton>
#include <QTest>
#include <string_view>

using namespace std::string_view_literals;
using reslib_test::Child;
using reslib_test::WhenModal;

namespace {

// Answers every dialog from a script and records what it was asked.
class ScriptedDialogs : public dialogs::DialogService {
public:
    // The three answers differ from each other and from the zeros the test passes in, so swapped
    // or unwritten results show.
    int formatDigit(QWidget*, int16_t keta, int16_t& zeroMode, int16_t& shift,
                    int16_t& fillZero) override {
        askedKeta = keta;
        zeroMode = 3;
        shift = 1;
        fillZero = 2;
        return 1;
    }
    void showText(QWidget*, int, const QString& text) override { shownText = text; }
    int pickDate(QWidget*, dialogs::SystemTimeRecord& date) override {
        date.Year = 2024;
        return 1;
    }
    // Records the filter as it arrives, which is after the entry point has converted it from its
    // pairs.
    QString openFile(QWidget*, const QString& qtFilter, const QString&,
                     const QString& title) override {
        askedFilter = qtFilter;
        askedTitle = title;
        return QStringLiteral("/plugins/bus.4SP");
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override {
        return QString();
    }
    QString chooseFolder(QWidget*, const QString&) override { return QStringLiteral("/data"); }
    int chooseColor(QWidget*, uint32_t& color, dialogs::CustomColorTable&) override {
        color = 0x00FF0000;
        return 1;
    }

    // Stays at -1 until formatDigit is called, which lets a test prove that this service was not
    // asked.
    int askedKeta = -1;
    QString shownText, askedFilter, askedTitle;
};

class DialogServiceTest : public ::testing::Test {
protected:
    // The body of the destructor runs before the member scripted is destroyed, so the installed
    // pointer never outlives the object it points to.
    ~DialogServiceTest() override { dialogs::InstallDialogService(nullptr); }
    ScriptedDialogs scripted;
};

TEST_F(DialogServiceTest, InstalledServiceAnswersTheEntryPoints) {
    dialogs::InstallDialogService(&scripted);
    int16_t zeroMode = 0, shift = 0, fillZero = 0;
    EXPECT_EQ(dialogs::AskDigitFormat(nullptr, 3, zeroMode, shift, fillZero), 1);
    EXPECT_EQ(scripted.askedKeta, 3);
    EXPECT_EQ(zeroMode, 3);
    EXPECT_EQ(shift, 1);
    EXPECT_EQ(fillZero, 2);

    dialogs::ShowTextDialog(nullptr, 1, QStringLiteral("機種：kobrela\r\n"));
    EXPECT_EQ(scripted.shownText, QStringLiteral("機種：kobrela\r\n"));

    dialogs::SystemTimeRecord date;
    EXPECT_EQ(dialogs::AskDate(nullptr, date), 1);
    EXPECT_EQ(date.Year, 2024);

    // The sv literal keeps the NULs inside the text, and the size is passed on because a
    // conversion up to the first NUL would lose the pattern. The service must receive only the
    // description, since that already names the pattern.
    const std::string_view filter = "整理券プラグイン(*.4SP)\0*.4SP\0\0"sv;
    EXPECT_EQ(dialogs::AskFileName(nullptr, 0,
                                  QString::fromUtf8(filter.data(), qsizetype(filter.size())),
                                  QString(), QStringLiteral("プラグインの選択")),
              QStringLiteral("/plugins/bus.4SP"));
    EXPECT_EQ(scripted.askedFilter, QStringLiteral("整理券プラグイン(*.4SP)"));
    EXPECT_EQ(scripted.askedTitle, QStringLiteral("プラグインの選択"));

    EXPECT_EQ(dialogs::AskFolder(nullptr, QStringLiteral("フォルダーを選択してください")),
              QStringLiteral("/data"));

    // Starts at a value other than the scripted answer, so the check shows that the colour was
    // written through the reference.
    uint32_t color = 0;
    dialogs::CustomColorTable custom{};
    EXPECT_EQ(dialogs::AskColor(nullptr, color, custom), 1);
    EXPECT_EQ(color, 0x00FF0000u);
}

TEST_F(DialogServiceTest, NullRestoresTheRealDialogs) {
    dialogs::InstallDialogService(&scripted);
    dialogs::InstallDialogService(nullptr);
    // The cast gives null for a service of another type, so this checks the kind of the service in
    // force before a dialog is opened.
    EXPECT_NE(dynamic_cast<dialogs::RealDialogs*>(&dialogs::Dialogs()), nullptr);

    QString opened;
    // Now a real window opens and has to be closed from inside, or AskDigitFormat would not
    // return. The name is noted first, as the dialog is gone by the time it is checked.
    WhenModal([&opened](QWidget* dialog) {
        opened = dialog->objectName();
        if (auto* cancel = Child<QPushButton>(dialog, "cancelButton"))
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    int16_t zeroMode = 0, shift = 0, fillZero = 0;
    EXPECT_EQ(dialogs::AskDigitFormat(nullptr, 3, zeroMode, shift, fillZero), 0);
    EXPECT_EQ(opened, QStringLiteral("digitFormatDialog"));
    EXPECT_EQ(scripted.askedKeta, -1);
}

} // namespace
