// The route editor's model: edits and their undo, the checks, and the files
// it opens and saves.

#include "RouteCsv.h"
#include "fare/RouteFile.h"
#include "platform/Cp932.h"
#include "routeedit/EditCommands.h"
#include "routeedit/RouteChecks.h"
#include "routeedit/RouteFiles.h"
#include "sound/BroadcastFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>

using namespace routeedit;

namespace {

// Exercises the route editor from single edits up to whole files on disk. Edits are run against a
// document and an undo stack, and the checks against plain lists of stops, mostly starting from
// the small faultless route that FiveStops builds. The file tests work in a temporary directory,
// where a route is built or newly made, then opened, edited and saved. Their results are compared
// with the samples and with what routecsv makes of the same data, so the editor and the
// command-line tools must agree on the formats.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened yields a marker text, so it does not pass for an empty file in
    // a comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT needs a void function and leaves only this helper. A test that calls it carries on
    // after a failure here.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QString Sample(const QString& name) {
    return QStringLiteral(KOBRELA_SOURCE_DIR "/samples/") + name;
}

// Five stops, tickets 1 to 4, fares rising with the distance.
std::vector<Stop> FiveStops() {
    std::vector<Stop> stops(5);
    const char16_t* names[] = {u"駅前", u"本町", u"市役所前", u"公園", u"北団地"};
    for (int r = 0; r < 5; ++r) {
        FareRow& row = stops[size_t(r)].Row;
        row.StopName = QString::fromUtf16(names[r]);
        // Tickets run 1, 2, 3, 4, 4: the last two stops share a ticket number, so equal numbers in
        // a row are part of the faultless route.
        row.TicketNumber = int16_t(std::min(r + 1, 4));
        // Fares are indexed by ticket number from 1, and the first stop gets none. The last stop
        // (r = 4) gets 240, 210, 180 and 150 for tickets 1 to 4, and the one before it 210, 180
        // and 150 for tickets 1 to 3. Several checks below rely on these numbers.
        for (int k = 1; k <= std::min(r, 4); ++k) {
            row.Fares[size_t(k)] = int16_t(150 + 30 * (r - k));
        }
    }
    return stops;
}

} // namespace

