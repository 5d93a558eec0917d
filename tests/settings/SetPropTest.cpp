/*
 * Carries a set of options through ApplyOptions and reads the result back from the real panel's
 * widgets. A test fills the options and the console's backlight, calls apply(), then looks the
 * controls up by name for their text, colours and fonts. The fake console records the backlight
 * switches it is asked for. Panel, controller and console last for the whole test, so a second
 * apply() works on what the first one left.
 */
#include "OptionTesting.h"
#include "panel/ControlNames.h"
#include "platform/ControlName.h"

#include <gtest/gtest.h>

using options_test::FakeConsole;
using options_test::QuietServices;

namespace {

class SetPropTest : public ::testing::Test {
protected:
    // The options applied to the panel, with the backlight the console has.
    void apply() {
        // Emptied so that the list holds just the switches of this run; otherwise a second apply()
        // would still show those of the first.
        console.switches.clear();
        options_test::ApplyOptions(controller, console, o);
    }
    DigitDisplay* digit(const QString& name) const { return testing_support::Ctl<DigitDisplay>(panel, name); }
    // isHidden() reads the label's own state, whereas isVisible() would also need the window to be
    // on screen, which these tests do not arrange.
    bool labelShown(int k) const {
        return !testing_support::Ctl(panel, platform::ControlName(panel_names::ticketLabel, k))
                    ->isHidden();
    }

    testing_support::RecordingMessages messages;
    FareDisplayWindow panel;
    QuietServices services;
    // The controller takes the panel's model and the services, and the console takes the
    // controller, so these members must stay declared in this order.
    display::DisplayController controller{panel.model(), services};
    FakeConsole console{&controller};
    settings::Options o;
};

} // namespace

TEST_F(SetPropTest, DefaultsShowNumberedLabelsAndTheDefaultColours) {
    apply();
    // Labels count from 1 to 24; label 0 exists as well but must stay hidden.
    for (int k = 1; k <= 24; ++k) {
        EXPECT_TRUE(labelShown(k)) << k;
    }
    EXPECT_FALSE(labelShown(0));
    EXPECT_EQ(panel.TicketLabelText(1), QStringLiteral("１"));
    EXPECT_EQ(panel.TicketLabelText(24), QStringLiteral("２４"));
    EXPECT_EQ(panel.TicketLabelColor(), 0xFFFFFFu);

    // Fare digits are named from 1 and clock digits from 0, and both kinds share one set of
    // colours.
    for (const QString& name : {platform::ControlName(panel_names::fareDigit, 1),
                                platform::ControlName(panel_names::fareDigit, 24),
                                platform::ControlName(panel_names::clockDigit, 0),
                                platform::ControlName(panel_names::clockDigit, 1)}) {
        DigitDisplay* d = digit(name);
        EXPECT_EQ(d->BackColor(), 0x808080u) << name.toStdString();
        EXPECT_EQ(d->BaseForeColor(), 0x969696u) << name.toStdString();
        EXPECT_EQ(d->DigitForeColor(), 0x72D2F8u) << name.toStdString();
    }
    const StopNameStrip& strip =
        *testing_support::Ctl<StopNameStrip>(panel, panel_names::stopNameStrip);
    EXPECT_EQ(strip.BackColor(), 0x808080u);
    EXPECT_EQ(strip.ForeColor(), 0x00FFFFu);
    EXPECT_EQ(strip.FontMode(), -1);
    EXPECT_EQ(strip.PrefixMode(), 0); // no entry chosen: the strip takes it as none
    EXPECT_EQ(strip.PrefixColor(), 0x00FFFFu);
    EXPECT_EQ(strip.PrefixFontMode(), -1);
    // One apply() asks for exactly one switch, to the backlight the console already has, here 0.
    EXPECT_EQ(console.switches, std::vector<int>{0});
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SetPropTest, AppliesTheOptionsAndTheBacklightNowChosen) {
    using settings::Color;
    o.AutoTicketNumbers = false;
    o.TicketNumberStyle = 5;
    o.PadTicketNumbers = true;
    // One colour for each backlight, picked by its number: backlight 2 gives 0x333333 here, and
    // backlight 1 gives 0x222222 further down.
    o.TicketNumberColor = {Color::FromBgr(0x111111), Color::FromBgr(0x222222),
                           Color::FromBgr(0x333333)};
    o.DigitBackColor = Color::FromBgr(0x010101);
    o.DigitBaseForeColor = Color::FromBgr(0x020202);
    o.DigitForeColor = Color::FromBgr(0x030303);
    // The values are matched to the fields by position, so reordering the struct would change
    // their meaning. Each colour and mode differs from the others, which lets a mix-up show.
    o.StopName = {Color::FromBgr(0x0A0A0A), Color::FromBgr(0x0B0B0B), 3, true, 2,
                  Color::FromBgr(0x0C0C0C), 1, true};
    console.backlight = 2;
    apply();

    // Hidden, but numbered all the same.
    EXPECT_FALSE(labelShown(1));
    EXPECT_FALSE(labelShown(24));
    // Style 5 words label 1 as 無 券, and padding turns label 2 into two full-width digits.
    EXPECT_EQ(panel.TicketLabelText(1), QStringLiteral("無 券"));
    EXPECT_EQ(panel.TicketLabelText(2), QStringLiteral("０２"));
    EXPECT_EQ(panel.TicketLabelColor(), 0x333333u);

    EXPECT_EQ(digit(platform::ControlName(panel_names::fareDigit, 7))->DigitForeColor(), 0x030303u);
    EXPECT_EQ(digit(platform::ControlName(panel_names::clockDigit, 1))->BaseForeColor(), 0x020202u);
    const StopNameStrip& strip =
        *testing_support::Ctl<StopNameStrip>(panel, panel_names::stopNameStrip);
    EXPECT_EQ(strip.BackColor(), 0x0A0A0Au);
    EXPECT_EQ(strip.ForeColor(), 0x0B0B0Bu);
    EXPECT_EQ(strip.FontMode(), 3);
    EXPECT_TRUE(strip.FontBold());
    EXPECT_EQ(strip.PrefixMode(), 2);
    EXPECT_EQ(strip.PrefixColor(), 0x0C0C0Cu);
    EXPECT_EQ(strip.PrefixFontMode(), 1);
    EXPECT_TRUE(strip.PrefixBold());
    EXPECT_EQ(console.switches, std::vector<int>{2});

    // The second run must bring back labels the first one hid and follow the new backlight, with
    // the colours themselves unchanged.
    o.AutoTicketNumbers = true;
    console.backlight = 1;
    apply();
    EXPECT_TRUE(labelShown(1));
    EXPECT_EQ(panel.TicketLabelColor(), 0x222222u);
}
