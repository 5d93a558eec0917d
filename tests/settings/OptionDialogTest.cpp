/*
 * Drives the options dialog as an operator would and checks where each choice must land: in the
 * control, in the record that opt() returns and, after OK, on the panel. Each test gets a new
 * fixture, so it starts from the first-run defaults. The first ctl() lookup builds the pages. A
 * picker's answer is put in dialogs before the click that asks for it, and the seen fields then
 * tell what the dialog asked with. Most tests never show the dialog, so they use isHidden(), which
 * reads a widget's own flag, where isVisible() would be false for every control.
 */
#include "OptionTesting.h"
#include "panel/ControlNames.h"
#include "platform/ControlName.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

using options_test::OptionFixture;
using platform::ControlName;

namespace {

class OptionDialogTest : public OptionFixture {};

// Comparing this list with an expected one checks the count, the order and the texts in one step.
QStringList Entries(const QComboBox* c) {
    QStringList entries;
    for (int i = 0; i < c->count(); ++i)
        entries << c->itemText(i);
    return entries;
}

// Numbers(24) gives "1" to "24", so an entry's index is one less than the number it shows. Below 1
// the result is empty.
QStringList Numbers(int last) {
    QStringList numbers;
    for (int n = 1; n <= last; ++n)
        numbers << QString::number(n);
    return numbers;
}

} // namespace

TEST_F(OptionDialogTest, LoadFillsTheListsAndShowsTodaysDate) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Entries(ctl<QComboBox>(option_names::infoDigitList, i)), Numbers(24)) << i;
        EXPECT_EQ(ctl<QComboBox>(option_names::infoDigitList, i)->currentIndex(), 0) << i;
    }
    // The fifth info list offers 150 numbers, not 24, so it is checked here with the fare column
    // list and left out of the loop above.
    for (QComboBox* c : {ctl<QComboBox>(option_names::infoDigitList, 4),
                         ctl<QComboBox>(option_names::fareColumnList)}) {
        EXPECT_EQ(Entries(c), Numbers(150)) << c->objectName().toStdString();
        EXPECT_EQ(c->currentIndex(), 0);
    }

    const auto* styles = ctl<QComboBox>(option_names::ticketStyleList);
    // A wrong count ends the test here, as the fixed positions read below would then mean nothing.
    ASSERT_EQ(styles->count(), 12);
    EXPECT_EQ(styles->itemText(0), QStringLiteral("1,2,3... 24 （既定の表示）"));
    EXPECT_EQ(styles->itemText(1), QStringLiteral("0,1,2... 23"));
    EXPECT_EQ(styles->itemText(9), QStringLiteral("「券無し」、2,3... 24"));
    EXPECT_EQ(styles->itemText(11), QStringLiteral("(無地)、2,3... 24"));
    EXPECT_EQ(styles->currentIndex(), 0);

    // The stop-name lists have their entries and nothing selected.
    for (const QString& name : QStringList{option_names::nameFontList, option_names::prefixFontList,
                                           option_names::prefixModeList}) {
        const auto* c = ctl<QComboBox>(name);
        // An index of -1 is Qt's "nothing selected". An empty list would report it too, so the
        // count is checked as well.
        EXPECT_EQ(c->currentIndex(), -1) << name.toStdString();
        EXPECT_GT(c->count(), 0) << name.toStdString();
    }
    EXPECT_EQ(Entries(ctl<QComboBox>(option_names::prefixModeList)),
              (QStringList{QStringLiteral("「次は」表示なし"),
                           QStringLiteral("「次は」を表示（「は」が小さい）"),
                           QStringLiteral("「次は」を表示（同じ大きさ）")}));

    // The expected date is the one the fixture's clock is set to, 20 December 2026. The clock
    // member is declared before the dialog and so exists before it.
    EXPECT_EQ(ctl<QLabel>(option_names::fixedDateLabel)->text(), QStringLiteral("2026/12/20"));
}

