// The ticket plug-in box: the capability lines, choosing and clearing a
// plug-in, and what a plug-in sets on the console.

#include "OptionTesting.h"
#include "reslib/TicketPlugin.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace options_test;

namespace {

// KOBRELA_SOURCE_DIR has to expand to a string literal, because it is joined to the folder name by
// literal concatenation before QStringLiteral wraps the whole.
QString Sample(const char* name) {
    return QStringLiteral(KOBRELA_SOURCE_DIR "/samples/plugins/") + QLatin1String(name);
}

// Rows are copied from top to bottom, so an index into the result is the row number in the box.
QStringList Lines(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

// The constructor body runs after the base fixture and the messages member are built, so the click
// that turns the preview on already has the recorder in place.
class PluginSelectionTest : public OptionFixture {
protected:
    // The plug-in box is usable only while the preview is in use.
    PluginSelectionTest() { click(ctl(option_names::ticketPreviewCheck)); }

    QListWidget* list() const { return ctl<QListWidget>(option_names::pluginPropertyList); }
    QPlainTextEdit* notes() const { return ctl<QPlainTextEdit>(option_names::pluginNotes); }
    QLineEdit* path() const { return ctl<QLineEdit>(option_names::pluginEdit); }
    // The picker answers with whatever dialogs.file holds at the click, so a test sets that first;
    // an empty name stands for a cancelled picker.
    void choose() { click(ctl(option_names::choosePluginButton)); }

    testing_support::RecordingMessages messages;
};

} // namespace

// info{} zeroes every field, and the date flag of 2 reads 不可 just as those zeroes do, while the
// time flag of 1 reads 可能.
TEST(PluginPropertyLinesTest, SixLinesWithoutBarcodesAndTenWithThem) {
    reslib::TicketPluginInfo info{};
    info.CanPrintDate = 2;
    info.CanPrintTime = 1;
    EXPECT_EQ(PluginPropertyLines(info),
              (QStringList{"日付の印字 ---> 不可", "時刻の印字 ---> 可能",
                           "系統番号の印字 ---> 不可", "停名の印字 ---> 不可",
                           "バーコード印字 ---> 不可", "社名切り替え:---> 不可"}));

    // Barcode support puts four more lines between the barcode line and the company line, so 6
    // becomes 10. Only the upper end of the route range is set, yet the line reads 1 ～ 999.
    info.CanPrintBarcode = 1;
    info.BarcodeCount = 2;
    info.RouteRangeMax = 999;
    info.StopRangeFrom = 1;
    info.StopRangeTo = 255;
    info.CompanySwitch = 3;
    EXPECT_EQ(
        PluginPropertyLines(info),
        (QStringList{"日付の印字 ---> 不可", "時刻の印字 ---> 可能", "系統番号の印字 ---> 不可",
                     "停名の印字 ---> 不可", "バーコード印字 ---> 可能", "バーコード本数 ---> 2",
                     "バーコード系統方式 ---> 系統番号＋往復フラグ",
                     "設定可能な系統範囲 ---> 1 ～ 999", "停留所認識範囲 ---> 1 ～ 255",
                     "社名切り替え:---> 可能"}));
    // Index 6 is the route mode line, which exists only while barcodes are on; mode 0 gave the
    // other wording above.
    info.BarcodeRouteMode = 1;
    EXPECT_EQ(PluginPropertyLines(info).at(6), QStringLiteral("バーコード系統方式 ---> 連番式"));
}

// The expected size, company count and ten lines come from the sample files, so editing
// barcode.4SP or plain.4SP means changing these numbers too.
TEST_F(PluginSelectionTest, AChosenPluginShowsWhatItCanDoAndSetsTheConsole) {
    dialogs.file = Sample("barcode.4SP");
    choose();
    EXPECT_EQ(dialogs.seenTitle, QStringLiteral("プラグインの選択"));
    EXPECT_TRUE(dialogs.seenFilter.contains(QStringLiteral("*.4SP")));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(path()->text(), Sample("barcode.4SP"));
    EXPECT_EQ(opt().TicketPluginPath, Sample("barcode.4SP"));
    const QStringList lines = Lines(*list());
    // This has to be an ASSERT, since rows 7 and 9 are read next and a shorter list would be
    // indexed past its end.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[7], QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"));
    EXPECT_EQ(lines[9], QStringLiteral("社名切り替え:---> 可能"));
    EXPECT_FALSE(notes()->toPlainText().isEmpty());
    EXPECT_EQ(console.previewSize, QSize(232, 110));
    EXPECT_EQ(console.companies.count(), 3);

    // One without company names leaves the console's list as it is.
    dialogs.file = Sample("plain.4SP");
    choose();
    // Six rows after ten show that the list is refilled for the new plug-in, not added to.
    EXPECT_EQ(Lines(*list()).size(), 6);
    EXPECT_EQ(console.companies.count(), 0); // emptied by the choice itself
}

// A plug-in is loaded first so that there is something to lose. Choosing one empties the company
// list, so a count still at 3 shows that a cancelled picker stops before that step.
TEST_F(PluginSelectionTest, ACancelledPickerChangesNothing) {
    dialogs.file = Sample("barcode.4SP");
    choose();
    const QStringList before = Lines(*list());
    dialogs.file.clear();
    choose();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(console.companies.count(), 3);
    EXPECT_EQ(Lines(*list()), before);
    EXPECT_EQ(path()->text(), Sample("barcode.4SP"));
}

// The file is well-formed JSON with the wrong format value, so the refusal comes from checking the
// content and names the field; the plug-in loaded before must stay in the box.
TEST_F(PluginSelectionTest, AFileThatIsNoPluginIsRefusedWithTheBox) {
    dialogs.file = Sample("barcode.4SP");
    choose();
    const QString notesBefore = notes()->toPlainText();
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.4SP"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"format\": \"something else\"}");
    // Closing flushes QFile's buffer, without which the loader could find the file empty.
    f.close();
    dialogs.file = bad;
    choose();
    ASSERT_EQ(messages.shown.size(), 1u);
    // The fixed words first, then where the file went wrong.
    const QStringList text = messages.shown[0].text.split(u'\n');
    // Three parts are needed: the fixed words, an empty line and at least one reason.
    ASSERT_GE(text.size(), 3);
    EXPECT_EQ(text[0], QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
    EXPECT_EQ(text[1], QString());
    EXPECT_TRUE(text[2].startsWith(QStringLiteral("file.format: must be"))) << text[2].toStdString();
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("プラグインロードエラー"));
    EXPECT_EQ(messages.shown[0].icon, platform::MsgIcon::Critical);
    EXPECT_EQ(messages.shown[0].buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(path()->text(), Sample("barcode.4SP"));
    EXPECT_EQ(Lines(*list()).size(), 10);
    EXPECT_EQ(notes()->toPlainText(), notesBefore);
}

// Without reasons the fixed words stand alone, with no empty line after them. With seven, the
// first five are listed and the last line counts the rest, 7 - 5 = 2.
TEST(PluginLoadErrorTextTest, TheFirstReasonsStandUnderTheFixedWords) {
    const QString fixed = QStringLiteral("指定したファイルはプラグインでないか、内容が不正です");
    EXPECT_EQ(PluginLoadErrorText({}), fixed);
    QStringList reasons;
    for (int i = 0; i < 7; ++i)
        reasons << QStringLiteral("ticket.elements[%1].x: missing").arg(i);
    EXPECT_EQ(PluginLoadErrorText(reasons),
              fixed + QStringLiteral("\n\n") + reasons.mid(0, 5).join(u'\n') +
                  QStringLiteral("\nほか 2 件"));
}

// Clearing drops the path, the capability rows and the notes, but the preview size and the three
// company names already handed to the console stay.
TEST_F(PluginSelectionTest, ClearingEmptiesTheBoxButLeavesTheConsole) {
    dialogs.file = Sample("barcode.4SP");
    choose();
    click(ctl(option_names::clearPluginButton));
    EXPECT_TRUE(path()->text().isEmpty());
    EXPECT_TRUE(opt().TicketPluginPath.isEmpty());
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(notes()->toPlainText().isEmpty());
    EXPECT_EQ(console.previewSize, QSize(232, 110));
    EXPECT_EQ(console.companies.count(), 3);
}

// Both the empty path and the path to no file return 0. A default QSize is invalid, so the last
// check fails as soon as a size reaches the console.
TEST_F(PluginSelectionTest, AnEmptyOrInvalidPathLoadsNothing) {
    EXPECT_EQ(dialog.LoadPlugin(QString()), 0);
    EXPECT_EQ(dialog.LoadPlugin(QStringLiteral("/nowhere/none.4SP")), 0);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(console.previewSize.isValid());
}