// Each edit is undone to the stops it started from and redone to the stops
// it made.
TEST(RouteModel, EveryEditIsUndoneAndRedone) {
    struct Case {
        const char* what;
        std::function<void(QUndoStack&, RouteDocument&)> edit;
    };
    const std::vector<Case> cases = {
        {"a fare", [](QUndoStack& s, RouteDocument& d) {
             PushCells(s, d, {{3, ColumnField(2), 999}}, QStringLiteral("edit"));
         }},
        {"a name and a reading", [](QUndoStack& s, RouteDocument& d) {
             PushCells(s, d, {{0, NameField, QStringLiteral("駅")}, {0, ReadingField, QStringLiteral("えき")}},
                       QStringLiteral("edit"));
         }},
        {"tape lines", [](QUndoStack& s, RouteDocument& d) {
             PushCells(s, d, {{2, TapeField, QStringLiteral("次は、市役所前です。\nまもなくです。")}},
                       QStringLiteral("edit"));
         }},
        {"times", [](QUndoStack& s, RouteDocument& d) {
             PushCells(s, d, {{1, ArrivalField, QStringLiteral("7:01:00")}}, QStringLiteral("edit"));
         }},
        {"insert", [](QUndoStack& s, RouteDocument& d) { PushInsert(s, d, 2, {Stop{}, Stop{}}); }},
        {"remove", [](QUndoStack& s, RouteDocument& d) { PushRemove(s, d, 1, 3); }},
        {"move", [](QUndoStack& s, RouteDocument& d) { PushMove(s, d, 4, 0); }},
        {"replace", [](QUndoStack& s, RouteDocument& d) {
             PushReplace(s, d, RouteDocument::WithUsualTape(d.Stops()), QStringLiteral("tape"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RouteDocument doc;
        // The starting stops are set on the document directly and not through the stack, so a
        // single undo leads back to them.
        doc.ReplaceStops(FiveStops());
        QUndoStack stack;
        const std::vector<Stop> before = doc.Stops();
        c.edit(stack, doc);
        const std::vector<Stop> after = doc.Stops();
        // An edit that changed nothing would pass the undo and redo comparisons without testing
        // anything, so the edit must show first.
        ASSERT_NE(after, before);
        ASSERT_TRUE(stack.canUndo());
        stack.undo();
        EXPECT_EQ(doc.Stops(), before);
        stack.redo();
        EXPECT_EQ(doc.Stops(), after);
    }
}

TEST(RouteModel, TypedTextIsParsedOrRefused) {
    struct Case {
        int field;
        const char16_t* text;
        bool ok;
        QVariant value;
    };
    // Fares accept grouping commas, a yen sign and full-width digits, and an empty text means 0.
    // 40000 is refused, being above 32767, the largest value of the int16_t that holds a fare.
    // Times lose the spaces around them but need two-digit minutes and seconds, and a name must
    // stay on one line.
    const Case cases[] = {
        {ColumnField(1), u"1,050", true, 1050},
        {ColumnField(1), u"￥２３０", true, 230},
        {ColumnField(1), u"", true, 0},
        {ColumnField(1), u"-1", true, -1},
        {ColumnField(1), u"40000", false, {}},
        {ColumnField(1), u"abc", false, {}},
        {TicketField, u"12", true, 12},
        {ArrivalField, u" 7:05:00 ", true, QStringLiteral("7:05:00")},
        {ArrivalField, u"7:5", false, {}},
        {NameField, u"a\nb", false, {}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        QVariant v;
        QString why;
        ASSERT_EQ(RouteDocument::Parse(c.field, text, v, why), c.ok) << why.toStdString();
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        } else {
            // A refusal must come with a reason, whichever field refused the text.
            EXPECT_FALSE(why.isEmpty());
        }
    }
}

// The lines typed for a stop after the first step to it with the first one,
// so that the tape read back gives each stop its own lines.
TEST(RouteModel, TapeLinesStayWithTheirStops) {
    RouteDocument doc;
    doc.ReplaceStops(RouteDocument::WithUsualTape(FiveStops()));
    // The typed text has three lines, the middle one blank. Blank lines make no tape entry, so two
    // entries are expected, and only the first carries the step flag.
    doc.SetCells({{2, TapeField, QStringLiteral("次は、市役所前です。\n\nお降りの方はお知らせください。")}});
    const Stop& s = doc.Stops()[2];
    ASSERT_EQ(s.Tape.size(), 2u);
    EXPECT_EQ(s.Tape[0].StepFlag, 1);
    EXPECT_EQ(s.Tape[1].StepFlag, 0);
    // The usual tape takes the destination from the last stop's name: the first stop's greeting
    // announces it and the last stop's line calls it the terminus. Editing stop 2 must leave both
    // alone.
    EXPECT_EQ(doc.Stops()[0].Tape.at(0).Text,
              QStringLiteral("ご乗車ありがとうございます。このバスは、北団地行きです。"));
    EXPECT_EQ(doc.Stops()[4].Tape.at(0).Text, QStringLiteral("次は、終点、北団地です。"));

    // The copy already holds its tape, so the comparison also shows that SpreadTape replaces the
    // lines of a stop and does not add to them.
    std::vector<Stop> again = doc.Stops();
    SpreadTape(TapeOf(doc.Stops()), again);
    EXPECT_EQ(again, doc.Stops());
}

TEST(RouteModel, ChecksNameTheProblemAndItsCell) {
    struct Case {
        const char* what;
        std::function<void(std::vector<Stop>&)> change;
        PanelShape shape;
        int row;
        int field;
        const char16_t* says;
        Fix fix;
    };
    // Each case spoils one thing in the faultless route and expects exactly one issue, at the
    // given row and field. A change that upsets a second check would fail the count, so new cases
    // must be chosen with the neighbouring stops in mind.
    const std::vector<Case> cases = {
        {"four digits", [](auto& s) { s[4].Row.Fares[1] = 1050; }, {}, 4, ColumnField(1),
         u"3桁の表示に収まりません", Fix::FourDigitFares},
        {"four digits at two tickets", [](auto& s) {
             // Two long fares at one stop are reported once, as a ticket range with the highest
             // fare. The issue's main cell is the first ticket's column.
             s[4].Row.Fares[1] = 1050;
             s[4].Row.Fares[2] = 1020;
         }, {}, 4, ColumnField(1), u"整理券 1～2 の運賃（最大 1050 円）は3桁", Fix::FourDigitFares},
        {"five digits", [](auto& s) { s[4].Row.Fares[1] = 12000; }, {4, {}}, 4, ColumnField(1),
         u"4桁の表示にも収まりません", Fix::None},
        {"more than 24 tickets", [](auto& s) { s[4].Row.TicketNumber = 30; }, {}, 4, TicketField,
         u"24 までしか", Fix::TicketPages},
        {"ticket backwards", [](auto& s) { s[2].Row.TicketNumber = 1; }, {}, 2, TicketField,
         u"前の停留所の 2 より小さく", Fix::None},
        {"cheaper further", [](auto& s) { s[4].Row.Fares[1] = 100; }, {}, 4, ColumnField(1),
         u"手前の停留所の 210 円より安く", Fix::None},
        {"empty name", [](auto& s) { s[1].Row.StopName.clear(); }, {}, 1, NameField,
         u"停留所名がありません", Fix::None},
        {"undrawable name", [](auto& s) { s[1].Row.StopName = QStringLiteral("𠮷野"); }, {}, 1,
         NameField, u"表示できない文字", Fix::None},
        {"reading not kana", [](auto& s) { s[1].Reading = QStringLiteral("honmachi"); }, {}, 1,
         ReadingField, u"ひらがなかカタカナではありません", Fix::None},
        {"time backwards", [](auto& s) {
             // Departures are 7:00:00 to 7:04:00, one minute apart. Only stop 3 is then set back
             // to 6:00:00; stop 4 is still later than it, so a single issue results.
             for (size_t r = 0; r < s.size(); ++r) {
                 s[r].Departure = QStringLiteral("7:0%1:00").arg(r);
             }
             s[3].Departure = QStringLiteral("6:00:00");
         }, {}, 3, DepartureField, u"前の停留所より早く", Fix::None},
        {"tape out of step", [](auto& s) {
             // All stops get a tape before one loses it, because a route with no tape at all is no
             // problem to the checks, as the plain five stops show.
             s = RouteDocument::WithUsualTape(s);
             s[2].Tape.clear();
         }, {}, 2, TapeField, u"送る放送がありません", Fix::None},
    };
    // The unchanged route must give no issues, or the counts of exactly one below would mean
    // nothing.
    EXPECT_TRUE(CheckRoute(FiveStops(), {}).empty());
    // Readings the readings file takes are no problem, punctuation and letters included.
    for (const char16_t* taken : {u"しわしょう・ちゅうがっこう", u"Ｂばりとおり", u"ふながさわ."}) {
        std::vector<Stop> stops = FiveStops();
        stops[1].Reading = QString::fromUtf16(taken);
        EXPECT_TRUE(CheckRoute(stops, {}).empty()) << QString::fromUtf16(taken).toStdString();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Stop> stops = FiveStops();
        c.change(stops);
        const std::vector<Issue> issues = CheckRoute(stops, c.shape);
        ASSERT_EQ(issues.size(), 1u) << issues.front().Message.toStdString();
        EXPECT_EQ(issues[0].Row, c.row);
        EXPECT_EQ(issues[0].Field, c.field);
        EXPECT_TRUE(issues[0].Message.contains(QString::fromUtf16(c.says)))
            << issues[0].Message.toStdString();
        EXPECT_EQ(issues[0].Offered, c.fix);
    }
    // With the panel set for them, long fares and many tickets are no problem.
    std::vector<Stop> stops = FiveStops();
    // These are the values from the four-digit and the ticket cases above, now with a panel of
    // four digits and paged tickets.
    stops[4].Row.Fares[1] = 1050;
    stops[4].Row.TicketNumber = 30;
    EXPECT_TRUE(CheckRoute(stops, {4, fare::TicketView::Pages}).empty());
}

// Every stop and ticket the command-line tools warn about is a check at its cell.
TEST(RouteModel, ChecksCoverTheToolsWarnings) {
    std::vector<FareRow> rows;
    QString error;
    ASSERT_TRUE(routecsv::ReadRouteFile(ReadAll(Sample(QStringLiteral("30.hy3"))), rows, error));
    // The sample must give the tools something to warn about, or the comparison would be empty.
    ASSERT_FALSE(routecsv::PanelWarnings(rows).isEmpty());
    // Only the fare rows are filled in. The stops have no tape, times or readings, so the issues
    // come from the rows alone.
    std::vector<Stop> stops(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        stops[r].Row = rows[r];
    }
    const std::vector<Issue> issues = CheckRoute(stops, {});
    bool tickets = false;
    for (const Issue& i : issues) {
        tickets = tickets || i.Offered == Fix::TicketPages;
    }
    EXPECT_TRUE(tickets);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int k = 1; k <= FareColumnCount; ++k) {
            if (rows[r].Fares[size_t(k)] > 999) {
                // One issue may cover several tickets of a stop, so the column is looked for in
                // the issue's list of fields and not just in its main cell. It must be listed
                // exactly once.
                EXPECT_TRUE(std::any_of(issues.begin(), issues.end(), [&](const Issue& i) {
                    return i.Row == int(r) && i.Offered == Fix::FourDigitFares &&
                           std::count(i.Fields.begin(), i.Fields.end(), ColumnField(k)) == 1;
                })) << "row " << r << " ticket " << k;
            }
        }
    }
}

// Gives each test a temporary directory of its own, removed afterwards, and a place in it for a
// route called 7. Tests that open an existing route must write its files first, by BuildSample or
// by hand.
class RouteFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        place = {dir.path(), dir.path(), QStringLiteral("7")};
    }
    // A route built by routecsv from one of the samples' CSV files, with
    // the sample's tape and timetable.
    QByteArray BuildSample(const QString& number) {
        QByteArray hy3;
        routecsv::Problem problem;
        EXPECT_TRUE(routecsv::BuildRouteFile(ReadAll(Sample(number + QStringLiteral(".csv"))), hy3,
                                             problem));
        // All samples are written under the same route name, so in a loop each call replaces the
        // files of the sample before. The returned bytes are the reference for later comparisons.
        WriteAll(place.RoutePath(), hy3);
        WriteAll(dir.filePath(QStringLiteral("7tp.csv")), ReadAll(Sample(number + QStringLiteral("tp.csv"))));
        WriteAll(place.TimetablePath(), ReadAll(Sample(number + QStringLiteral("dia.csv"))));
        return hy3;
    }
    QTemporaryDir dir;
    RoutePlace place;
};

