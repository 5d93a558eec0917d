// The fare rules on their own: what a stop puts on the panel, how the
// cursor steps and which chime a step plays, and how an entry becomes a
// route setting.

#include "fare/FareEngine.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

using fare::FareEngine;
using fare::PanelUpdate;

namespace {

// Fares that name their row and column: row 7, column 12 holds 712.
int16_t Coded(int r, int c) {
    // The cast is exact as long as the sum stays within 32767: row 40, column 150 gives 4150,
    // while row 328 would no longer fit the 16 bits.
    return int16_t(r * 100 + c);
}

using FareFn = std::function<int16_t(int row, int column)>;

// Each test gets a fresh fixture, so changes to the engine, the options or the clock do not carry
// over. A test sets `opt` and `now` first, and display() hands their current values to the engine.
class FareRulesTest : public ::testing::Test {
protected:
    // A loaded route of `rows` stops set at the section, without a file.
    void setRoute(int rows, int section, const FareFn& fare = Coded,
                  const QString& route = QStringLiteral("1")) {
        // Stops and columns count from 1, so index 0 is left alone in the table and in each row's
        // fares. A second call with more stops overwrites the earlier rows; one with fewer would
        // leave old rows behind beyond the new count.
        for (int r = 1; r <= rows; ++r) {
            FareRow& row = engine.Data.FareTable[size_t(r)];
            row.StopName = QStringLiteral("停留所%1").arg(r);
            row.TicketNumber = int16_t(100 + r);
            for (int c = 1; c <= FareColumnCount; ++c)
                row.Fares[size_t(c)] = fare(r, c);
        }
        engine.Data.RowCount = int16_t(rows);
        engine.TakeEntry(route, QString::number(section));
        // The cursor counts from 0 while sections and rows count from 1: section 3 gives cursor 2,
        // for which ShownRow() answers 3. This has to follow TakeEntry, which turns the text into
        // CurrentSection.
        engine.Data.RowCursor = int16_t(engine.CurrentSection - 1);
    }
    // `n` counts from 1. A refused row fails the test without ending it: the caller gets an empty
    // update and can go on comparing.
    PanelUpdate display(int n, bool lateNight = false, int16_t company = -1) {
        const fare::DisplayContext ctx{opt, lateNight, company, now};
        auto u = engine.Display(int16_t(n), ctx);
        EXPECT_TRUE(u.has_value());
        return u.value_or(PanelUpdate{});
    }
    // The frames written, as frame -> value.
    static std::map<int, QVariant> written(const PanelUpdate& u) {
        // A frame missing from the map was left alone by the update, which is not the same as a
        // frame written with 0 or an empty string. Index 0 is the hidden frame; 1 to 24 are the
        // panel's.
        std::map<int, QVariant> out;
        for (int k = 0; k <= 24; ++k)
            if (u.Frames[size_t(k)])
                out[k] = *u.Frames[size_t(k)];
        return out;
    }

    FareEngine engine;
    settings::Options opt;
    // Half a minute before midnight, so that adding 60 seconds lands on the next date.
    QDateTime now{QDate(2026, 12, 20), QTime(23, 59, 30)};
};

} // namespace

// With section 5, columns 1 to 4 are withheld and frames 5 to 24 remain: 20 frames, which hold 505
// to 524 in row 5.
TEST_F(FareRulesTest, FaresFromTheSectionOnAndNothingBeforeIt) {
    setRoute(10, 5);
    const auto frames = written(display(5));
    ASSERT_EQ(frames.size(), 20u);
    EXPECT_EQ(frames.begin()->first, 5);
    for (int k = 5; k <= 24; ++k)
        EXPECT_EQ(frames.at(k), QVariant(500 + k)) << k;

    // A section above 24 writes no frame at all.
    setRoute(31, 30);
    EXPECT_TRUE(written(display(30)).empty());
    // The name still comes through when the section leaves no fare to write.
    EXPECT_EQ(display(30).StopName, QStringLiteral("停留所30"));
}

