// A route with 30 ticket numbers on the console: pages of 24 columns or the
// latest 24 tickets, across stepping, sections, late night and a clear.

#include "ConsoleFixture.h"
#include "console/ControlNames.h"
#include "console/DisplayOptions.h"
#include "platform/SideSettings.h"
#include "support/SoundFiles.h"

#include <QAbstractButton>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <algorithm>

namespace {

// Runs route 7, whose fares name their own row and column, to tell which ticket column each of the
// 24 frames shows. The display choices come from side settings shared by the whole program, so a
// test calls use() before resetRoute() to pick a mode; without it the tickets are in "off".
class TicketPagesTest : public ConsoleFixture {
protected:
    // The side settings outlive a test. Reloading them drops the values set for the run, which
    // tests that rely on the defaults need.
    ~TicketPagesTest() override { platform::ReloadSideSettings(); }
    // Sets the mode for this run, without storing it.
    void use(const char* mode) {
        platform::RunSideSettings().SetRunValue(QStringLiteral("tickets"), QLatin1String(mode));
    }
    // 40 stops; stop r issues ticket min(r, 30); row r, column c holds r * 100 + c.
    void resetRoute(const QString& section) {
        // Row 30, column 24 holds 3024, so one frame value tells both where the display stands and
        // which column it shows. Stops 31 to 40 all repeat ticket 30. The switch is declined
        // before the reset; otherwise tickets above 24 and fares from 1000 up would bring a
        // question, and the check for no messages would fail.
        panel.SetTicketLabelStyle(0, 0);
        std::vector<FareRow> data;
        for (int r = 1; r <= 40; ++r) {
            FareRow row;
            row.StopName = QStringLiteral("停留所%1").arg(r);
            row.TicketNumber = int16_t(std::min(r, 30));
            for (int c = 1; c <= FareColumnCount; ++c)
                row.Fares[size_t(c)] = int16_t(r * 100 + c);
            data.push_back(row);
        }
        ASSERT_TRUE(WriteRouteFile(dir.filePath(QStringLiteral("7.hy3")), data));
        // The operator said before to keep the display as chosen.
        display_options::DeclineSwitch(QStringLiteral("7"));
        resetFromKeypad(QStringLiteral("7"), section);
        ASSERT_TRUE(messages.shown.empty());
    }
    // Route 8 of 30 stops, each its own ticket number (all 24 when `tickets`
    // is 24), with fares up to `fare`.
    void writeLongRoute(int tickets, int fare) {
        // A fare grows by 70 for each stop ridden from 230 for one stop, until `fare` caps it. Row
        // 30, column 1 would be 160 + 70 * 29 = 2190, so a cap of 1930, 999 or 900 is really
        // reached. A stop gives no fare for the ticket issued there. No switch is declined here,
        // so a reset may ask.
        std::vector<FareRow> data;
        for (int r = 1; r <= 30; ++r) {
            FareRow row;
            row.StopName = QStringLiteral("停留所%1").arg(r);
            row.TicketNumber = int16_t(std::min(r, tickets));
            for (int c = 1; c < std::min(r, tickets); ++c)
                row.Fares[size_t(c)] = int16_t(std::min(fare, 160 + 70 * (r - c)));
            data.push_back(row);
        }
        ASSERT_TRUE(WriteRouteFile(dir.filePath(QStringLiteral("8.hy3")), data));
    }
    // Reads the file itself rather than the settings in memory, so it shows what was really saved.
    QString sideFile() const {
        return QString::fromUtf8(testing_support::ReadFile(dir.filePath(QStringLiteral("kobrela.conf"))));
    }
    // Steps with the same buttons an operator uses. The row must exist in the route: past either
    // end a step no longer moves, and the loop would not finish.
    void stepTo(int r) {
        while (row() < r)
            forward();
        while (row() > r)
            back();
    }
    QVariant frame(int k) const { return panel.FareValue(k); }
    QString label(int k) const { return panel.TicketLabelText(k); }
};

} // namespace

