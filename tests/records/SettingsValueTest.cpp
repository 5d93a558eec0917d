/*
 * Checks how settings records become typed values and go back again. FromRecords takes the records
 * and the values in force and gives two views of them: file, converted without the checks of the
 * controls, and options and console, which take the fields in a fixed order and stop at the first
 * refused one. A refusal is reported beside the values, separately for options and console.
 * ToRecords turns a value back into records. Most tests start from the filled records of
 * DistinctSettings, spoil one field and look at what was taken before and after it.
 */
#include "records/SettingsValue.h"
#include "platform/ControlName.h"
#include "records/DistinctSettings.h"
#include "records/OptionNames.h"

#include <gtest/gtest.h>

using namespace settings_file;

using settings_file::FromRecords;
using settings_file::SettingsData;
using settings_file::ToRecords;

namespace {

// A write that fails gives an empty array here, so the tests can compare whole files as plain
// bytes.
QByteArray Bytes(const SettingsData& d) {
    return settings_file::Write(d).value_or(QByteArray());
}

} // namespace

// Takes filled records through the typed value and back, and compares the written bytes, which
// shows a field that is lost or changed on either way.
TEST(SettingsValue, FileRecordsGoThroughTheValueByteForByte) {
    const SettingsData d = testing_support::DistinctSettings();
    const auto loaded = FromRecords(d, settings::Value{});
    EXPECT_FALSE(loaded.optionsRefused);
    EXPECT_FALSE(loaded.consoleRefused);
    // With nothing refused, the checked view has taken its fields to the end and must equal the
    // unchecked one.
    EXPECT_EQ(loaded.options, loaded.file.options);
    EXPECT_EQ(loaded.console, loaded.file.console);
    EXPECT_EQ(Bytes(ToRecords(loaded.file)), Bytes(d));
    // The defaults are the file's defaults too.
    EXPECT_EQ(Bytes(ToRecords(settings::Value{})), Bytes(SettingsData{}));
}

// The expected values are those that DistinctSettings puts into the records, so a change there has
// to be carried over to this test. The two questions about user pictures at the end agree with the
// sources of Panel[1] and Panel[0].
TEST(SettingsValue, FieldsReadAsTheirKinds) {
    const auto v = FromRecords(testing_support::DistinctSettings(), {}).options;
    EXPECT_FALSE(v.AutoTicketNumbers);
    EXPECT_TRUE(v.PadTicketNumbers);
    EXPECT_EQ(v.TicketNumberColor[2], settings::Color::Rgb(0x80, 0xFF, 0x80));
    EXPECT_EQ(v.DigitForeColor, settings::Color::Rgb(0xFF, 0xA8, 0x30));
    EXPECT_EQ(v.PanelAssign, settings::PanelAssignment::Individual);
    EXPECT_EQ(v.Panel[0].Source, settings::PictureSource::BuiltIn);
    EXPECT_EQ(v.Panel[1].Source, settings::PictureSource::User);
    EXPECT_EQ(v.Step.Choice, settings::StepChimeChoice::ByColumn);
    EXPECT_EQ(v.Step.Play, settings::Playing::Sync);
    EXPECT_EQ(v.PreBroadcast.Choice, settings::PreChimeChoice::ByFlag);
    EXPECT_EQ(v.PreBroadcast.Play, settings::Playing::Async);
    EXPECT_EQ(v.DateMode, settings::TicketDate::Fixed);
    EXPECT_EQ(v.Info.DataColumn, 149);
    EXPECT_TRUE(v.UsesUserPicture(settings::Backlight::On1));
    EXPECT_FALSE(v.UsesUserPicture(settings::Backlight::Off));
}

// A group of choices ends as the dialog's choices would take its flags:
// the last one chosen wins, and none chosen stays none, also in the file.
TEST(SettingsValue, GroupOfChoicesTakesTheLastChosenOrNone) {
    // The first two flags go into the records; the last two are what must come back after a round
    // trip. They differ where the input is not in its plain form: with both flags chosen,
    // Individual wins and Auto is saved as NotChosen.
    struct Case {
        Flag autoFlag, individual;
        settings::PanelAssignment expected;
        Flag savedAuto, savedIndividual;
    };
    // The last row stores a 1 as the flag: it reads as chosen and is saved as Chosen, so the
    // number itself does not survive.
    const Case cases[] = {
        {Chosen, NotChosen, settings::PanelAssignment::Auto, Chosen, NotChosen},
        {NotChosen, Chosen, settings::PanelAssignment::Individual, NotChosen, Chosen},
        {Chosen, Chosen, settings::PanelAssignment::Individual, NotChosen, Chosen},
        {NotChosen, NotChosen, settings::PanelAssignment::None, NotChosen, NotChosen},
        {1, NotChosen, settings::PanelAssignment::Auto, Chosen, NotChosen},
    };
    for (const Case& c : cases) {
        SettingsData d;
        d.options.PanelAssignAuto = c.autoFlag;
        d.options.PanelAssignIndividual = c.individual;
        const auto loaded = FromRecords(d, {});
        EXPECT_EQ(loaded.options.PanelAssign, c.expected) << c.autoFlag << "," << c.individual;
        // Saving starts from the unchecked view, so the flags written here come from the one typed
        // choice and not from the two flags that were read.
        const SettingsData back = ToRecords(loaded.file);
        EXPECT_EQ(back.options.PanelAssignAuto, c.savedAuto);
        EXPECT_EQ(back.options.PanelAssignIndividual, c.savedIndividual);
    }
    SettingsData d;
    // The same rule for a group of three: no flag set reads as None, and None is written as three
    // flags that are not chosen.
    d.options.TicketDateModeFlags = {NotChosen, NotChosen, NotChosen};
    EXPECT_EQ(FromRecords(d, {}).options.DateMode, settings::TicketDate::None);
    EXPECT_EQ(ToRecords(FromRecords(d, {}).file).options.TicketDateModeFlags,
              d.options.TicketDateModeFlags);
}