// The result is wider than the table's int16_t: 32767 becomes 65534 instead of wrapping to -2. The
// value -1 is exempt from doubling, so it must not come out as -2.
TEST_F(FareRulesTest, LateNightDoublesAllButMinusOne) {
    const int16_t fares[] = {150, -1, 0, 20000, -20000, 32767};
    setRoute(2, 1, [&](int, int c) { return c <= 6 ? fares[c - 1] : int16_t(0); });
    const auto day = written(display(1));
    EXPECT_EQ(day.at(1), QVariant(150));
    // The table is the same as for the day; only the context's flag differs, so the doubling
    // happens in Display and not in the stored fares.
    const auto night = written(display(1, true));
    EXPECT_EQ(night.at(1), QVariant(300));
    EXPECT_EQ(night.at(2), QVariant(-1));
    EXPECT_EQ(night.at(3), QVariant(0));
    // Doubles that leave the 16-bit range keep their true value.
    EXPECT_EQ(night.at(4), QVariant(40000));
    EXPECT_EQ(night.at(5), QVariant(-40000));
    EXPECT_EQ(night.at(6), QVariant(65534));
}

// Frame and column settings count from 0, the panel and the table from 1. StopOrderFrame 0 is
// therefore frame 1, and DataColumn 29 is column 30, which holds 130 in row 1.
TEST_F(FareRulesTest, InformationNumbersOverwriteFares) {
    settings::InfoDigits& info = opt.Info;
    info.ShowStopOrder = true;
    info.StopOrderFrame = 0;
    info.StopOrderFromZero = true;
    info.ShowTicketNumber = true;
    info.TicketNumberFrame = 23;
    info.ShowRouteNumber = true;
    info.RouteNumberFrame = 2;
    info.ShowDataColumn = true;
    info.DataColumn = 29;
    info.DataColumnFrame = 4;
    setRoute(12, 1, Coded, QStringLiteral("007"));
    auto frames = written(display(1));
    EXPECT_EQ(frames.at(1), QVariant(0));
    EXPECT_EQ(frames.at(24), QVariant(101));
    // The route appears as the text that was entered, leading zeros included, and not as the
    // number 7.
    EXPECT_EQ(frames.at(3), QVariant(QStringLiteral("007")));
    EXPECT_EQ(frames.at(5), QVariant(130));
    // A frame no setting points at keeps its fare, here row 1, column 2.
    EXPECT_EQ(frames.at(2), QVariant(102));
    frames = written(display(10));
    // Counting from zero, the tenth stop is 9; without that option, below, it is 10.
    EXPECT_EQ(frames.at(1), QVariant(9));
    EXPECT_EQ(frames.at(24), QVariant(110));
    EXPECT_EQ(frames.at(5), QVariant(1030));

    info.StopOrderFromZero = false;
    EXPECT_EQ(written(display(10)).at(1), QVariant(10));
}

// The numbers are written one after another over the fares. Stop order and ticket number both aim
// at frame 7, and the ticket's 101 replaces the order's 1, so changing the order of writing
// changes the panel.
TEST_F(FareRulesTest, LaterInformationNumberWinsAFrameAndMinusOneMeansTheHiddenFrame) {
    settings::InfoDigits& info = opt.Info;
    info.ShowStopOrder = true;
    info.StopOrderFrame = 6;
    info.ShowTicketNumber = true;
    info.TicketNumberFrame = 6;
    info.ShowRouteNumber = true;
    info.RouteNumberFrame = -1;
    // A frame beyond the panel, as only a damaged file could hold, is skipped.
    info.ShowDataColumn = true;
    info.DataColumnFrame = 40;
    setRoute(3, 1, Coded, QStringLiteral("25"));
    const auto frames = written(display(1));
    EXPECT_EQ(frames.at(7), QVariant(101));
    EXPECT_EQ(frames.at(0), QVariant(QStringLiteral("25")));
    // The 24 fares of row 1 plus the hidden frame. A number written for setting 40 would lie
    // outside the frames and is dropped without disturbing the others.
    EXPECT_EQ(frames.size(), 25u);
}

// The request combines three sources: the engine's route and row data, the options, and the
// context's clock and company. The route goes out as a number, so "0042" becomes 42.
TEST_F(FareRulesTest, TicketIsAskedForOnlyWhenThePreviewIsInUse) {
    setRoute(5, 2, Coded, QStringLiteral("0042"));
    EXPECT_FALSE(display(4).Ticket.has_value());

    opt.UseTicketPreview = true;
    opt.TicketPluginPath = QStringLiteral("/plug/ticket.4SP");
    // The date has to be taken before the clock moves on. The ticket then carries the 20th as its
    // date beside a time of 00:00:30, which already belongs to the 21st.
    engine.TakeRouteSetDate(opt, now);
    opt.DateMode = settings::TicketDate::RouteSet;
    now = now.addSecs(60); // past midnight
    const auto t = display(4, false, 1).Ticket;
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->PluginPath, QStringLiteral("/plug/ticket.4SP"));
    EXPECT_EQ(t->StopName, QStringLiteral("停留所4"));
    // The date of the route setting is kept after midnight.
    EXPECT_EQ(t->DateText, QStringLiteral("12-20-2026"));
    EXPECT_EQ(t->TimeText, QStringLiteral("00:00:30"));
    EXPECT_EQ(t->Route, 42);
    EXPECT_EQ(t->TicketNumber, 104);
    EXPECT_EQ(t->Row, 4);
    EXPECT_EQ(t->Company, 1);
}