// Opened and saved again, a route's files are what routecsv and the samples
// made, byte for byte, and the CSV export is routecsv's dump.
TEST_F(RouteFilesTest, SavedFilesAreByteForByteAsBuilt) {
    for (const QString& number : {QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("30")}) {
        SCOPED_TRACE(number.toStdString());
        const QByteArray hy3 = BuildSample(number);
        OpenedRoute opened;
        QString error;
        ASSERT_TRUE(OpenRoute(place, opened, error)) << error.toStdString();
        EXPECT_TRUE(opened.Notes.isEmpty()) << opened.Notes.join(u'\n').toStdString();
        // Written anew from the stops, tape and timetable give the same bytes.
        EXPECT_EQ(TapeBytes(opened.Stops), ReadAll(Sample(number + QStringLiteral("tp.csv"))));
        EXPECT_EQ(TimetableBytes(opened.Stops, opened.TimetableHeader),
                  ReadAll(Sample(number + QStringLiteral("dia.csv"))));

        // A fare changed and changed back: the route file is routecsv's again.
        std::vector<Stop> edited = opened.Stops;
        // The old fare is kept so that the second save can restore it. If the route file then
        // matches the built bytes again, the first save altered nothing beyond that fare.
        const int16_t was = edited[1].Row.Fares[1];
        edited[1].Row.Fares[1] = 990;
        QStringList changed;
        ASSERT_EQ(SaveRoute(opened, edited, false, changed, error), SaveResult::Saved)
            << error.toStdString();
        EXPECT_NE(ReadAll(place.RoutePath()), hy3);
        // The saved file is read into a separate object, because opened is needed for the second
        // save.
        OpenedRoute reopened;
        ASSERT_TRUE(OpenRoute(place, reopened, error));
        EXPECT_EQ(reopened.Stops, edited);
        edited[1].Row.Fares[1] = was;
        // The file on disk now differs from the one first opened, by the save above. That this
        // save is not stopped as a change on disk shows that SaveRoute brings opened up to date.
        ASSERT_EQ(SaveRoute(opened, edited, false, changed, error), SaveResult::Saved);
        EXPECT_EQ(ReadAll(place.RoutePath()), hy3);
    }
}