TEST_F(TicketPagesTest, PagesTurnWhileTheRowHasTicketsAbove24) {
    use("pages");
    resetRoute(QStringLiteral("1"));
    // Stop 20 has tickets up to 20 only, so one page is enough. At stop 30, page 1 shows columns 1
    // to 24 and page 2 puts columns 25 to 30 in frames 1 to 6.
    stepTo(20);
    EXPECT_FALSE(console.PagesTurning());
    stepTo(30);
    ASSERT_TRUE(console.PagesTurning());
    EXPECT_EQ(console.PageTurnMs(), 3000);
    EXPECT_EQ(label(1), QStringLiteral("１"));
    EXPECT_EQ(frame(24), QVariant(3024));
    console.NextFarePage();
    EXPECT_EQ(label(1), QStringLiteral("２５"));
    EXPECT_EQ(label(6), QStringLiteral("３０"));
    EXPECT_EQ(frame(1), QVariant(3025));
    EXPECT_EQ(frame(6), QVariant(3030));
    // Late night doubles on every page.
    ctl<QCheckBox>(console_names::lateNightCheck)->setChecked(true);
    // There are two pages, so two turns come back to the second one, now drawn with doubled fares:
    // column 30 gives 6060.
    console.NextFarePage();
    console.NextFarePage();
    EXPECT_EQ(frame(6), QVariant(2 * 3030));
    // A step starts the next stop on its first page.
    forward();
    EXPECT_EQ(label(1), QStringLiteral("１"));
    // Row 31, column 1 is 3101, doubled to 6202. The late night setting holds across the step.
    EXPECT_EQ(frame(1), QVariant(2 * 3101));
    // A clear stops the pages; its release shows the row again from page 1.
    QTest::mouseClick(ctl<QPushButton>(console_names::clearButton), Qt::LeftButton);
    EXPECT_FALSE(console.PagesTurning());
    // A turn asked for during a clear must not bring fares back: the frame stays empty.
    console.NextFarePage();
    EXPECT_EQ(frame(1), QVariant(QString()));
    QTest::mouseClick(ctl<QPushButton>(console_names::clearButton), Qt::LeftButton);
    EXPECT_TRUE(console.PagesTurning());
    EXPECT_EQ(frame(1), QVariant(2 * 3101));
}

TEST_F(TicketPagesTest, PagesTurnOnTheProgramsClock) {
    // A recorded ride runs on its own clock: the pages must turn in its time.
    use("pages");
    resetRoute(QStringLiteral("1"));
    stepTo(30);
    // Stepping takes no time on this clock, so the interval is still whole here. It ends at 3000
    // ms exactly, and another 3000 ms lead back from the second page to the first.
    clock.advance(2999);
    EXPECT_EQ(label(1), QStringLiteral("１"));
    clock.advance(1);
    EXPECT_EQ(label(1), QStringLiteral("２５"));
    clock.advance(3000);
    EXPECT_EQ(label(1), QStringLiteral("１"));
}

TEST_F(TicketPagesTest, FramesBeforeTheSectionShowZeroOnEveryPage) {
    use("pages");
    resetRoute(QStringLiteral("27"));
    stepTo(30);
    // Columns before section 27 show 0. Frame 3 proves that the rule follows the column and not
    // the frame: on page 1 it is column 3 and shows 0, on page 2 it is column 24 + 3 = 27 and
    // shows its fare.
    EXPECT_EQ(frame(1), QVariant(0));
    EXPECT_EQ(frame(27 - 24), QVariant(0));
    console.NextFarePage();
    EXPECT_EQ(frame(2), QVariant(0));     // column 26
    EXPECT_EQ(frame(3), QVariant(3027));  // column 27
}

TEST_F(TicketPagesTest, LatestShowsThe24HighestTicketsWithAFareHere) {
    use("latest");
    resetRoute(QStringLiteral("1"));
    // Ticket 26 is first issued at stop 26: its riders pay nothing there yet.
    stepTo(26);
    EXPECT_FALSE(console.PagesTurning());
    EXPECT_EQ(label(1), QStringLiteral("２"));
    EXPECT_EQ(label(24), QStringLiteral("２５"));
    EXPECT_EQ(frame(1), QVariant(2602));
    EXPECT_EQ(frame(24), QVariant(2625));
    stepTo(10);
    EXPECT_EQ(label(1), QStringLiteral("１"));
    EXPECT_EQ(frame(10), QVariant(1010));
}

TEST_F(TicketPagesTest, OffKeepsThePanelAsDesigned) {
    // use() is not called, so the default mode applies: tickets above 24 are not shown, and a page
    // turn changes nothing.
    resetRoute(QStringLiteral("1"));
    stepTo(30);
    EXPECT_FALSE(console.PagesTurning());
    console.NextFarePage();
    EXPECT_EQ(label(1), QStringLiteral("１"));
    EXPECT_EQ(frame(24), QVariant(3024));
}