// A date made from the clock is written month-day-year, while the fixed date is passed on exactly
// as it stands in the options, slashes included.
TEST_F(FareRulesTest, TicketDateFollowsItsMode) {
    opt.TicketFixedDate = QStringLiteral("2024/03/05");
    struct Case {
        settings::TicketDate mode;
        const char* routeSetDate;
        const char* expected;
    };
    const Case cases[] = {
        {settings::TicketDate::AtPrint, "01-02-2026", "12-20-2026"},
        {settings::TicketDate::RouteSet, "01-02-2026", "01-02-2026"},
        {settings::TicketDate::Fixed, "01-02-2026", "2024/03/05"},
        // No flag chosen, as only a damaged file holds: the date now.
        {settings::TicketDate::None, "01-02-2026", "12-20-2026"},
    };
    // The stored date differs from both the clock's and the fixed one, so each result shows which
    // of the three was used.
    for (const Case& c : cases) {
        opt.DateMode = c.mode;
        EXPECT_EQ(fare::TicketDateText(opt, QString::fromLatin1(c.routeSetDate), now),
                  QString::fromLatin1(c.expected));
    }
    opt.DateMode = settings::TicketDate::Fixed;
    // The mode matters when the date is taken as well: under Fixed the engine stores the fixed
    // text, otherwise a later take replaces it with the clock's date.
    engine.TakeRouteSetDate(opt, now);
    EXPECT_EQ(engine.RouteSetDate, QStringLiteral("2024/03/05"));
    opt.DateMode = settings::TicketDate::RouteSet;
    engine.TakeRouteSetDate(opt, now);
    EXPECT_EQ(engine.RouteSetDate, QStringLiteral("12-20-2026"));
}

// The update reports the prefix setting unchanged even for row 1 and marks that row with FirstRow.
// Whoever draws the name needs both values, since PrefixMode alone does not tell the first row
// apart.
TEST_F(FareRulesTest, FirstRowNeverCarriesTheNextPrefix) {
    setRoute(4, 1);
    for (int16_t setting : {int16_t(0), int16_t(1), int16_t(2)}) {
        opt.StopName.PrefixMode = setting;
        const PanelUpdate first = display(1);
        EXPECT_TRUE(first.FirstRow);
        EXPECT_EQ(first.PrefixMode, setting);
        const PanelUpdate second = display(2);
        EXPECT_FALSE(second.FirstRow);
        EXPECT_EQ(second.PrefixMode, setting);
        EXPECT_EQ(second.StopName, QStringLiteral("停留所2"));
    }
}

// Four stops are loaded, but the rows tried lie just outside the table itself, which runs from 1
// to 301. Display answers with no update at all, not an empty one.
TEST_F(FareRulesTest, RowsOutsideTheTableShowNothing) {
    setRoute(4, 1);
    const fare::DisplayContext ctx{opt, false, -1, now};
    EXPECT_FALSE(engine.Display(0, ctx).has_value());
    EXPECT_FALSE(engine.Display(302, ctx).has_value());
}

// Index 1 steps forward and 0 steps back. From row 3, seven steps reach row 10 and nine more lead
// back to row 1; a step refused at an end returns false and leaves the cursor where it is.
TEST_F(FareRulesTest, StepsStopAtBothEndsWithoutWrapping) {
    setRoute(10, 3);
    EXPECT_EQ(engine.ShownRow(), 3);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(engine.Move(1));
    EXPECT_EQ(engine.ShownRow(), 10);
    EXPECT_FALSE(engine.Move(1));
    EXPECT_EQ(engine.ShownRow(), 10);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(engine.Move(0));
    EXPECT_EQ(engine.ShownRow(), 1);
    EXPECT_FALSE(engine.Move(0));
    // Any other index moves nothing but still counts as a step.
    EXPECT_TRUE(engine.Move(5));
    EXPECT_EQ(engine.ShownRow(), 1);
}