TEST_F(RouteFilesTest, UneditedRouteSavesAsItWasAndExportsAsDump) {
    for (const QString& number : {QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("30")}) {
        SCOPED_TRACE(number.toStdString());
        const QByteArray hy3 = BuildSample(number);
        OpenedRoute opened;
        QString error;
        ASSERT_TRUE(OpenRoute(place, opened, error)) << error.toStdString();
        QStringList changed;
        // The stops are passed back exactly as they were opened, so route file and tape must come
        // out unchanged.
        ASSERT_EQ(SaveRoute(opened, opened.Stops, false, changed, error), SaveResult::Saved);
        EXPECT_EQ(ReadAll(place.RoutePath()), hy3);
        EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("7tp.csv"))),
                  ReadAll(Sample(number + QStringLiteral("tp.csv"))));
        std::vector<FareRow> rows;
        ASSERT_TRUE(routecsv::ReadRouteFile(hy3, rows, error));
        // The export is compared with routecsv's dump of the built file and with the sample's CSV,
        // so a mistake shared by both writers would still show against the sample.
        EXPECT_EQ(ExportCsv(opened.Stops), routecsv::ToCsv(rows));
        EXPECT_EQ(ExportCsv(opened.Stops), ReadAll(Sample(number + QStringLiteral(".csv"))));
    }
}