TEST_F(TicketPagesTest, TheDisplayOptionsDialogStoresAndAppliesItsChoices) {
    // Stands for a value from the command line, which the choice in the dialog has to override.
    platform::RunSideSettings().SetRunValue(QStringLiteral("fares"), QStringLiteral("3"));
    DisplayOptionsDialog dialog;
    // click() works on buttons of a dialog that was never shown, so no modal loop is needed.
    dialog.findChild<QAbstractButton*>(QStringLiteral("fares4Choice"))->click();
    dialog.findChild<QAbstractButton*>(QStringLiteral("ticketsLatestChoice"))->click();
    dialog.Store();
    const platform::SideSettings& side = platform::RunSideSettings();
    // The choice stands over the run's command line, and is what is saved.
    EXPECT_EQ(side.Text(QStringLiteral("fares")), QStringLiteral("4"));
    EXPECT_EQ(side.Stored(QStringLiteral("fares")), QStringLiteral("4"));
    EXPECT_EQ(side.Stored(QStringLiteral("tickets")), QStringLiteral("latest"));
    // Storing alone is not what the test expects to change the panel; the console takes over the
    // stored choices in this call.
    console.ApplyDisplayOptions();
    EXPECT_EQ(panel.FareDigits(), 4);
}

TEST_F(TicketPagesTest, ThePageIntervalIsSetOnlyWithPages) {
    // Without a chosen button the case checks the state in which the dialog opens. The others
    // click a button afterwards and expect the interval box to follow at once, whatever is stored.
    const struct {
        const char* stored;
        const char* chosen;
        bool enabled;
    } cases[] = {
        {"off", nullptr, false},
        {"pages", nullptr, true},
        {"latest", nullptr, false},
        {"off", "ticketPagesChoice", true},
        {"pages", "ticketsOffChoice", false},
        {"pages", "ticketsLatestChoice", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << (c.chosen ? c.chosen : ""));
        // Stored before the dialog is made, so that it opens on this mode.
        platform::RunSideSettings().SetStored(QStringLiteral("tickets"), QLatin1String(c.stored));
        DisplayOptionsDialog dialog;
        if (c.chosen) {
            dialog.findChild<QAbstractButton*>(QLatin1String(c.chosen))->click();
        }
        QWidget* seconds = dialog.findChild<QWidget*>(QStringLiteral("pageSecondsBox"));
        EXPECT_EQ(seconds->isEnabled(), c.enabled);
        // Its caption with it.
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        const auto caption = std::find_if(labels.begin(), labels.end(), [](const QLabel* l) {
            return l->text() == QStringLiteral("切り替え間隔：");
        });
        // Stops before the iterator is dereferenced if no label has this text.
        ASSERT_NE(caption, labels.end());
        EXPECT_EQ((*caption)->isEnabled(), c.enabled);
    }
}

TEST_F(TicketPagesTest, AScaleTheDialogDoesNotOfferIsKeptByIt) {
    platform::RunSideSettings().SetStored(QStringLiteral("scale"), QStringLiteral("2.5"));
    DisplayOptionsDialog dialog;
    // Another choice is changed so that there is something new to store while the unoffered scale
    // is left alone.
    dialog.findChild<QAbstractButton*>(QStringLiteral("fares4Choice"))->click();
    dialog.Store();
    EXPECT_EQ(platform::RunSideSettings().Stored(QStringLiteral("scale")), QStringLiteral("2.5"));
}

// A scale given for one run is not saved by a press of OK.
TEST_F(TicketPagesTest, TheDisplayOptionsDialogKeepsARunsScaleOutOfTheSettings) {
    // Neither control is touched before Store(), so the stored values stay at 1 and 3 although
    // this run uses 2 and 9.
    platform::RunSideSettings().SetRunValue(QStringLiteral("scale"), QStringLiteral("2"));
    platform::RunSideSettings().SetRunValue(QStringLiteral("page_seconds"), QStringLiteral("9"));
    DisplayOptionsDialog dialog;
    dialog.Store();
    const platform::SideSettings& side = platform::RunSideSettings();
    EXPECT_EQ(side.Stored(QStringLiteral("scale")), QStringLiteral("1"));
    EXPECT_EQ(side.Stored(QStringLiteral("page_seconds")), QStringLiteral("3"));
}