TEST_F(OptionDialogTest, StartsWithTheFirstPagesInFrontAndTheFirstRunDefaults) {
    EXPECT_TRUE(ctl<QAbstractButton>(option_names::pageButton, 0)->isChecked());
    // The sound pages start with index 1 in front, unlike the main pages, which start with index
    // 0.
    EXPECT_TRUE(ctl<QAbstractButton>(option_names::soundPageButton, 1)->isChecked());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ctl(option_names::pageFrame, i)->isHidden(), i != 0) << i;
    EXPECT_FALSE(ctl(option_names::soundPageFrame, 1)->isHidden());
    EXPECT_TRUE(ctl(option_names::soundPageFrame, 0)->isHidden());

    for (const QString& name : QStringList{ControlName(option_names::pictureFrame, 0),
                                           ControlName(option_names::pictureFrame, 1),
                                           ControlName(option_names::pictureFrame, 2),
                                           option_names::pluginFrame, option_names::dateFrame}) {
        EXPECT_TRUE(ctl(name)->isHidden()) << name.toStdString();
        // These frames are both hidden and disabled at first, and the two states are checked apart
        // because a hidden widget can still be enabled.
        EXPECT_FALSE(ctl(name)->isEnabled()) << name.toStdString();
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(ctl(option_names::infoDigitList, i)->isEnabled()) << i;
    // This box waits on info box 0, as the rule table in the check box test sets out.
    EXPECT_FALSE(ctl(option_names::infoDigitCheck, 4)->isEnabled());
    EXPECT_TRUE(ctl(option_names::ticketNumberFrame)->isEnabled());

    settings::Options firstRun;
    // A default record has to be given today's date before it can equal the dialog's value, since
    // the dialog fills that field at start-up.
    firstRun.TicketFixedDate = QStringLiteral("2026/12/20");
    EXPECT_TRUE(opt() == firstRun);
    EXPECT_EQ(ctl<ColorButton>(option_names::ticketColorButton, 0)->FaceColor(), 0xFFFFFFu);
    EXPECT_EQ(ctl<DigitDisplay>(option_names::digitPreview)->Value(),
              QVariant(QStringLiteral("123")));
}

TEST_F(OptionDialogTest, PageButtonsBringTheirPageToTheFront) {
    click(ctl(option_names::pageButton, 3));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ctl(option_names::pageFrame, i)->isHidden(), i != 3) << i;
    // The page buttons exclude one another, so choosing page 3 also releases the button of page 0.
    EXPECT_FALSE(ctl<QAbstractButton>(option_names::pageButton, 0)->isChecked());

    click(ctl(option_names::pageButton, 4));
    // Sound page 1 is already in front, so page 0 is clicked first; otherwise the click on page 1
    // could pass without doing anything.
    click(ctl(option_names::soundPageButton, 0));
    EXPECT_FALSE(ctl(option_names::soundPageFrame, 0)->isHidden());
    EXPECT_TRUE(ctl(option_names::soundPageFrame, 1)->isHidden());
    click(ctl(option_names::soundPageButton, 1));
    EXPECT_FALSE(ctl(option_names::soundPageFrame, 1)->isHidden());
}

TEST_F(OptionDialogTest, CheckBoxesEnableTheirControlsAndLeaveTheirValues) {
    // One row per check box: targets are the controls it enables, and startsOn is its state in a
    // new dialog, which must match the defaults or the expected states below come out reversed.
    struct Rule {
        QString box;
        QStringList targets;
        bool startsOn;
    };
    // Box 0 enables another check box besides its list, and box 3 governs two lists at once. The
    // other rows have a single target.
    const Rule rules[] = {
        {option_names::ticketNumbersCheck, {option_names::ticketNumberFrame}, true},
        {ControlName(option_names::infoDigitCheck, 0),
         {ControlName(option_names::infoDigitList, 0),
          ControlName(option_names::infoDigitCheck, 4)},
         false},
        {ControlName(option_names::infoDigitCheck, 1),
         {ControlName(option_names::infoDigitList, 1)},
         false},
        {ControlName(option_names::infoDigitCheck, 2),
         {ControlName(option_names::infoDigitList, 2)},
         false},
        {ControlName(option_names::infoDigitCheck, 3),
         {ControlName(option_names::infoDigitList, 3), ControlName(option_names::infoDigitList, 4)},
         false},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.box.toStdString());
        // Each click flips the box, so the expected states are the opposite of the start and then
        // the start again. The ticket numbers box starts on: the first click must disable its
        // frame and the second enable it. Every box thus ends where it began, which the steps
        // after the loop rely on.
        for (bool on : {!r.startsOn, r.startsOn}) {
            click(ctl(r.box));
            for (const QString& t : r.targets)
                EXPECT_EQ(ctl(t)->isEnabled(), on) << t.toStdString();
        }
    }

    // A disabled list keeps its value, which the record still holds.
    click(ctl(option_names::infoDigitCheck, 3));
    // Index 149 is the last of the 150 entries and shows "150". The record stores the index, so
    // DataColumn is expected to be 149 as well.
    ctl<QComboBox>(option_names::infoDigitList, 4)->setCurrentIndex(149);
    click(ctl(option_names::infoDigitCheck, 3));
    EXPECT_FALSE(ctl(option_names::infoDigitList, 4)->isEnabled());
    EXPECT_EQ(ctl<QComboBox>(option_names::infoDigitList, 4)->currentIndex(), 149);
    EXPECT_EQ(opt().Info.DataColumn, 149);
    EXPECT_FALSE(opt().Info.ShowDataColumn);
}