TEST_F(FareRulesTest, StepChimeIsFixedOrChosenByTheRowsColumn) {
    // Column 30 holds the row number modulo 5: 0 to 4.
    setRoute(6, 1, [](int r, int c) { return int16_t(c == 30 ? r % 5 : 0); });
    settings::StepSound step;
    step.File = QStringLiteral("fixed.wav");
    step.File1 = QStringLiteral("one.wav");
    step.File2 = QStringLiteral("two.wav");
    step.File3 = QStringLiteral("three.wav");
    step.Play = settings::Playing::Sync;
    // Choice is still at its default, so the fixed file is used although row 1 holds a 1 in column
    // 30 and File1 is set.
    auto chime = engine.StepChimeOfShownRow(step);
    ASSERT_TRUE(chime.has_value());
    EXPECT_EQ(chime->File, QStringLiteral("fixed.wav"));
    EXPECT_TRUE(chime->Sync);

    step.Choice = settings::StepChimeChoice::ByColumn;
    // Counted from 0, so 29 reads column 30.
    step.Column = 29;
    step.Play = settings::Playing::Async;
    const std::map<int, const char*> byRow = {
        {1, "one.wav"}, {2, "two.wav"}, {3, "three.wav"}, {4, nullptr}, {5, nullptr}};
    for (const auto& [row, file] : byRow) {
        // Setting the cursor directly picks the row without going through Move.
        engine.Data.RowCursor = int16_t(row - 1);
        chime = engine.StepChimeOfShownRow(step);
        if (!file) {
            EXPECT_FALSE(chime.has_value()) << row;
            continue;
        }
        ASSERT_TRUE(chime.has_value()) << row;
        EXPECT_EQ(chime->File, QString::fromLatin1(file));
        EXPECT_FALSE(chime->Sync);
    }
}

// Digits go to the section until key 10 selects the route; key 11 goes back to the section.
// Selecting a field also empties it, while the other field keeps its text.
TEST(KeypadEntryTest, FillsTheSectionFieldFirstAndStopsAtTheLimits) {
    fare::KeypadEntry k;
    k.Press(1);
    k.Press(2);
    EXPECT_EQ(k.Section, QStringLiteral("12"));
    EXPECT_EQ(k.Route, QString());

    // The route takes five digits, and the sixth is ignored without pushing out an earlier one.
    k.Press(10);
    for (int d = 1; d <= 6; ++d)
        k.Press(d);
    EXPECT_EQ(k.Route, QStringLiteral("12345"));
    // Without the clearing, the old "12" would leave room for one digit and give "123". The fourth
    // digit, 9, is dropped.
    k.Press(11);
    for (int d : {3, 0, 1, 9})
        k.Press(d);
    EXPECT_EQ(k.Section, QStringLiteral("301"));
    k.Press(10);
    EXPECT_EQ(k.Route, QString());
    EXPECT_EQ(k.Section, QStringLiteral("301"));
}

// The section is brought into 1 to 300, with empty text and zeros counting as 1. CurrentRoute
// keeps the text as entered; only RouteName() strips zeros, and it gives "0" when nothing is left.
TEST(RouteEntryTest, SectionIsLimitedAndTheRouteNamedWithoutLeadingZeros) {
    struct Case {
        const char* route;
        const char* section;
        int16_t expectedSection;
        const char* expectedName;
    };
    const Case cases[] = {
        {"00012", "301", 300, "12"},
        {"12", "000", 1, "12"},
        {"", "", 1, "0"},
        {"007", "15", 15, "7"},
    };
    for (const Case& c : cases) {
        // No table is loaded, so the upper limit of 300 does not come from the length of a route.
        FareEngine e;
        e.TakeEntry(QString::fromLatin1(c.route), QString::fromLatin1(c.section));
        EXPECT_EQ(e.CurrentRoute, QString::fromLatin1(c.route));
        EXPECT_EQ(e.CurrentSection, c.expectedSection) << c.section;
        EXPECT_EQ(e.RouteName(), QString::fromLatin1(c.expectedName));
    }
}