// A route made in the editor is what routecsv builds from its CSV export,
// and its tape and timetable read back as they were edited.
TEST_F(RouteFilesTest, NewRouteSavesWhatRoutecsvBuilds) {
    OpenedRoute opened = NewRoute(place);
    std::vector<Stop> stops = RouteDocument::WithUsualTape(FiveStops());
    for (size_t r = 0; r < stops.size(); ++r) {
        // The minutes are padded to two digits, giving 7:00:00, 7:03:00, 7:06:00, 7:09:00 and
        // 7:12:00. The times never run backwards.
        stops[r].Departure = QStringLiteral("7:%1:00").arg(r * 3, 2, 10, QLatin1Char('0'));
    }
    stops[1].Reading = QStringLiteral("ほんまち");
    QStringList changed;
    QString error;
    ASSERT_EQ(SaveRoute(opened, stops, false, changed, error), SaveResult::Saved)
        << error.toStdString();

    QByteArray built;
    routecsv::Problem problem;
    ASSERT_TRUE(routecsv::BuildRouteFile(ExportCsv(stops), built, problem));
    EXPECT_EQ(ReadAll(place.RoutePath()), built);

    std::vector<Tape::BroadcastEntry> tape;
    ASSERT_TRUE(Tape::ParseBroadcastFile(ReadAll(place.TapePath()), tape));
    // The usual tape has one line for each of the five stops, so the last entry belongs to the
    // terminus and steps to it.
    ASSERT_EQ(tape.size(), 5u);
    EXPECT_EQ(tape[4].AnnounceText, QStringLiteral("次は、終点、北団地です。"));
    EXPECT_EQ(tape[4].StepFlag, 1);
    // Only the one stop with a reading gets a line, below the heading line of a new readings file.
    EXPECT_EQ(ReadAll(place.ReadingsPath()), QByteArray("# 表記,よみ\n本町,ほんまち\n"));

    OpenedRoute again;
    ASSERT_TRUE(OpenRoute(place, again, error)) << error.toStdString();
    // The readings lie in a file of their own and are filled in from it before the stops are
    // compared, since the edited stops include one.
    FillReadings({place.ReadingsPath()}, again.Stops);
    EXPECT_EQ(again.Stops, stops);
}