TEST_F(OptionDialogTest, PictureFramesShowOnlyForIndividualPictures) {
    click(ctl(option_names::pageButton, 1));
    click(ctl(option_names::panelPictureChoice, 1));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(ctl(option_names::pictureFrame, i)->isHidden()) << i;
        EXPECT_TRUE(ctl(option_names::pictureFrame, i)->isEnabled()) << i;
    }
    EXPECT_EQ(opt().PanelAssign, settings::PanelAssignment::Individual);

    // Choice 6 sets the source of picture 0 alone. Picture 1 keeps the built-in source, which
    // shows that each picture has a group of its own.
    click(ctl(option_names::panelPictureChoice, 6));
    EXPECT_EQ(opt().Panel[0].Source, settings::PictureSource::User);
    EXPECT_EQ(opt().Panel[1].Source, settings::PictureSource::BuiltIn);

    click(ctl(option_names::panelPictureChoice, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ctl(option_names::pictureFrame, i)->isHidden()) << i;
    // Hiding the frames does not reset them: the choice made inside is still there for the next
    // time individual pictures are chosen.
    EXPECT_TRUE(ctl<QRadioButton>(option_names::panelPictureChoice, 6)->isChecked());

    click(ctl(option_names::pageButton, 5));
    click(ctl(option_names::ticketPreviewCheck));
    EXPECT_FALSE(ctl(option_names::pluginFrame)->isHidden());
    EXPECT_TRUE(ctl(option_names::dateFrame)->isEnabled());
    EXPECT_TRUE(opt().UseTicketPreview);
}

TEST_F(OptionDialogTest, ALitColourShowsOnThePreviewAtOnceAndOnThePanelAfterOk) {
    // This digit belongs to the panel window, not to the dialog, so it changes only when the
    // accepted signal makes the fixture apply the options.
    auto* panelDigit =
        testing_support::Ctl<DigitDisplay>(panel, ControlName(panel_names::fareDigit, 7));
    auto* preview = ctl<DigitDisplay>(option_names::digitPreview);
    const uint32_t before = panelDigit->DigitForeColor();
    dialog.CustomColorTable()[3] = 0x123456;
    dialogs::CustomColorTable offered{};
    dialogs.editCustom = [&](dialogs::CustomColorTable& t) {
        offered = t;
        t[16] = 0x00ABCDEF;
    };
    dialogs.color = 0x0000FF00;

    click(ctl(option_names::digitColorButton, 2));
    EXPECT_EQ(dialogs.seenColor, 0x72D2F8u);
    EXPECT_EQ(offered[3], 0x123456u);
    EXPECT_EQ(dialog.CustomColorTable()[16], 0x00ABCDEFu);
    EXPECT_EQ(ctl<ColorButton>(option_names::digitColorButton, 2)->FaceColor(), 0x0000FF00u);
    EXPECT_EQ(opt().DigitForeColor.bgr(), 0x0000FF00u);
    EXPECT_EQ(preview->DigitForeColor(), 0x0000FF00u);
    // Only the digit's fore colour was picked, so the other two colours of the preview must keep
    // their values.
    EXPECT_EQ(preview->BaseForeColor(), 0x969696u);
    EXPECT_EQ(preview->BackColor(), 0x808080u);
    // Up to this point the choice lives in the dialog alone; the panel still has the colour read
    // before the click.
    EXPECT_EQ(panelDigit->DigitForeColor(), before);

    // OK emits accepted, and the fixture's handler passes the dialog's value through the
    // controller to the panel, so the new colour can be read at once.
    click(ctl(option_names::okButton));
    EXPECT_EQ(panelDigit->DigitForeColor(), 0x0000FF00u);
}