// A value the dialog's control would not take is refused: the fields before
// it take the file's values, it and the ones after keep those in force.
TEST(SettingsValue, RefusedValueStopsTheTakingAtItsField) {
    // One way to spoil the options, with the control that must be named in the refusal. The
    // lambdas capture nothing, which lets them convert to these plain function pointers.
    struct Case {
        QString control;
        void (*damage)(Options&);
        // A field just before the refused one, and the first after it.
        bool (*beforeTaken)(const settings::Options&);
        bool (*afterKept)(const settings::Options&);
    };
    // The values in force are the defaults, and for that reason the afterKept checks compare with
    // freshly made default objects.
    const settings::Options inForce;
    // The rows go from the first fields taken to late ones. A check box refuses 2 as well as -1,
    // and PrefixMode refuses -2, although its default of -1 stands for no entry chosen.
    const Case cases[] = {
        {option_names::ticketNumbersCheck, [](Options& o) { o.AutoTicketNumbers = 2; },
         [](const settings::Options& t) { return !t.BroadcastDataFolder.isEmpty(); },
         [](const settings::Options& t) {
             return t.TicketNumberColor == settings::Options{}.TicketNumberColor;
         }},
        {platform::ControlName(option_names::infoDigitList, 3),
         [](Options& o) { o.InfoDigits.DataColumnFrame = 24; },
         [](const settings::Options& t) { return t.Info.DataColumn == 149; },
         [](const settings::Options& t) { return t.StopName == settings::StopNameStyle{}; }},
        {option_names::prefixModeList, [](Options& o) { o.StopNameStyle.PrefixMode = -2; },
         [](const settings::Options& t) { return t.StopName.FontBold; },
         [](const settings::Options& t) {
             return t.StopName.PrefixColor == settings::StopNameStyle{}.PrefixColor;
         }},
        {option_names::ticketPreviewCheck, [](Options& o) { o.UseTicketPreview = -1; },
         [](const settings::Options& t) { return !t.PreBroadcast.File3.isEmpty(); },
         [](const settings::Options& t) {
             // Both fields come after the preview's check box, so they still have their defaults:
             // an empty path and the date at printing.
             return t.TicketPluginPath.isEmpty() && t.DateMode == settings::TicketDate::AtPrint;
         }},
    };
    for (const Case& c : cases) {
        SettingsData d = testing_support::DistinctSettings();
        // Only one field is spoiled in otherwise acceptable records, so the refusal can have no
        // other cause.
        c.damage(d.options);
        settings::Value base;
        base.options = inForce;
        const auto loaded = FromRecords(d, base);
        ASSERT_TRUE(loaded.optionsRefused) << c.control.toStdString();
        EXPECT_EQ(loaded.optionsRefused->Number, 380);
        // The text is compared in full, with the control's name between full-width brackets. For a
        // control in an array the name is the one ControlName builds from the list's name and the
        // index.
        EXPECT_EQ(loaded.optionsRefused->Description,
                  QStringLiteral("プロパティの値が不正です。（") + c.control +
                      QStringLiteral("）"));
        EXPECT_TRUE(c.beforeTaken(loaded.options)) << c.control.toStdString();
        EXPECT_TRUE(c.afterKept(loaded.options)) << c.control.toStdString();
    }
}