namespace {

// A route of 40 stops whose stop r issues ticket r (so 30 tickets by stop 30).
class TicketPagesTest : public FareRulesTest {
protected:
    // The ticket numbers are replaced after setRoute, which would otherwise leave 101 and up. From
    // stop 30 on the number stays at 30, so the later stops issue nothing new.
    void setLongRoute(int section) {
        setRoute(40, section);
        for (int r = 1; r <= 40; ++r)
            engine.Data.FareTable[size_t(r)].TicketNumber = int16_t(std::min(r, 30));
    }
    PanelUpdate view(int n, fare::TicketView v, int page = 0, bool lateNight = false) {
        fare::DisplayContext ctx{opt, lateNight, -1, now};
        ctx.View = v;
        ctx.Page = page;
        return engine.Display(int16_t(n), ctx).value_or(PanelUpdate{});
    }
};

} // namespace

// A page is 24 columns, so 30 tickets need two. The page index counts from 0 and wraps: page 2 of
// 2 is the first again. Latest ends at the highest ticket issued before the row: at row 26 that is
// 25, so columns 2 to 25 are shown.
TEST_F(TicketPagesTest, ColumnsEachFrameShowsByView) {
    using fare::TicketView;
    setLongRoute(1);
    struct Case {
        int row;
        TicketView view;
        int page;
        int firstColumn, pages;
    };
    const Case cases[] = {
        // Up to 24 tickets issued: every view shows columns 1-24.
        {24, TicketView::Pages, 1, 1, 1},
        {24, TicketView::Latest, 0, 1, 1},
        // Tickets 25-30 issued: two pages, which turn round.
        {30, TicketView::First24, 1, 1, 1},
        {30, TicketView::Pages, 0, 1, 2},
        {30, TicketView::Pages, 1, 25, 2},
        {30, TicketView::Pages, 2, 1, 2},
        // Latest: the tickets issued before the row, which have a fare there;
        // the one first issued at the row itself has none yet.
        {25, TicketView::Latest, 0, 1, 1},
        {26, TicketView::Latest, 0, 2, 1},
        {31, TicketView::Latest, 0, 7, 1},
        {35, TicketView::Latest, 0, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " page " << c.page);
        const PanelUpdate u = view(c.row, c.view, c.page);
        EXPECT_EQ(u.FirstColumn, c.firstColumn);
        EXPECT_EQ(u.PageCount, c.pages);
        // Row and column are both readable from the fare: row 30 on its second page starts at 3025
        // and ends at 3048.
        EXPECT_EQ(*u.Frames[1], QVariant(c.row * 100 + c.firstColumn));
        EXPECT_EQ(*u.Frames[24], QVariant(c.row * 100 + c.firstColumn + 23));
    }
}

// Page 2 starts at column 25, so frame f shows column 24 + f. Where a page reaches the section,
// the columns before it are written as 0 instead of being left alone. The stop order is written
// last and is not doubled.
TEST_F(TicketPagesTest, SectionsLateNightAndInformationNumbersHoldOnEveryPage) {
    using fare::TicketView;
    setLongRoute(27);
    opt.Info.ShowStopOrder = true;
    opt.Info.StopOrderFrame = 23;
    const PanelUpdate first = view(30, TicketView::Pages, 0, true);
    // Page 1 lies wholly before the section: its frames keep what they show.
    EXPECT_FALSE(first.Frames[1].has_value());
    EXPECT_EQ(*first.Frames[24], QVariant(30));
    const PanelUpdate second = view(30, TicketView::Pages, 1, true);
    EXPECT_EQ(*second.Frames[2], QVariant(0));          // column 26, before the section
    EXPECT_EQ(*second.Frames[3], QVariant(2 * 3027));   // column 27, doubled
    EXPECT_EQ(*second.Frames[23], QVariant(2 * 3047));
    EXPECT_EQ(*second.Frames[24], QVariant(30));        // the stop order stays on its frame
}

TEST_F(TicketPagesTest, ColumnsPastTheLastAreUnlit) {
    setRoute(3, 1);
    // Ticket 150 needs seven pages, as six cover only 144 columns. The last page starts at 145, so
    // frame 6 shows column 150 and frame 7 has no column left; it gets an empty string, which
    // differs from a frame left alone.
    engine.Data.FareTable[2].TicketNumber = 150;
    const PanelUpdate u = view(2, fare::TicketView::Pages, 6);
    EXPECT_EQ(u.PageCount, 7);
    EXPECT_EQ(u.FirstColumn, 145);
    EXPECT_EQ(*u.Frames[6], QVariant(int(int16_t(2 * 100 + 150))));
    EXPECT_EQ(*u.Frames[7], QVariant(QString()));
}
