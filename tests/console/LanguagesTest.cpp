// 多言語表示 on the console: off by default, chosen in the display options
// box or for one run, and a route's stops shown in turn in the languages of
// the names file.

#include "ConsoleFixture.h"
#include "console/DisplayOptions.h"
#include "platform/SideSettings.h"
#include "stopname/ScrollTimer.h"
#include "support/SoundFiles.h"

#include <QAbstractButton>
#include <QCheckBox>

namespace {

// The stop names come from the route file and names.csv, the choice of languages from the side
// settings. ApplyDisplayOptions carries that choice to the panel's model.
class LanguagesTest : public ConsoleFixture {
protected:
    // The tests change settings reached through platform::RunSideSettings(), not through a member
    // of the fixture, so they are reloaded before the next test.
    ~LanguagesTest() override { platform::ReloadSideSettings(); }
    void writeRoute() {
        std::vector<FareRow> data;
        for (const char* name : {"駅前", "本町", "終点"}) {
            FareRow row;
            row.StopName = QString::fromUtf8(name);
            row.TicketNumber = 1;
            data.push_back(row);
        }
        ASSERT_TRUE(WriteRouteFile(dir.filePath(QStringLiteral("7.hy3")), data));
        // 本町 has no English name: the English pass leaves it out.
        ASSERT_TRUE(testing_support::WriteFile(
            dir.filePath(QStringLiteral("names.csv")),
            "駅前,en,Station\n駅前,zh-Hans,站前\n駅前,zh-TW,站前\n駅前,ko,역앞\n"
            "本町,ko,혼마치\n"));
    }
    // Joins language and name, such as "ko:역앞", so one comparison checks the passes, their names
    // and their order.
    QStringList languagesShown() const {
        QStringList out;
        for (const display::StripPass& p : panel.model().stripTurn().passes) {
            out << p.language + ':' + p.name;
        }
        return out;
    }
};

} // namespace

TEST_F(LanguagesTest, OffByDefaultTheStripShowsTheNameAlone) {
    writeRoute();
    resetFromKeypad(QStringLiteral("7"), QStringLiteral("1"));
    EXPECT_TRUE(display_options::StripLanguages().isEmpty());
    EXPECT_TRUE(panel.model().stripTurn().passes.isEmpty());
    EXPECT_EQ(panel.StopName(), QStringLiteral("駅前"));
}

TEST_F(LanguagesTest, ChosenForTheRunEachStopIsShownInTurn) {
    platform::RunSideSettings().SetRunValue(QStringLiteral("languages"),
                                            QStringLiteral("ja,en,zh-Hans,zh-TW,ko"));
    // The run value has to be set before this call, which hands the languages to the panel.
    console.ApplyDisplayOptions();
    writeRoute();
    resetFromKeypad(QStringLiteral("7"), QStringLiteral("1"));
    EXPECT_EQ(languagesShown(), QStringList({"ja:駅前", "en:Station", "zh-Hans:站前",
                                             "zh-TW:站前", "ko:역앞"}));
    // Each pass in turn, and round again.
    QStringList seen;
    // The name is read before each step, so the sixth reading comes after five steps through five
    // passes and is 駅前 again.
    for (int k = 0; k < 6; ++k) {
        seen << panel.StopName();
        panel.model().nextStripPass();
    }
    EXPECT_EQ(seen, QStringList({"駅前", "Station", "站前", "站前", "역앞", "駅前"}));
    forward();
    // names.csv has only a Korean row for 本町. The Japanese name comes from the route file, and the
    // other three languages get no pass.
    EXPECT_EQ(languagesShown(), QStringList({"ja:本町", "ko:혼마치"}));
    EXPECT_EQ(panel.StopName(), QStringLiteral("本町"));
    forward();
    // 終点 has no row in names.csv. With nothing to alternate with, the list is empty rather than
    // holding a single Japanese pass.
    EXPECT_TRUE(panel.model().stripTurn().passes.isEmpty());
}

TEST_F(LanguagesTest, TheDisplayOptionsBoxStoresTheLanguagesTicked) {
    {
        // The block destroys this dialog before the next one is built, so the second can show the
        // choice only by reading it back.
        DisplayOptionsDialog dialog;
        auto* on = dialog.findChild<QCheckBox*>(QStringLiteral("languagesCheck"));
        auto* chinese = dialog.findChild<QCheckBox*>(QStringLiteral("language_zh_TW"));
        ASSERT_TRUE(on && chinese);
        EXPECT_FALSE(on->isChecked());
        EXPECT_FALSE(chinese->isEnabled());
        on->click();
        EXPECT_TRUE(chinese->isEnabled());
        // This click unticks the box: the languages start out ticked, and zh-TW is the one missing
        // from the stored list.
        chinese->click();
        dialog.Store();
    }
    const platform::SideSettings& side = platform::RunSideSettings();
    EXPECT_EQ(side.Stored(QStringLiteral("languages")), QStringLiteral("ja,en,zh-Hans,ko"));
    EXPECT_EQ(display_options::StripLanguages(), QStringList({"ja", "en", "zh-Hans", "ko"}));
    console.ApplyDisplayOptions();
    EXPECT_EQ(panel.model().stripLanguages(), QStringList({"ja", "en", "zh-Hans", "ko"}));
    {
        // Turned off again, nothing is stored.
        DisplayOptionsDialog dialog;
        auto* on = dialog.findChild<QCheckBox*>(QStringLiteral("languagesCheck"));
        EXPECT_TRUE(on->isChecked());
        on->click();
        dialog.Store();
    }
    EXPECT_TRUE(display_options::StripLanguages().isEmpty());
}