// Further values outside a control's range, one for each row: list entries too high or below -1,
// and a check box given 2. Here it is enough that the description contains the control's name.
TEST(SettingsValue, ValuesTheControlsCannotHoldAreRefused) {
    struct Case {
        QString control;
        void (*spoil)(Options&);
    };
    const Case cases[] = {
        {option_names::ticketStyleList, [](Options& o) { o.TicketNumberStyle = 12; }},
        {platform::ControlName(option_names::infoDigitList, 4),
         [](Options& o) { o.InfoDigits.DataColumn = -2; }},
        {option_names::fareColumnList, [](Options& o) { o.StepSound.Column = 150; }},
        {option_names::prefixFontList, [](Options& o) { o.StopNameStyle.PrefixFontMode = 4; }},
        {option_names::nameBoldCheck, [](Options& o) { o.StopNameStyle.FontBold = 2; }},
    };
    for (const Case& c : cases) {
        SettingsData d = testing_support::DistinctSettings();
        c.spoil(d.options);
        const auto loaded = FromRecords(d, {});
        ASSERT_TRUE(loaded.optionsRefused) << c.control.toStdString();
        EXPECT_TRUE(loaded.optionsRefused->Description.contains(c.control))
            << c.control.toStdString();
        // What came before it is in; the fixed date, last of all, is not.
        EXPECT_EQ(loaded.options.FareDataFolder, d.options.FareDataFolder);
        EXPECT_TRUE(loaded.options.TicketFixedDate.isEmpty()) << c.control.toStdString();
    }
}

// The unchecked view keeps a PrefixMode of 7 as it is and turns a PrefixBold of 2 into true. The
// checked view refuses the 7 and stays at -1, the default in force.
TEST(SettingsValue, FileValuesReachTheEarlyStepsUnchecked) {
    SettingsData d = testing_support::DistinctSettings();
    d.options.StopNameStyle.PrefixMode = 7;
    d.options.StopNameStyle.PrefixBold = 2;
    const auto loaded = FromRecords(d, {});
    EXPECT_EQ(loaded.file.options.StopName.PrefixMode, 7);
    EXPECT_TRUE(loaded.file.options.StopName.PrefixBold);
    EXPECT_EQ(loaded.options.StopName.PrefixMode, -1);
}

// A refused console switch does not count as a refusal of the options. It also does not hold back
// ScrollSpeed, which has the file's 250 in spite of the refusal.
TEST(SettingsValue, ConsoleSwitchesAreCheckedInTheirOrder) {
    SettingsData d = testing_support::DistinctSettings();
    d.console.LateNightFare = 3;
    auto loaded = FromRecords(d, {});
    EXPECT_FALSE(loaded.optionsRefused);
    ASSERT_TRUE(loaded.consoleRefused);
    EXPECT_TRUE(loaded.consoleRefused->Description.contains(console_names::lateNightCheck));
    EXPECT_TRUE(loaded.console.PreviewOpen);
    EXPECT_FALSE(loaded.console.LateNightFare);
    EXPECT_EQ(loaded.console.ScrollSpeed, 250);

    // The preview's switch comes first: refused, neither is taken.
    d.console.PreviewOpen = -1;
    // LateNightFare is still 3 in these records, but only the preview's switch is reported,
    // because the taking stops there.
    loaded = FromRecords(d, {});
    ASSERT_TRUE(loaded.consoleRefused);
    EXPECT_TRUE(loaded.consoleRefused->Description.contains(console_names::previewToggle));
    EXPECT_FALSE(loaded.console.PreviewOpen);
    EXPECT_FALSE(loaded.console.LateNightFare);
}

// The flag tells on which side of the panel pictures the taking stopped. PadTicketNumbers comes
// before them, so they are not reached; ShowStopOrder comes after them, so they are, even though
// the options are refused.
TEST(SettingsValue, RefusalBeforeThePanelPicturesLeavesThemUnreached) {
    SettingsData d = testing_support::DistinctSettings();
    d.options.PadTicketNumbers = 5;
    EXPECT_FALSE(FromRecords(d, {}).picturesReached);
    d = testing_support::DistinctSettings();
    d.options.InfoDigits.ShowStopOrder = 5;
    const auto loaded = FromRecords(d, {});
    EXPECT_TRUE(loaded.optionsRefused);
    EXPECT_TRUE(loaded.picturesReached);
}

// Both texts have 40000 characters. The path ends up with TextFieldMaxLength of them, while the
// fixed date keeps its full length.
TEST(SettingsValue, BoxTextsAreCutAsTheDialogHoldsThemButNotTheFixedDate) {
    SettingsData d;
    d.options.TicketPluginPath = QString(40000, QLatin1Char('p'));
    d.options.TicketFixedDate = QString(40000, QLatin1Char('d'));
    const auto v = FromRecords(d, {}).options;
    EXPECT_EQ(v.TicketPluginPath.size(), settings_file::TextFieldMaxLength);
    EXPECT_EQ(v.TicketFixedDate.size(), 40000);
}

// The lowest byte is red: 0x00332211 gives red 0x11, green 0x22 and blue 0x33. A top byte of 0x80
// changes nothing, and storing writes that byte as zero.
TEST(SettingsValue, ColoursDropTheTopByte) {
    EXPECT_EQ(settings_file::ColorOf(0x00332211u), settings::Color::Rgb(0x11, 0x22, 0x33));
    EXPECT_EQ(settings_file::ColorOf(0x80332211u), settings::Color::Rgb(0x11, 0x22, 0x33));
    EXPECT_EQ(settings_file::StoredColor(settings::Color::Rgb(0x11, 0x22, 0x33)), 0x00332211u);
}