TEST_F(TicketPagesTest, ARouteTheDisplayCannotShowAsksOnceToSwitch) {
    // The full question for a route with both causes. The loop compares just the first line; the
    // last check, for route 9, compares the whole text.
    const QString both = QStringLiteral(
        "この系統には1000円以上の運賃と整理券番号25以降があります。\n"
        "運賃を4桁にし、整理券番号を24枠ずつ切り替えて表示しますか？\n"
        "（「いいえ」のときは、この系統では次から尋ねません）");
    // An empty `fares` means that nothing was stored for it. The case of 24 tickets and a fare of
    // 999 sits exactly on the limits of 24 frames and three digits, so it must not ask. In
    // "latest" mode tickets above 24 are no reason to ask either.
    const struct {
        const char* what;
        int tickets, fare;
        const char* mode;
        const char* asked; // the question's first line, or null
        platform::MsgResult answer;
        const char* fares;   // stored afterwards
        const char* pages;
    } cases[] = {
        {"both, yes", 30, 1930, "off", "この系統には1000円以上の運賃と整理券番号25以降があります。",
         platform::MsgResult::Yes, "4", "pages"},
        {"fares only, yes", 24, 1930, "off", "この系統には1000円以上の運賃があります。",
         platform::MsgResult::Yes, "4", "off"},
        {"tickets only, yes", 30, 900, "off", "この系統には整理券番号25以降があります。",
         platform::MsgResult::Yes, "", "pages"},
        {"tickets shown by latest", 30, 900, "latest", nullptr, platform::MsgResult::Yes, "",
         "latest"},
        {"what the panel shows", 24, 999, "off", nullptr, platform::MsgResult::Yes, "", "off"},
        {"both, no", 30, 1930, "off", "この系統には1000円以上の運賃と整理券番号25以降があります。",
         platform::MsgResult::No, "", "off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file and then reloads, so that neither an answer nor a declined route of an
        // earlier case carries over. The mode is stored only after that, or the reload would lose
        // it.
        QFile::remove(dir.filePath(QStringLiteral("kobrela.conf")));
        platform::ReloadSideSettings();
        platform::RunSideSettings().SetStored(QStringLiteral("tickets"), QLatin1String(c.mode));
        messages.shown.clear();
        messages.answers = {c.answer};
        writeLongRoute(c.tickets, c.fare);
        resetFromKeypad(QStringLiteral("8"), QStringLiteral("1"));
        if (!c.asked) {
            EXPECT_TRUE(messages.shown.empty());
            continue;
        }
        ASSERT_EQ(messages.shown.size(), 1u);
        const platform::MsgRequest& box = messages.shown.front();
        EXPECT_EQ(box.text.split(u'\n').front(), QString::fromUtf8(c.asked));
        EXPECT_EQ(box.buttons, platform::MsgButtons::YesNo);
        EXPECT_EQ(box.icon, platform::MsgIcon::Question);
        const platform::SideSettings& side = platform::RunSideSettings();
        // The empty default tells a setting that was never stored from a stored one.
        EXPECT_EQ(side.Text(QStringLiteral("fares"), QStringLiteral("")), QLatin1String(c.fares));
        EXPECT_EQ(side.Text(QStringLiteral("tickets")), QLatin1String(c.pages));
        // A yes shows the route in its new way at once.
        EXPECT_EQ(panel.FareDigits(), QLatin1String(c.fares) == u"4" ? 4 : 3);
        // Asked once: a yes leaves nothing to ask, a no is kept for the route.
        messages.shown.clear();
        // The same route again, with the answer now in the settings: no question may come.
        resetFromKeypad(QStringLiteral("8"), QStringLiteral("1"));
        EXPECT_TRUE(messages.shown.empty());
        if (c.answer == platform::MsgResult::No) {
            EXPECT_TRUE(sideFile().contains(QStringLiteral("keep_display_routes=8\n")))
                << sideFile().toStdString();
            // And across runs.
            platform::ReloadSideSettings();
            // The reload discards what is in memory, so silence here means that the refusal was
            // read back from the file.
            resetFromKeypad(QStringLiteral("8"), QStringLiteral("1"));
            EXPECT_TRUE(messages.shown.empty());
            // Another route still asks.
            ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("8.hy3")),
                                    dir.filePath(QStringLiteral("9.hy3"))));
            // Route 9 is a copy of route 8 and differs only in its number, so the question shows
            // that the refusal is tied to the route and not to its fares or tickets.
            resetFromKeypad(QStringLiteral("9"), QStringLiteral("1"));
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown.front().text, both);
        }
    }
}