TEST_F(RouteFilesTest, AsksBeforeWritingOverAChangeOnDisk) {
    BuildSample(QStringLiteral("1"));
    OpenedRoute opened;
    QString error;
    ASSERT_TRUE(OpenRoute(place, opened, error));
    // The change has to come after opening, so that the file differs from what was there when the
    // route was read.
    WriteAll(place.TimetablePath(), "# changed elsewhere\n");
    std::vector<Stop> edited = opened.Stops;
    edited[0].Row.StopName = QStringLiteral("駅前広場");
    QStringList changed;
    // Without leave to overwrite, the save stops and names just the file that changed, whose
    // foreign content stays. With leave, the timetable is written from the stops and holds the new
    // name.
    ASSERT_EQ(SaveRoute(opened, edited, false, changed, error), SaveResult::ChangedOnDisk);
    EXPECT_EQ(changed, QStringList{place.TimetablePath()});
    EXPECT_EQ(ReadAll(place.TimetablePath()), "# changed elsewhere\n");
    ASSERT_EQ(SaveRoute(opened, edited, true, changed, error), SaveResult::Saved);
    EXPECT_TRUE(ReadAll(place.TimetablePath()).contains("駅前広場"));
    // Once saved, the next save finds the disk as it left it.
    ASSERT_EQ(SaveRoute(opened, edited, false, changed, error), SaveResult::Saved);
}

TEST_F(RouteFilesTest, NameTheRouteFileCannotHoldIsRefused) {
    OpenedRoute opened = NewRoute(place);
    std::vector<Stop> stops = FiveStops();
    // The first character of this name lies outside code page 932. The message counts rows from
    // one, so index 2 is reported as row 3, and no route file may be left behind by the refused
    // save.
    stops[2].Row.StopName = QStringLiteral("𠮷野");
    QStringList changed;
    QString error;
    EXPECT_EQ(SaveRoute(opened, stops, false, changed, error), SaveResult::Refused);
    EXPECT_TRUE(error.contains(QStringLiteral("3 行目"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(place.RoutePath()));
}

// readings.csv keeps every line of its own; only the names whose reading was
// edited change.
TEST(RouteModel, ReadingsMergeTouchesOnlyEditedNames) {
    // The line endings are mixed on purpose: the untouched line must keep its CRLF. Of the three
    // edits, the changed reading is rewritten in place, the cleared one loses its line and the new
    // one is added at the end.
    const QByteArray existing = "# mine\n駅前,えきまえ\r\n本町,ほんちょう\n公園,こうえん\n";
    std::vector<Stop> before = FiveStops();
    before[0].Reading = QStringLiteral("えきまえ");
    before[1].Reading = QStringLiteral("ほんちょう");
    before[3].Reading = QStringLiteral("こうえん");
    std::vector<Stop> now = before;
    now[1].Reading = QStringLiteral("ほんまち");
    now[3].Reading.clear();
    now[4].Reading = QStringLiteral("きただんち");
    bool changed = false;
    EXPECT_EQ(MergedReadings(existing, before, now, changed),
              QByteArray("# mine\n駅前,えきまえ\r\n本町,ほんまち\n北団地,きただんち\n"));
    EXPECT_TRUE(changed);
    // The flag is still true from the call above, so this also shows that the function resets it
    // when nothing was edited.
    MergedReadings(existing, before, before, changed);
    EXPECT_FALSE(changed);
}

TEST_F(RouteFilesTest, OpeningNotesWhatSavingWouldChange) {
    // ED40 and FA5C both hold one character; the writer gives FA5C.
    platform::BinaryWriter w;
    // The file starts with the number of rows. Each row is a name, a ticket number and a full set
    // of fares, here all zero.
    w.writeI16(2);
    for (const QByteArray& name : {QByteArray("\xED\x40"), QByteArray("A")}) {
        w.writeTextBytes(name);
        w.writeI16(1);
        for (int k = 0; k < FareColumnCount; ++k) {
            w.writeI16(0);
        }
    }
    // Two bytes follow the last complete row. The route still opens, with one note for the name in
    // row 1 and one for the two extra bytes.
    WriteAll(place.RoutePath(), w.data() + "xx");
    OpenedRoute opened;
    QString error;
    ASSERT_TRUE(OpenRoute(place, opened, error));
    ASSERT_EQ(opened.Notes.size(), 2);
    EXPECT_TRUE(opened.Notes[0].startsWith(QStringLiteral("1 行目")));
    EXPECT_TRUE(opened.Notes[1].contains(QStringLiteral("2 バイト")));

    // A row count with no rows behind it is an error, not a note. The length is given because the
    // text would otherwise end at the zero byte.
    WriteAll(place.RoutePath(), QByteArray("\x05\x00", 2));
    EXPECT_FALSE(OpenRoute(place, opened, error));
    EXPECT_TRUE(error.contains(QStringLiteral("途中で終わっています")));
}