TEST_F(OptionDialogTest, ACancelledColourChangesNothing) {
    click(ctl(option_names::pageButton, 3));
    // No colour has been scripted yet, so the picker answers as if cancelled. The button and the
    // record must both keep the colour the picker was opened with.
    click(ctl(option_names::stripColorButton, 1));
    EXPECT_EQ(dialogs.seenColor, 0x00FFFFu);
    EXPECT_EQ(ctl<ColorButton>(option_names::stripColorButton, 1)->FaceColor(), 0x00FFFFu);
    EXPECT_EQ(opt().StopName.ForeColor.bgr(), 0x00FFFFu);

    // With an answer scripted, a colour button does write to the record, so the unchanged values
    // above come from the cancel.
    dialogs.color = 0x00112233;
    click(ctl(option_names::ticketColorButton, 1));
    EXPECT_EQ(opt().TicketNumberColor[1].bgr(), 0x00112233u);
}

TEST_F(OptionDialogTest, PickersFillTheirTextBoxesAndTheRecord) {
    // The pointer to member names the record field each button must fill, which lets one loop
    // check different fields of the value opt() returns.
    struct Picker {
        QString button, text;
        QString settings::Options::*field;
        QString filter, title;
    };
    const QString sounds = QStringLiteral("Waveサウンド(*.wav);;MIDIサウンド(*.mid)");
    const QString pictures =
        QStringLiteral("画像ファイル (*.bmp *.gif *.jpg *.jpeg *.png);;ビットマップ(*.bmp);;"
                       "GIF画像(*.gif);;JPEG画像(*.jpg);;PNG画像(*.png)");
    const Picker pickers[] = {
        {ControlName(option_names::browseSoundButton, 0), ControlName(option_names::soundEdit, 0),
         &settings::Options::RouteSetSound, sounds, QStringLiteral("サウンドの選択")},
        {ControlName(option_names::browseSoundButton, 1), ControlName(option_names::soundEdit, 1),
         &settings::Options::ResetSound, sounds, QStringLiteral("サウンドの選択")},
    };
    for (const Picker& p : pickers) {
        SCOPED_TRACE(p.button.toStdString());
        // The path contains the button's own name, so every button gets a different answer and a
        // value written to the wrong box is noticed.
        dialogs.file = QStringLiteral("/snd/") + p.button;
        click(ctl(p.button));
        EXPECT_EQ(dialogs.seenFilter, p.filter);
        EXPECT_EQ(dialogs.seenTitle, p.title);
        EXPECT_EQ(ctl<QLineEdit>(p.text)->text(), dialogs.file);
        EXPECT_EQ(opt().*p.field, dialogs.file);
    }

    dialogs.file = QStringLiteral("/snd/two.mid");
    // The sound controls run on through several groups: index 9 is the step sound's File2, while
    // index 6 is the pre-broadcast sound's File3.
    click(ctl(option_names::browseSoundButton, 9));
    EXPECT_EQ(opt().Step.File2, QStringLiteral("/snd/two.mid"));
    click(ctl(option_names::soundPageButton, 0));
    dialogs.file = QStringLiteral("/snd/pre3.wav");
    click(ctl(option_names::browseSoundButton, 6));
    EXPECT_EQ(opt().PreBroadcast.File3, QStringLiteral("/snd/pre3.wav"));

    click(ctl(option_names::pageButton, 1));
    // The picture frames start hidden and disabled, so individual pictures are chosen before a
    // picture is browsed for.
    click(ctl(option_names::panelPictureChoice, 1));
    dialogs.file = QStringLiteral("/pic/on2.png");
    click(ctl(option_names::browsePictureButton, 2));
    EXPECT_EQ(dialogs.seenFilter, pictures);
    EXPECT_EQ(dialogs.seenTitle, QStringLiteral("パネル画像の選択"));
    EXPECT_EQ(opt().Panel[2].Path, QStringLiteral("/pic/on2.png"));

    dialogs.folder = QStringLiteral("/data/tp");
    click(ctl(option_names::browseFolderButton, 1));
    EXPECT_EQ(dialogs.seenPrompt, QStringLiteral("フォルダーを選択してください"));
    EXPECT_EQ(opt().BroadcastDataFolder, QStringLiteral("/data/tp"));

    // Cancelled pickers return nothing and change nothing.
    dialogs.file.clear();
    dialogs.folder.clear();
    click(ctl(option_names::browsePictureButton, 2));
    click(ctl(option_names::browseFolderButton, 1));
    click(ctl(option_names::browseSoundButton, 9));
    EXPECT_EQ(opt().Panel[2].Path, QStringLiteral("/pic/on2.png"));
    EXPECT_EQ(ctl<QLineEdit>(option_names::folderEdit, 1)->text(), QStringLiteral("/data/tp"));
    EXPECT_EQ(opt().Step.File2, QStringLiteral("/snd/two.mid"));
}

