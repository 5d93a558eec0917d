/*
 * Checks DisplayModel on its own, calling its setters directly and reading back both the state and
 * the signals it sends. SignalCount follows one signal and keeps how often it came and its last
 * argument, so a test can also show that nothing was signalled. Model and counters live through a
 * whole test, so each expected count includes the steps before it.
 */
#include "display/DisplayModel.h"

#include <gtest/gtest.h>

#include "display/SignalCount.h"

using display::DisplayModel;
using display::Frame;

TEST(DisplayModel, FramesTellWhatTheyShowAndSignalEachChange) {
    DisplayModel m;
    SignalCount changed(&m, &DisplayModel::frameChanged);
    m.setFrameValue(5, 230);
    // Kept as text, so the leading zeros survive; as a number it would come back as 7.
    m.setFrameValue(0, QStringLiteral("007"));
    EXPECT_EQ(m.frame(5), Frame::Of(230));
    EXPECT_EQ(m.frame(0).value, QVariant(QStringLiteral("007")));
    ASSERT_EQ(changed.count, 2);
    // The signal carries the index of the frame that changed, here the hidden frame 0.
    EXPECT_EQ(changed.last, 0);

    EXPECT_FALSE(m.lampTest());
    m.lightAll();
    EXPECT_TRUE(m.lampTest());
    EXPECT_EQ(m.frame(24).kind, Frame::Kind::AllLit);
    // The hidden frame is no part of the lamp test.
    EXPECT_EQ(m.frame(0).kind, Frame::Kind::Value);
    m.blankAll();
    EXPECT_FALSE(m.lampTest());
    EXPECT_EQ(m.frame(1).kind, Frame::Kind::Blank);
    // Lighting and blanking each signal frames 1 to 24 once and leave out frame 0: 24 + 24 on top
    // of the first two.
    EXPECT_EQ(changed.count, 2 + 48);
}

TEST(DisplayModel, LabelTextsFollowStylePaddingAndFirstColumn) {
    struct Case {
        int style;
        bool pad;
        int firstColumn;
        int label;
        const char16_t* text;
    };
    // The column is firstColumn + label - 1. Style 0 shows it as it is and style 2 one less, so a
    // first column of 25 gives 25 and 24. Where style 2 would come to 0 it shows a word instead.
    // Padding turns 9 into two digits, and style 12 gives an empty text.
    const Case cases[] = {
        {0, false, 1, 1, u"１"},       {0, true, 1, 9, u"０９"},  {1, false, 1, 1, u"０"},
        {2, false, 1, 1, u"な し"},    {2, false, 1, 2, u"１"},   {3, false, 1, 2, u"２"},
        {4, false, 1, 1, u"無 券"},    {9, true, 1, 1, u"券無し"}, {0, false, 25, 1, u"２５"},
        {2, false, 25, 1, u"２４"},    {12, false, 1, 3, u""},
    };
    DisplayModel m;
    for (const Case& c : cases) {
        // Each case sets both style and first column, so nothing carries over from the case
        // before.
        m.setLabelStyle(c.style, c.pad);
        m.setLabelFirstColumn(c.firstColumn);
        EXPECT_EQ(m.labelText(c.label), QString::fromUtf16(c.text))
            << c.style << " " << c.firstColumn << " " << c.label;
    }
}

TEST(DisplayModel, UnchangedSettingsSignalNothingButANameShownAgainDoes) {
    DisplayModel m;
    SignalCount labels(&m, &DisplayModel::labelsChanged);
    SignalCount backlight(&m, &DisplayModel::backlightChanged);
    SignalCount shown(&m, &DisplayModel::stopNameShown);
    // White and Off are the values a new model starts with, so neither call is a change.
    m.setLabelColor(settings::White);
    m.setBacklight(settings::Backlight::Off);
    EXPECT_EQ(labels.count, 0);
    EXPECT_EQ(backlight.count, 0);
    m.setLabelColor(settings::Black);
    m.setBacklight(settings::Backlight::On2);
    EXPECT_EQ(labels.count, 1);
    EXPECT_EQ(backlight.count, 1);

    m.showStopName(QStringLiteral("駅前"), 1, 2);
    m.showStopName(QStringLiteral("駅前"));
    EXPECT_EQ(shown.count, 2);
    // Shown again in the mode the strip keeps.
    EXPECT_EQ(m.strip(), (display::Strip{QStringLiteral("駅前"), 2, 2}));
}

TEST(DisplayModel, ChosenLanguagesGiveTheNamesInTurnAndLeaveOutTheMissing) {
    DisplayModel m;
    fare::StopNameTable names;
    // 駅前 has English and Korean, 本町 only Korean. No name here has zh-Hans, so that language drops
    // out of the turn although it is chosen below.
    names.addFile("駅前,en,Station\n駅前,ko,역앞\n本町,ko,혼마치\n", "names.csv", nullptr);
    m.setStopNames(names);
    using display::StripPass;
    using Passes = QList<StripPass>;

    // Off: the name alone, as always.
    m.showStopName(QStringLiteral("駅前"), 1);
    EXPECT_TRUE(m.stripTurn().passes.isEmpty());

    // The passes follow this order. Japanese needs no entry in the table, being the stop name
    // itself.
    m.setStripLanguages({"ja", "en", "zh-Hans", "ko"});
    m.showStopName(QStringLiteral("駅前"), 1);
    EXPECT_EQ(m.stripTurn().passes,
              (Passes{{"ja", "駅前"}, {"en", "Station"}, {"ko", "역앞"}}));
    EXPECT_EQ(m.stripTurn().pass, 0);
    SignalCount next(&m, &DisplayModel::stripPassChanged);
    m.nextStripPass();
    m.nextStripPass();
    EXPECT_EQ(m.stripTurn().pass, 2);
    // There are passes 0, 1 and 2; the third move wraps from 2 to 0 and signals like the others.
    m.nextStripPass();
    EXPECT_EQ(m.stripTurn().pass, 0);
    EXPECT_EQ(next.count, 3);

    // A stop of no other language, the notice and a blank strip: no turn.
    for (const char* name : {"中央公園", "系統選別中", ""}) {
        m.showStopName(QString::fromUtf8(name), 0);
        EXPECT_TRUE(m.stripTurn().passes.isEmpty()) << name;
        // Without a turn there is no pass to move to, so the call signals nothing and the count
        // stays at 3.
        m.nextStripPass();
        EXPECT_EQ(next.count, 3);
    }
    // Without Japanese, a single language stands alone.
    m.setStripLanguages({"ko"});
    m.showStopName(QStringLiteral("本町"), 1);
    EXPECT_EQ(m.stripTurn().passes, (Passes{{"ko", "혼마치"}}));
}