TEST_F(OptionDialogTest, TheDatePickerFixesTheDateItReturns) {
    auto* label = ctl<QLabel>(option_names::fixedDateLabel);
    // The date frame is disabled until the ticket preview is switched on, so that comes first.
    click(ctl(option_names::ticketPreviewCheck));
    dialogs.date = std::array<int16_t, 3>{2024, 3, 5};
    click(ctl(option_names::chooseDateButton));
    // The test stops here if the picker was never asked, because the next lines read through the
    // optional.
    ASSERT_TRUE(dialogs.seenDate);
    EXPECT_EQ(dialogs.seenDate->Year, 0);
    EXPECT_EQ(dialogs.seenDate->Day, 0);
    // The picker's year, month and day become text with padded months and days: {2024, 3, 5} gives
    // "2024/03/05".
    EXPECT_EQ(label->text(), QStringLiteral("2024/03/05"));
    EXPECT_EQ(opt().TicketFixedDate, QStringLiteral("2024/03/05"));

    // An empty optional stands for a cancelled picker, and the date fixed before must stay.
    dialogs.date.reset();
    click(ctl(option_names::chooseDateButton));
    EXPECT_EQ(label->text(), QStringLiteral("2024/03/05"));
}

TEST_F(OptionDialogTest, OpenInTheFileBrowserOnlyAnExistingFolder) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("route1.hy3"));
    QFile f(file);
    // Opening for writing creates the file, which makes the first case a path that exists but is
    // no folder.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    std::vector<QUrl> opened;
    // Replacing this hook records the request instead of starting a real file browser.
    dialog.OpenInFileBrowser = [&](const QUrl& url) { opened.push_back(url); };

    struct Case {
        QString text;
        bool opens;
    };
    // Only the last row is an existing folder. Empty text needs its own row because Qt takes an
    // empty directory path as the current directory, which does exist.
    const Case cases[] = {
        {file, false},      {dir.filePath(QStringLiteral("missing")), false},
        {QString(), false}, {QStringLiteral("xdg-open"), false},
        {dir.path(), true},
    };
    for (int i = 0; i < 2; ++i) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            opened.clear();
            ctl<QLineEdit>(option_names::folderEdit, i)->setText(c.text);
            click(ctl(option_names::openFolderButton, i));
            // The size is asserted, not just expected, so that opened[0] is read only when there
            // is an entry.
            ASSERT_EQ(opened.size(), c.opens ? 1u : 0u);
            if (c.opens) {
                EXPECT_EQ(opened[0], QUrl::fromLocalFile(QDir(dir.path()).absolutePath()));
            }
        }
    }
}

TEST_F(OptionDialogTest, OkIsTheOnlyWayOut) {
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // close() returns false when the dialog refuses the close event. Escape is tried separately
    // because QDialog normally takes it as a reject.
    EXPECT_FALSE(dialog.close());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    click(ctl(option_names::okButton));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(OptionDialogTest, AMinimiseWhileShownIsUndone) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Adding the flag to the current state keeps any other window state, such as maximised, as it
    // was.
    dialog.setWindowState(dialog.windowState() | Qt::WindowMinimized);
    // The window state can change back some time after the request, so the test lets events run
    // until it does or the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog.isMinimized(); }));
    EXPECT_TRUE(dialog.isVisible());
}
