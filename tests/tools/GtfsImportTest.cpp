/*
 * Runs the route tool's gtfs commands in-process on small feeds built in memory, and checks the
 * exit code, both output streams and the files left behind. Builders give a sample line, a line of
 * n stops or three stops with chosen fares; a test alters the table it is about, writes the feed
 * out, imports it and reads the result back with the program's own readers. Other tests call the
 * zip opener and the CSV parser directly. Expected line numbers, ticket numbers and prices are
 * counted from the builders' tables, so an edit there moves them.
 */
#include "GtfsImport.h"
#include "CharacterVariants.h"
#include "GtfsCsv.h"
#include "GtfsFeed.h"
#include "RouteCsv.h"

#include "fare/DataIo.h"
#include "fare/StopNames.h"
#include "fare/Timetable.h"
#include "platform/AppInfo.h"
#include "platform/Cp932.h"
#include "speech/OpenJTalk.h"
#include "speech/ReadingCheck.h"
#include "speech/Readings.h"
#include "support/SoundFiles.h"
#include "support/ZipFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <tuple>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using routecsv::gtfs::CsvColumn;
using routecsv::gtfs::CsvRecord;

// What one command gave. The tests expect code 0 for a finished job, 1 for a feed or output that
// was refused, and 2 for arguments that do not parse.
struct RunResult {
    int code = 0;
    std::string out;
    std::string err;
};

// Calls the tool's entry point with string streams in place of the terminal. No process is
// started, so environment variables and other global state set by a test reach the tool directly,
// and must be put back by that test. The arguments start at the subcommand, without a program
// name.
RunResult run(const QStringList& args) {
    std::ostringstream out;
    std::ostringstream err;
    RunResult r;
    r.code = routecsv::Run(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A plain substring search. Messages carry temporary paths that differ from run to run, so the
// tests look for the part that is fixed.
bool has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// A feed as file name -> bytes, written out as a folder or a zip.
struct Feed {
    // Keyed by file name: assigning replaces a whole table, erasing leaves it out of the feed.
    std::map<QString, QByteArray> files;

    // A failed ASSERT leaves only this function, so the test that called it goes on and then fails
    // on the incomplete feed. Files already in the folder but not in the map stay there; callers
    // pass a fresh folder.
    void writeFolder(const QString& dir) const {
        QDir().mkpath(dir);
        for (const auto& [name, data] : files) {
            QFile f(QDir(dir).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(data), data.size());
        }
    }

    QByteArray zipped() const {
        const std::optional<QByteArray> archive = testing_support::Zipped(files);
        // ASSERT needs a function that returns void, so a refused archive is recorded here as a
        // failure and the caller gets empty bytes.
        EXPECT_TRUE(archive);
        return archive.value_or(QByteArray());
    }
};

// Six stops on route R1, two sharing zone Z1 and two sharing Z2; three trips
// run them forwards, two backwards. S3 to S4 has no fare; the only fare into
// Z4 from Z3 comes from a rule with empty origin (and empty route); route R2's
// cheaper rule must not apply.
Feed sampleFeed() {
    // The fares that follow for a ride from S1 are 170 to S2, 210 to S3 and S4, 250 to S5 and 290
    // to S6. From S3 they are 0 to S4, 170 to S5 and 210 to S6, and from S5 to S6 it is 330.
    // Changing a zone or a rule below changes these, the ticket numbers drawn from them, and the
    // rows expected in several tests.
    Feed f;
    f.files["agency.txt"] = "agency_id,agency_name,agency_url,agency_timezone\n"
                            "A,市営バス,https://example.jp,Asia/Tokyo\n";
    // CR LF here and LF in the other tables, with a comma inside a quoted name, so every import of
    // the sample meets both line ends and quoting.
    f.files["routes.txt"] = "route_id,agency_id,route_short_name,route_long_name,route_type\r\n"
                            "R1,A,1,\"駅前,本町線\",3\r\n"
                            "R2,A,2,川端線,3\r\n";
    // The columns are not in the order of the format's description, and the backward trips stand
    // before the forward ones, so neither column position nor file order may decide anything.
    f.files["trips.txt"] = "service_id,trip_id,route_id,trip_headsign\n"
                           "W,B1,R1,駅前\n"
                           "W,B2,R1,駅前\n"
                           "W,T1,R1,終点\n"
                           "W,T2,R1,終点\n"
                           "W,T3,R1,終点\n"
                           "W,X1,R2,川端\n";
    // BOM; a name with a comma and one with a quote; a character outside code page 932.
    f.files["stops.txt"] = "\xEF\xBB\xBF"
                           "stop_id,stop_name,stop_lat,stop_lon,zone_id,platform_code\n"
                           "S1,駅前,35.0,139.0,Z1,1\n"
                           "S2,\"市民会館,図書館前\",35.0,139.0,Z1,\n"
                           "S3,本町,35.0,139.0,Z2,\n"
                           "S4,\"\"\"川端\"\"\",35.0,139.0,Z2,\n"
                           "S5,𠮷田𩸽,35.0,139.0,Z3,\n"
                           "S6,終点,35.0,139.0,Z4,\n";
    QByteArray times = "stop_sequence,trip_id,stop_id,arrival_time,departure_time\n";
    const char* forward[] = {"S1", "S2", "S3", "S4", "S5", "S6"};
    for (const char* trip : {"T1", "T2", "T3"}) {
        // Out of order and with gaps: the sequence numbers decide. T2 runs
        // past midnight, as the format writes it.
        const QByteArray hour = trip == QByteArrayView("T2") ? "24" : "8";
        for (int i = 5; i >= 0; --i) {
            // Stop i is reached at 10 + 5 * i minutes past the hour and left 30 seconds later: S2
            // of T1 has 8:15:00 and 8:15:30. The first stop has no arrival and the last no
            // departure, so the import has to fill in the missing one of each pair.
            const QByteArray minute = QByteArray::number(10 + 5 * i);
            times += QByteArray::number(10 * (i + 1)) + ',' + trip + ',' + forward[i] + ',' +
                     (i == 0 ? "" : hour + ':' + minute + ":00") + ',' +
                     (i == 5 ? "" : hour + ':' + minute + ":30") + '\n';
        }
    }
    // Two trips against the three forward ones, which makes this stop order pattern 2. The times
    // are all alike, since only the order of the stops matters here.
    for (const char* trip : {"B1", "B2"}) {
        for (int i = 0; i < 6; ++i) {
            times += QByteArray::number(i + 1) + ',' + trip + ',' + forward[5 - i] +
                     ",09:00:00,09:00:00\n";
        }
    }
    // Route R2 has one trip over two stops that R1 also serves. It gives the listing a second
    // route, and the trip option a trip that exists but belongs to none of R1's patterns.
    times += "1,X1,S4,10:00:00,\n2,X1,S6,10:05:00,\n";
    f.files["stop_times.txt"] = times;
    // The price 250.0 has a fraction of zero and must be read as 250 yen; the bad-feed cases check
    // that 210.5 is refused.
    f.files["fare_attributes.txt"] = "fare_id,price,currency_type,payment_method,transfers\n"
                                     "F170,170,JPY,0,0\n"
                                     "F210,210,JPY,0,0\n"
                                     "F250,250.0,JPY,0,0\n"
                                     "F290,290,JPY,0,0\n"
                                     "F330,330,JPY,0,0\n"
                                     "F100,100,JPY,0,0\n";
    // The F330 rule leaves the origin empty and so matches from anywhere into Z4. It is the only
    // fare from S5 to S6, but from S1 and S3 it competes with 290 and 210, where the lower price
    // must be written. If the route column were ignored, F100 would win from S1 to S6.
    f.files["fare_rules.txt"] = "fare_id,route_id,origin_id,destination_id\n"
                                "F170,R1,Z1,Z1\n"
                                "F210,R1,Z1,Z2\n"
                                "F250,R1,Z1,Z3\n"
                                "F290,R1,Z1,Z4\n"
                                "F170,R1,Z2,Z3\n"
                                "F210,R1,Z2,Z4\n"
                                "F330,,,Z4\n"
                                "F100,R2,Z1,Z4\n";
    return f;
}

// One row as the route file should hold it. fares[0] is column 1, the price at this stop for a
// passenger holding ticket 1; the columns from 5 up are expected to be 0.
struct ExpectedRow {
    const char* name;
    int ticket;
    std::array<int, 4> fares; // columns 1 to 4
};

// Tickets: S2 costs what S1 costs to every later stop, S3 differs (no fare to
// S4), S4 matches S3 beyond it, S5 differs, the terminus shares its number.
const ExpectedRow ForwardRows[] = {
    {"駅前", 1, {0, 0, 0, 0}},       {"市民会館,図書館前", 1, {170, 0, 0, 0}},
    {"本町", 2, {210, 0, 0, 0}},     {"\"川端\"", 2, {210, 0, 0, 0}},
    {"吉田〓", 3, {250, 170, 0, 0}}, {"終点", 3, {290, 210, 330, 0}},
};

// Reads a route file back through the tool's own reader. A file that is not there reaches the
// reader as empty bytes. A failure is recorded without ending the test, so callers that index the
// rows check their number first.
std::vector<FareRow> readRoute(const QString& path) {
    std::vector<FareRow> rows;
    QString error;
    EXPECT_TRUE(routecsv::ReadRouteFile(testing_support::ReadFile(path), rows, error))
        << error.toStdString();
    return rows;
}

void expectRows(const std::vector<FareRow>& rows, std::span<const ExpectedRow> expected) {
    // Fatal, because the loop uses the index of one list for both.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1));
        EXPECT_EQ(rows[r].StopName, QString::fromUtf8(expected[r].name));
        EXPECT_EQ(rows[r].TicketNumber, expected[r].ticket);
        for (size_t k = 0; k < expected[r].fares.size(); ++k) {
            // Fares is indexed by ticket number from 1, the expected array from 0, hence k + 1:
            // fares[1] is compared with Fares[2].
            EXPECT_EQ(rows[r].Fares[k + 1], expected[r].fares[k]) << "column " << k + 1;
        }
        for (int k = 5; k <= FareColumnCount; ++k) {
            EXPECT_EQ(rows[r].Fares[size_t(k)], 0) << "column " << k;
        }
    }
}

// Folders and hidden entries are listed too, so a temporary file left behind shows up. QDir sorts
// by name unless told otherwise, which lets the tests compare with a fixed list.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

TEST(GtfsImportTest, ImportsRowsTicketNumbersFaresAndAnnouncements) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString feed = tmp.filePath("feed");
    const QString out = tmp.filePath("out");
    sampleFeed().writeFolder(feed);
    QDir().mkpath(out);

    // The number is given with leading zeros and the files are named without them: 0042 gives
    // 42.hy3.
    RunResult r = run({"gtfs", "import", feed, "R1", "0042", out});
    ASSERT_EQ(r.code, 0) << r.err;
    // Exactly these three. The sample has no translations.txt, so neither readings.csv nor
    // names.csv may appear.
    EXPECT_EQ(filesIn(out), QStringList({"42.hy3", "42dia.csv", "42tp.csv"}));
    EXPECT_TRUE(has(r.out, "42.hy3: 6 stops, 3 ticket numbers (pattern 1 of 2, 3 trips)")) << r.out;
    expectRows(readRoute(QDir(out).filePath("42.hy3")), ForwardRows);

    // One pair without a fare, listed; the characters the code page lacks,
    // named: one in its standard form, one as the stand-in.
    EXPECT_TRUE(has(r.err, "warning: no fare from 本町 [S3] to \"川端\" [S4]; written as 0"))
        << r.err;
    EXPECT_TRUE(has(r.err, "warning: stop 𠮷田𩸽 [S5]: code page 932 has no \"𠮷\" (U+20BB7) as "
                           "\"吉\"; written in its standard form"))
        << r.err;
    EXPECT_TRUE(has(r.err, "warning: stop 𠮷田𩸽 [S5]: code page 932 has no \"𩸽\" (U+29E3D); "
                           "written as \"〓\""))
        << r.err;
    // Every later stop has a fare from S1, so no missing-fare warning may start there. The warning
    // about several fares does name S1, but writes "[S1]: to" with a colon, which this text does
    // not match.
    EXPECT_FALSE(has(r.err, "[S1] to")) << r.err;

    // A welcome to where the head sign says, each stop after the first, the
    // last as the terminus; code page 932 with CR LF. The quote of a name
    // becomes full-width, its comma stays inside the quoted text.
    const QByteArray tape = testing_support::ReadFile(QDir(out).filePath("42tp.csv"));
    const QString expected =
        QStringLiteral("\"ご乗車ありがとうございます。このバスは、終点行きです。\",0,1\r\n"
                       "\"次は、市民会館,図書館前です。\",1,1\r\n"
                       "\"次は、本町です。\",1,1\r\n"
                       "\"次は、＂川端＂です。\",1,1\r\n"
                       "\"次は、吉田〓です。\",1,1\r\n"
                       "\"次は、終点、終点です。\",1,1\r\n");
    EXPECT_EQ(platform::cp932::decode(tape), expected);
    // Decoding alone could hide a difference, as code page 932 has more than one byte pair for
    // some characters. Encoding the expected text again pins the bytes themselves.
    EXPECT_EQ(tape, platform::cp932::encode(expected));

    // The first trip's times, one line per row; a stop with one time leaves at it.
    EXPECT_EQ(testing_support::ReadFile(QDir(out).filePath("42dia.csv")).toStdString(),
              "# T1: stop name,arrival,departure\n"
              "駅前,8:10:30,8:10:30\n"
              "\"市民会館,図書館前\",8:15:00,8:15:30\n"
              "本町,8:20:00,8:20:30\n"
              "\"\"\"川端\"\"\",8:25:00,8:25:30\n"
              "吉田〓,8:30:00,8:30:30\n"
              "終点,8:35:00,8:35:00\n");
    // As the ride reads it.
    fare::Timetable timetable;
    QString error;
    ASSERT_TRUE(fare::ParseTimetable(testing_support::ReadFile(QDir(out).filePath("42dia.csv")),
                                     timetable, error))
        << error.toStdString();
    ASSERT_EQ(timetable.Stops.size(), 6u);
    EXPECT_EQ(timetable.Stops[1].StopName, QStringLiteral("市民会館,図書館前"));
    // Times are held as seconds from midnight: 8:15:30 is 28800 + 900 + 30 = 29730.
    EXPECT_EQ(timetable.Stops[1].DepartAt, 8 * 3600 + 15 * 60 + 30);
}

// The timetable normally comes from the pattern's first trip, T1; --trip picks another trip of the
// same pattern. T2 leaves after midnight, so its hours must stay 24 and not turn into 0.
TEST(GtfsImportTest, TimetableOfAChosenTrip) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    sampleFeed().writeFolder(tmp.filePath("feed"));
    RunResult r =
        run({"gtfs", "import", tmp.filePath("feed"), "R1", "7", tmp.path(), "--trip", "T2"});
    ASSERT_EQ(r.code, 0) << r.err;
    const QByteArray dia = testing_support::ReadFile(tmp.filePath("7dia.csv"));
    EXPECT_TRUE(dia.startsWith("# T2: stop name,arrival,departure\n駅前,24:10:30,24:10:30\n"))
        << dia.toStdString();
    EXPECT_TRUE(dia.endsWith("\n終点,24:35:00,24:35:00\n")) << dia.toStdString();

    // A trip of another pattern, which is named, or of none, is refused
    // before anything is written.
    const std::pair<const char*, const char*> others[] = {
        {"B1", "it runs pattern 2 (--pattern 2)"},
        {"X1", "it runs none of the route's patterns"},
        {"nothing", "it runs none of the route's patterns"},
    };
    // B1 belongs to the same route in the other direction, so the message can offer its pattern
    // number. X1 runs on R2 and the last id does not exist; both get the same answer.
    for (const auto& [trip, runs] : others) {
        SCOPED_TRACE(trip);
        // A folder of its own for each case, so that the empty listing below proves that this run
        // wrote nothing.
        QTemporaryDir out;
        RunResult bad =
            run({"gtfs", "import", tmp.filePath("feed"), "R1", "7", out.path(), "--trip", trip});
        EXPECT_EQ(bad.code, 1);
        EXPECT_TRUE(has(bad.err, (std::string("the trip \"") + trip +
                                  "\" does not run pattern 1 of the route \"R1\": " + runs)
                                     .c_str()))
            << bad.err;
        EXPECT_TRUE(filesIn(out.path()).isEmpty());
    }
}

TEST(GtfsImportTest, ZipFeedReadsAsTheFolderDoes) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const Feed feed = sampleFeed();
    feed.writeFolder(tmp.filePath("feed"));
    const QString zipPath = tmp.filePath("feed.zip");
    {
        // The enclosing block closes the file, and so flushes it, before the tool opens it by its
        // path.
        QFile f(zipPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(feed.zipped());
    }
    for (const char* sub : {"a", "b"}) {
        QDir().mkpath(tmp.filePath(sub));
    }
    ASSERT_EQ(run({"gtfs", "import", tmp.filePath("feed"), "R1", "5", tmp.filePath("a")}).code, 0);
    RunResult r = run({"gtfs", "import", zipPath, "R1", "5", tmp.filePath("b")});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* name : {"5.hy3", "5tp.csv", "5dia.csv"}) {
        SCOPED_TRACE(name);
        const QByteArray a = testing_support::ReadFile(QDir(tmp.filePath("a")).filePath(name));
        // ReadFile gives empty bytes for a missing file, so without this two missing files would
        // pass as equal.
        EXPECT_FALSE(a.isEmpty());
        EXPECT_EQ(testing_support::ReadFile(QDir(tmp.filePath("b")).filePath(name)), a);
    }

    RunResult routes = run({"gtfs", "routes", zipPath});
    ASSERT_EQ(routes.code, 0) << routes.err;
    // Tab-separated, without the quotes of the CSV. The five trips of R1 count both directions,
    // and a single trip is written in the singular.
    EXPECT_EQ(routes.out, "R1\t1\t駅前,本町線\t5 trips\n"
                          "R2\t2\t川端線\t1 trip\n");
}

TEST(GtfsImportTest, PatternsAreNumberedByTheirTrips) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString feed = tmp.filePath("feed");
    sampleFeed().writeFolder(feed);

    // The backward pattern comes first in trips.txt but has fewer trips.
    RunResult p = run({"gtfs", "patterns", feed, "R1"});
    ASSERT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(p.out, "1\t3 trips\t駅前 → 終点\t6 stops\n"
                     "2\t2 trips\t終点 → 駅前\t6 stops\n");

    // --pattern takes the number that the patterns listing prints. Pattern 2 is the backward run,
    // so its rows go from 終点 to 駅前.
    RunResult r = run({"gtfs", "import", feed, "R1", "8", tmp.path(), "--pattern", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<FareRow> rows = readRoute(tmp.filePath("8.hy3"));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.front().StopName, QStringLiteral("終点"));
    EXPECT_EQ(rows.back().StopName, QStringLiteral("駅前"));

    // One past the last pattern: refused with the number there are, and no route file is left.
    RunResult none = run({"gtfs", "import", feed, "R1", "9", tmp.path(), "--pattern", "3"});
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(has(none.err, "the route \"R1\" has 2 stop patterns; there is no pattern 3"))
        << none.err;
    EXPECT_FALSE(QFile::exists(tmp.filePath("9.hy3")));
}

// The import is useful only if the simulator takes its file, so this goes through the simulator's
// loader in place of the tool's reader and expects the same rows.
TEST(GtfsImportTest, ImportedRouteLoadsInTheSimulator) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    sampleFeed().writeFolder(tmp.filePath("feed"));
    ASSERT_EQ(run({"gtfs", "import", tmp.filePath("feed"), "R1", "3", tmp.path()}).code, 0);

    FareData data;
    QString error;
    ASSERT_TRUE(DataIo::LoadRouteFile(data, tmp.path(), "3", 1, error)) << error.toStdString();
    EXPECT_EQ(data.RowCount, 6);
    // The table is filled from index 1, so six rows lie at 1 to 6 and the copy ends before index
    // 7.
    std::vector<FareRow> loaded(data.FareTable.begin() + 1, data.FareTable.begin() + 7);
    expectRows(loaded, ForwardRows);
}

// One table of the sample damaged in one way, with the error expected for it. The message starts
// at the feed folder's name; the temporary path before it is checked apart.
struct BadFeed {
    const char* what;
    const char* file;
    QByteArray data; // empty: the file is removed
    const char* message;
};

TEST(GtfsImportTest, BadFeedsNameFileAndLineAndWriteNothing) {
    const Feed good = sampleFeed();
    // Replaces every occurrence, so the text given has to be unique to its line. The check that it
    // is there keeps a case from turning into an undamaged feed when the sample is edited.
    auto replaced = [&](const char* file, const QByteArray& from, const QByteArray& to) {
        QByteArray d = good.files.at(file);
        EXPECT_TRUE(d.contains(from)) << from.toStdString();
        return d.replace(from, to);
    };
    const BadFeed cases[] = {
        {"missing file", "fare_rules.txt", {}, "feed/fare_rules.txt: no such file in the feed"},
        {"missing column", "stops.txt",
         replaced("stops.txt", "stop_id,stop_name,", "stop_id,name,"),
         "feed/stops.txt:1: no column stop_name"},
        {"unknown stop", "stop_times.txt", replaced("stop_times.txt", "30,T2,S3", "30,T2,S9"),
         "feed/stop_times.txt:11: the stop_id \"S9\" is not in stops.txt"},
        {"fare without price", "fare_rules.txt",
         replaced("fare_rules.txt", "F290,R1,Z1,Z4", "F999,R1,Z1,Z4"),
         "feed/fare_rules.txt:5: the fare_id \"F999\" has no price in fare_attributes.txt"},
        {"empty price", "fare_attributes.txt",
         replaced("fare_attributes.txt", "F210,210,", "F210,,"),
         "feed/fare_attributes.txt:3: the fare_id \"F210\": no price"},
        {"fraction of a yen", "fare_attributes.txt",
         replaced("fare_attributes.txt", "F210,210,", "F210,210.5,"),
         "feed/fare_attributes.txt:3: the fare_id \"F210\": the price 210.5 is not a whole number"},
        {"unknown route", "routes.txt", replaced("routes.txt", "R1,A", "R7,A"),
         "feed/routes.txt: no route with the route_id \"R1\""},
        {"no trips", "trips.txt", "trip_id,route_id\nX1,R2\n",
         "feed/trips.txt: no trips of the route \"R1\""},
        {"unclosed quote", "stops.txt", replaced("stops.txt", "S6,終点", "S6,\"終点"),
         "feed/stops.txt:7: a quoted field is not closed"},
        {"invalid UTF-8", "stops.txt", replaced("stops.txt", "本町", "\xFF\xFE"),
         "feed/stops.txt:4: the field stop_name is not valid UTF-8"},
        {"sequence twice", "stop_times.txt", replaced("stop_times.txt", "50,T3", "40,T3"),
         "feed/stop_times.txt:16: the trip \"T3\" has the stop_sequence 40 twice"},
        {"stop id twice", "stops.txt", replaced("stops.txt", "S4,", "S3,"),
         "feed/stops.txt:5: the stop_id \"S3\" appears again (first on line 4)"},
    };
    for (const BadFeed& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        Feed feed = good;
        // Empty data stands for a missing file, so a table that exists but has no bytes cannot be
        // expressed as a case here.
        if (c.data.isEmpty()) {
            feed.files.erase(c.file);
        } else {
            feed.files[c.file] = c.data;
        }
        feed.writeFolder(tmp.filePath("feed"));
        QDir().mkpath(tmp.filePath("out"));
        RunResult r = run({"gtfs", "import", tmp.filePath("feed"), "R1", "1", tmp.filePath("out")});
        EXPECT_EQ(r.code, 1);
        // The path must be the full one the user can find, beginning with the folder given on the
        // command line.
        EXPECT_TRUE(has(r.err, (tmp.path() + "/").toStdString().c_str())) << r.err;
        EXPECT_TRUE(has(r.err, c.message)) << r.err;
        // The folder was made before the run, so it being empty shows that the error came before
        // any output.
        EXPECT_TRUE(filesIn(tmp.filePath("out")).isEmpty());
    }
}

// A line of n stops, each in its own zone. With distinct set, boarding at
// each stop costs its own price, so every stop but the last issues a number.
Feed lineFeed(int n, bool distinct) {
    // The stops carry no times, so a test that is about the timetable replaces stop_times.txt.
    Feed f;
    f.files["routes.txt"] = "route_id,route_short_name\nL,1\n";
    f.files["trips.txt"] = "route_id,trip_id\nL,T\n";
    QByteArray stops = "stop_id,stop_name,zone_id\n";
    QByteArray times = "trip_id,stop_id,stop_sequence\n";
    QByteArray prices = "fare_id,price\n";
    QByteArray rules = "fare_id,origin_id\n";
    for (int i = 1; i <= n; ++i) {
        const QByteArray s = QByteArray::number(i);
        stops += "S" + s + ",停留所" + s + ",Z" + s + "\n";
        times += "T,S" + s + "," + s + "\n";
        // With distinct, stop i has its own rule from zone Zi at 100 + i yen: boarding at stop 7
        // costs 107. Otherwise there is a single fare F1 of 101 yen whose rule names no origin; it
        // holds between all stops, and they all share ticket 1.
        if (distinct || i == 1) {
            prices += "F" + s + "," + QByteArray::number(100 + i) + "\n";
            rules += "F" + s + "," + (distinct ? "Z" + s : QByteArray()) + "\n";
        }
    }
    f.files["stops.txt"] = stops;
    f.files["stop_times.txt"] = times;
    f.files["fare_attributes.txt"] = prices;
    f.files["fare_rules.txt"] = rules;
    return f;
}

// An id is the feed's text: one that looks like a message's placeholder
// stays as it is in the message.
TEST(GtfsImportTest, IdsLikePlaceholdersAreNamedAsTheFeedWritesThem) {
    struct Case {
        Feed feed;
        const char* route;
        const char* message;
    };
    // Qt's arg() replaces the lowest-numbered placeholder in the text it is called on, including
    // one brought in by an earlier value. An id of %1 put in first would therefore be overwritten
    // by the next argument, here the line number.
    Case twoRoutes{lineFeed(2, false), "%1", "the route_id \"%1\" appears again (first on line 2)"};
    twoRoutes.feed.files["routes.txt"] = "route_id,route_short_name\n%1,1\n%1,2\n";
    twoRoutes.feed.files["trips.txt"] = "route_id,trip_id\n%1,T\n";
    Case twoStops{lineFeed(2, false), "L", "the stop_id \"%1\" appears again (first on line 2)"};
    for (const char* file : {"stops.txt", "stop_times.txt"}) {
        twoStops.feed.files[file].replace("S1", "%1").replace("S2", "%1");
    }
    // Quoted, so that a space at either end shows.
    Case spaced{lineFeed(2, false), " L", "no route with the route_id \" L\""};
    for (const Case& c : {twoRoutes, twoStops, spaced}) {
        SCOPED_TRACE(c.message);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        c.feed.writeFolder(tmp.filePath("feed"));
        QDir().mkpath(tmp.filePath("out"));
        RunResult r =
            run({"gtfs", "import", tmp.filePath("feed"), c.route, "1", tmp.filePath("out")});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(has(r.err, c.message)) << r.err;
    }
}

TEST(GtfsImportTest, RouteFileBoundsOnStopsAndTicketNumbers) {
    struct Case {
        int stops;
        bool distinct;
        const char* result; // empty: imported
    };
    // Each limit is tried at its last allowed value and one past it. With distinct set, every stop
    // but the last issues a number, so 151 stops need 150 numbers and 152 need 151; the number of
    // stops is far from its own limit there.
    const Case cases[] = {
        {301, false, ""},
        {302, false, "pattern 1 of the route \"L\" has 302 stops; a route file holds at most 301"},
        {151, true, ""},
        {152, true,
         "pattern 1 of the route \"L\" needs 151 ticket numbers; a route file holds at most 150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stops);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        lineFeed(c.stops, c.distinct).writeFolder(tmp.filePath("feed"));
        QDir().mkpath(tmp.filePath("out"));
        RunResult r = run({"gtfs", "import", tmp.filePath("feed"), "L", "1", tmp.filePath("out")});
        if (*c.result == '\0') {
            ASSERT_EQ(r.code, 0) << r.err;
            const std::vector<FareRow> rows = readRoute(tmp.filePath("out/1.hy3"));
            ASSERT_EQ(rows.size(), size_t(c.stops));
            const FareRow& last = rows.back();
            // The terminus issues no number and carries the one of the stop before it: 150 for 151
            // distinct stops, 1 where all share.
            EXPECT_EQ(last.TicketNumber, c.distinct ? 150 : 1);
            EXPECT_EQ(last.Fares[1], 101);
            // The last column in use holds the fare from the stop that issued it: 100 + 150 = 250
            // yen from stop 150. In the shared case this is column 1 again, at 101.
            EXPECT_EQ(last.Fares[size_t(last.TicketNumber)], c.distinct ? 250 : 101);
        } else {
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(has(r.err, c.result)) << r.err;
            EXPECT_TRUE(filesIn(tmp.filePath("out")).isEmpty());
        }
    }
}

TEST(GtfsImportTest, FailedWriteLeavesTheFolderAsItWas) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    sampleFeed().writeFolder(tmp.filePath("feed"));
    const QString out = tmp.filePath("out");
    QDir().mkpath(out);
    {
        QFile old(QDir(out).filePath("6.hy3"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Different from any real route file, so the check at the end can tell an untouched file
        // from one written anew.
        old.write("old bytes");
    }
    // The announcement file cannot be written: a folder has its name.
    QDir().mkpath(QDir(out).filePath("6tp.csv"));

    // Without --force the run would stop at the existing 6.hy3 and not get as far as writing.
    RunResult r = run({"gtfs", "import", tmp.filePath("feed"), "R1", "6", out, "--force"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r.err, "6tp.csv: cannot write")) << r.err;
    // Though 6.hy3 itself could have been written, it must keep its old bytes: the files of one
    // import are replaced together or not at all.
    EXPECT_EQ(testing_support::ReadFile(QDir(out).filePath("6.hy3")), "old bytes");
    EXPECT_EQ(filesIn(out), QStringList({"6.hy3", "6tp.csv"})) << "no temporary file is left";
}

TEST(GtfsImportTest, OversizedOrBrokenContainersAreRefused) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString feed = tmp.filePath("feed");
    sampleFeed().writeFolder(feed);
    {
        // Sparse: costs no disk and is refused before it is read.
        QFile big(QDir(feed).filePath("stops.txt"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte past the limit, the smallest size that must be refused. Should the limit
        // change, the number in the message below changes with it.
        ASSERT_TRUE(big.resize(routecsv::gtfs::MaxTableBytes + 1));
    }
    RunResult r = run({"gtfs", "patterns", feed, "R1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r.err, "feed/stops.txt: larger than 268435456 bytes")) << r.err;

    const QString notZip = tmp.filePath("feed.zip");
    {
        QFile f(notZip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Plain CSV text under a zip name: the content has to be looked at, not the ending.
        f.write("route_id\nR1\n");
    }
    r = run({"gtfs", "routes", notZip});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r.err, "feed.zip: not a zip archive")) << r.err;

    r = run({"gtfs", "routes", tmp.filePath("nothing")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r.err, "nothing: no such folder or zip file")) << r.err;
}

TEST(GtfsImportTest, DamagedArchivesNeverCrash) {
    const QByteArray archive = sampleFeed().zipped();
    // A fixed seed, so that a failing round can be run again; i counts the rounds.
    std::mt19937 gen(7031);
    std::uniform_int_distribution<qsizetype> at(0, archive.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 300; ++i) {
        QByteArray damaged = archive;
        // One to eight bytes are overwritten, depending on the round. A position may be drawn
        // twice, or get the value it had, so a round can also leave the archive intact.
        for (int k = 0; k < 1 + i % 8; ++k) {
            damaged[at(gen)] = char(byte(gen));
        }
        // Every fifth round also cuts the archive short, possibly to nothing. It has to come after
        // the overwriting, because positions are drawn from the full length and could lie past the
        // end of a shortened array.
        if (i % 5 == 0) {
            damaged.truncate(at(gen));
        }
        QString error;
        auto feed = routecsv::gtfs::OpenZipFeed(damaged, QStringLiteral("z"), error);
        // Refusing and importing are both accepted outcomes, as the damage may hit a byte that
        // does not matter. What is required is that a refusal says why.
        if (!feed) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        routecsv::gtfs::RoutePatterns patterns;
        routecsv::gtfs::ImportedRoute route;
        if (routecsv::gtfs::ReadPatterns(*feed, "R1", patterns, error) &&
            routecsv::gtfs::ImportPattern(*feed, "R1", patterns, 1, route, error)) {
            // A route that was imported has at least a stop to board and one to leave.
            EXPECT_GE(route.rows.size(), 2u);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

TEST(GtfsCsvTest, FieldsByHeaderNameWithQuotesAndLineEnds) {
    // BOM, header names padded and in another order, an unknown column, a
    // quoted line break and quote, CR LF, a blank line, a short record.
    const QByteArray data = "\xEF\xBB\xBF"
                            "extra, name ,id\r\n"
                            "x,\"two\r\nlines, \"\"quoted\"\"\",1\r\n"
                            "\r\n"
                            "y,plain,2\n"
                            "z\n";
    // The caller's order, not the file's: fields come back as id, name, zone. The flag says
    // whether a missing column is an error.
    const std::array<CsvColumn, 3> columns{{{"id", true}, {"name", true}, {"zone", false}}};
    std::vector<std::pair<int, QList<QByteArray>>> seen;
    QString error;
    ASSERT_TRUE(routecsv::gtfs::ParseCsvTable(
        data, "t.txt", columns,
        [&](const CsvRecord& r, QString&) {
            // zone is absent from the header and optional, so it is marked as not present and its
            // field reads as empty.
            EXPECT_EQ(r.present, std::vector<bool>({true, true, false}));
            seen.push_back({r.line, QList<QByteArray>(r.fields.begin(), r.fields.end())});
            return true;
        },
        error))
        << error.toStdString();
    // The blank line gives no record, so four lines of content after the header make three.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(2, QList<QByteArray>({"1", "two\r\nlines, \"quoted\"", ""})));
    EXPECT_EQ(seen[1], std::make_pair(5, QList<QByteArray>({"2", "plain", ""})));
    // The only field of this line belongs to the unknown column, so all the wanted ones are empty.
    // A short record is not an error.
    EXPECT_EQ(seen[2], std::make_pair(6, QList<QByteArray>({"", "", ""})));
}

// A stream that hands out at most a few bytes a read, as a pipe may.
class TrickleSource : public routecsv::gtfs::ByteSource {
public:
    TrickleSource(const QByteArray& data, qint64 step) : m_data(data), m_step(step) {}

    qint64 read(char* to, qint64 max, QString&) override {
        // The least of the room offered, the step and what is left. Once all is handed out this is
        // 0, which tells the parser that the stream has ended.
        const qint64 n = std::min({max, m_step, qint64(m_data.size()) - m_pos});
        std::memcpy(to, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }

private:
    QByteArray m_data;
    qint64 m_step;
    qint64 m_pos = 0;
};

TEST(GtfsCsvTest, ByteOrderMarkIsSkippedHoweverTheFirstReadsSplitIt) {
    const std::array<CsvColumn, 1> columns{{{"id", true}}};
    // Steps of 1 and 2 split the three bytes of the mark over several reads, 3 ends a read exactly
    // after it, and 1000 gives all nine bytes at once. A mark left in place would become part of
    // the first header name, and the required column id would not be found.
    for (const qint64 step : {1, 2, 3, 1000}) {
        SCOPED_TRACE(step);
        TrickleSource source("\xEF\xBB\xBFid\nS1\n", step);
        std::vector<QByteArray> ids;
        QString error;
        ASSERT_TRUE(routecsv::gtfs::ParseCsvStream(
            source, "t.txt", columns,
            [&](const CsvRecord& r, QString&) {
                ids.push_back(r.fields[0]);
                return true;
            },
            error))
            << error.toStdString();
        EXPECT_EQ(ids, std::vector<QByteArray>({"S1"}));
    }
}

TEST(GtfsCsvTest, MalformedTablesNameTheLine) {
    const std::array<CsvColumn, 2> columns{{{"a", true}, {"b", false}}};
    const std::pair<QByteArray, const char*> cases[] = {
        {"", "t.txt: the file is empty"},
        {"\xEF\xBB\xBF\r\n", "t.txt: the file is empty"},
        {"b\n1\n", "t.txt:1: no column a"},
        {QByteArray("\xFF\xFE" "a\0,\0b\0\n\0", 10), "t.txt: UTF-16 text; GTFS tables are UTF-8"},
        {QByteArray("a\0,\0b\0\n\0", 8), "t.txt: UTF-16 text"},
        {QByteArray("\0a\0,\0b\0\n", 8), "t.txt: UTF-16 text"},
        {"a,a\n", "t.txt:1: the column a appears twice"},
        {"a,b\n1,2\n1,2,3\n", "t.txt:3: more fields than the header's 2"},
        {"a,b\n\"1\"x,2\n", "t.txt:2: text follows the closing quote"},
        {"a,b\n1,x\"y\n", "t.txt:2: a quote inside an unquoted field"},
        {"a,b\n\"1\n\n2\n", "t.txt:2: a quoted field is not closed"},
        {"a,b\n\"1\n2\",3\n4,\xC3\n", "t.txt:4: the field b is not valid UTF-8"},
        {"a" + QByteArray(",c").repeated(routecsv::gtfs::MaxCsvColumns) + "\n",
         "t.txt:1: more than 1000 columns"},
    };
    for (const auto& [data, message] : cases) {
        SCOPED_TRACE(message);
        QString error;
        EXPECT_FALSE(routecsv::gtfs::ParseCsvTable(
            data, "t.txt", columns, [](const CsvRecord&, QString&) { return true; }, error));
        // Only the beginning is compared, so a case may give the start of a longer message.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(message))) << error.toStdString();
    }
    // A folder's name is the user's own, percent signs and all.
    QString error;
    // The name holds %2, which must come out unchanged although the line and the column are put
    // into the same message.
    EXPECT_FALSE(routecsv::gtfs::ParseCsvTable(
        "b\n1\n", "100%2/t.txt", columns, [](const CsvRecord&, QString&) { return true; }, error));
    EXPECT_EQ(error, QStringLiteral("100%2/t.txt:1: no column a"));
}

TEST(GtfsImportTest, BadArgumentsPrintUsage) {
    // There is no folder named f. Were one of these taken as valid, the run would look for the
    // feed and end with code 1, so code 2 shows that the arguments were refused first. Patterns
    // count from 1, hence the refusal of 0.
    const QStringList cases[] = {
        {"gtfs"},
        {"gtfs", "routes"},
        {"gtfs", "patterns", "f"},
        {"gtfs", "import", "f", "R", "1"},
        {"gtfs", "import", "f", "R", "123456", "d"},
        {"gtfs", "import", "f", "R", "1a", "d"},
        {"gtfs", "import", "f", "R", "1", "d", "--pattern"},
        {"gtfs", "import", "f", "R", "1", "d", "--pattern", "0"},
        {"gtfs", "stops", "f"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        RunResult r = run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(has(r.err, "usage: routecsv gtfs routes")) << r.err;
    }
}

// readings is the whole readings.csv expected, added a part of the summary line for it.
struct TranslationCase {
    const char* layout;
    QByteArray table;
    const char* readings;
    const char* added;
};

TEST(GtfsImportTest, ReadingsFromBothLayoutsOfTranslations) {
    // The same readings in the current layout (by record_id, by field_value)
    // and in the first edition's (keyed by the text); hiragana, katakana and
    // half-width katakana; an English line, a non-kana and an empty reading.
    const TranslationCase cases[] = {
        {"current",
         "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
         "stops,stop_name,ja-Hrkt,えきまえ,S1,,\n"
         "stops,stop_name,en,Ekimae,S1,,\n"
         "stops,stop_name,ja-Hrkt,ﾎﾝﾏﾁ,,,本町\n"
         "stops,stop_name,ja-Hrkt,Shuten,S6,,\n"
         "stops,stop_name,ja-Hrkt,,S2,,\n"
         "stops,stop_name,ja-Hrkt,かわばた,S4,,\n"
         "stops,stop_name,ja-Hrkt,ヨシダ,S5,,\n"
         "trips,trip_headsign,ja-Hrkt,しゅうてん,T1,,\n",
         // The head sign's reading stands for the terminus of the same name.
         "# 表記,よみ\n駅前,エキマエ\n本町,ホンマチ\n\"\"\"川端\"\"\",カワバタ\n終点,シュウテン\n",
         "4 readings added"},
        {"first edition",
         "trans_id,lang,translation\n"
         "駅前,ja-Hrkt,えきまえ\n"
         "駅前,en,Ekimae\n"
         "本町,ja-hrkt,ﾎﾝﾏﾁ\n"
         "終点,ja-Hrkt,Shuten\n"
         "\"市民会館,図書館前\",ja-Hrkt,\n"
         "\"市民会館,図書館前\",ja-Hrkt,しみんかいかん・としょかんまえ\n"
         "𠮷田𩸽,ja-Hrkt,ヨシダ\n",
         "# 表記,よみ\n駅前,エキマエ\n本町,ホンマチ\n", "2 readings added"},
    };
    for (const TranslationCase& c : cases) {
        SCOPED_TRACE(c.layout);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        Feed feed = sampleFeed();
        feed.files["translations.txt"] = c.table;
        feed.writeFolder(tmp.filePath("feed"));
        // Every reading the feed gives, in the voice's form, whatever the voice says.
        RunResult r = run(
            {"gtfs", "import", tmp.filePath("feed"), "R1", "4", tmp.path(), "--no-voice-check"});
        ASSERT_EQ(r.code, 0) << r.err;
        // A name with quotes is quoted; the one holding the stand-in gets no
        // reading, and an empty reading stands for its name.
        EXPECT_EQ(testing_support::ReadFile(tmp.filePath("readings.csv")).toStdString(),
                  c.readings);
        // Both tables hold the reading Shuten on their fifth line, so one expectation serves for
        // both; keep it there when adding lines.
        EXPECT_TRUE(has(r.err, "translations.txt:5: the reading \"Shuten\" of ")) << r.err;
        EXPECT_TRUE(has(r.err, "is not kana; not used")) << r.err;
        EXPECT_TRUE(has(r.out, c.added)) << r.out;

        // The voice takes every line written.
        speech::ReadingTable voice;
        QStringList problems;
        // Reads the written file with the voice's own reader. Any line it would not take is put
        // into problems.
        voice.addFile(testing_support::ReadFile(tmp.filePath("readings.csv")), "readings.csv",
                      &problems);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        EXPECT_EQ(voice.readingOf(QStringLiteral("本町")), QStringLiteral("ホンマチ"));
    }
}

// Names the dictionary reads from their kanji, as local names often are not:
// once imported with the feed's readings, the voice says each stop as the
// feed spells it.
TEST(GtfsImportTest, TheVoiceReadsEveryStopAsTheFeedGivesIt) {
    const speech::OpenJTalkPaths paths = speech::FindOpenJTalk(speech::VoiceSettings{});
    // The check returns what is missing, and an empty text when the synthesiser can run. Without
    // one the test is skipped, as its result depends on the real dictionary.
    if (const QString missing = speech::CheckOpenJTalk(paths); !missing.isEmpty()) {
        GTEST_SKIP() << "no real synthesiser: " << missing.toStdString();
    }
    struct Stop {
        const char* id;
        const char* name;
        const char* reading;
    };
    const Stop stops[] = {
        {"S1", "母恋", "ぼこい"},
        {"S2", "輪西町", "わにしちょう"},
        {"S3", "御崎", "みさき"},
        {"S4", "東町", "ひがしまち"},
        {"S5", "知利別町", "ちりべつちょう"},
        {"S6", "祝津町", "しゅくづちょう"},
    };
    // Trips, times and fares stay the sample's. The new stops keep the ids S1 to S6 and the same
    // zones, so that those tables still fit.
    Feed feed = sampleFeed();
    QByteArray stopsTxt = "stop_id,stop_name,stop_lat,stop_lon,zone_id\n";
    QByteArray translations =
        "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n";
    const char* zones[] = {"Z1", "Z1", "Z2", "Z2", "Z3", "Z4"};
    for (size_t i = 0; i < std::size(stops); ++i) {
        stopsTxt +=
            QByteArray(stops[i].id) + ',' + stops[i].name + ",35.0,139.0," + zones[i] + '\n';
        translations +=
            QByteArray("stops,stop_name,ja-Hrkt,") + stops[i].reading + ',' + stops[i].id + ",,\n";
    }
    feed.files["stops.txt"] = stopsTxt;
    feed.files["translations.txt"] = translations;
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    feed.writeFolder(tmp.filePath("feed"));
    const RunResult r = run({"gtfs", "import", tmp.filePath("feed"), "R1", "4", tmp.path()});
    ASSERT_EQ(r.code, 0) << r.err;

    speech::ReadingTable table;
    QStringList problems;
    table.addFile(testing_support::ReadFile(tmp.filePath("readings.csv")), "readings.csv",
                  &problems);
    ASSERT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    // Joins the readings of all clauses the voice makes of a text into one, so that a sentence cut
    // into clauses differently can still be compared.
    const auto said = [&](const QString& text) {
        QString all;
        for (const speech::ClauseReading& c :
             speech::ReadAloud(paths, speech::VoiceSettings{}, text, nullptr)) {
            all += c.reading;
        }
        return all;
    };
    for (const Stop& s : stops) {
        const QString sentence = QStringLiteral("次は、%1です。").arg(QString::fromUtf8(s.name));
        const QString asTheFeedSpells =
            said(QStringLiteral("次は、%1です。").arg(QString::fromUtf8(s.reading)));
        // Both sides come from the voice: the name with the imported readings put in, and the
        // feed's kana spoken directly. Each goes through SoundOf first, so the two are compared as
        // sounds and not as spelling.
        EXPECT_EQ(speech::SoundOf(said(table.apply(sentence))), speech::SoundOf(asTheFeedSpells))
            << s.name;
    }
    // The dictionary alone reads at least some of them otherwise.
    EXPECT_NE(said(QStringLiteral("次は、母恋です。")), said(QStringLiteral("次は、ぼこいです。")));
}

// Six stops in place of the sample's, with their readings: the dictionary
// says 八戸駅 and 駅前 right, the kana not always.
const std::vector<std::pair<const char*, const char*>> CheckedStops = {
    {"八戸駅", "はちのへえき"}, {"七戸", "しちのへ"}, {"逸見", "へみ"},
    {"土橋", "つちはし"},       {"母恋", "ぼこい"},   {"駅前", "えきまえ"}};

// Feeds of these stops' readings, for the voice check.
Feed FeedOfReadings(const std::vector<std::pair<const char*, const char*>>& stops) {
    // Starts from the sample and replaces only the stops and translations, so the stops given must
    // fit its trips.
    Feed feed = sampleFeed();
    QByteArray stopsTxt = "stop_id,stop_name,stop_lat,stop_lon,zone_id\n";
    QByteArray translations =
        "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n";
    // One zone for each of the sample's six stops, in their order. The list passed in may not be
    // longer, since it is the index into this array.
    const char* zones[] = {"Z1", "Z1", "Z2", "Z2", "Z3", "Z4"};
    for (size_t i = 0; i < stops.size(); ++i) {
        // Numbered from S1, the ids that the sample's stop_times.txt uses.
        const QByteArray id = "S" + QByteArray::number(qsizetype(i) + 1);
        stopsTxt += id + ',' + stops[i].first + ",35.0,139.0," + zones[i] + '\n';
        translations += QByteArray("stops,stop_name,ja-Hrkt,") + stops[i].second + ',' + id + ",,\n";
    }
    feed.files["stops.txt"] = stopsTxt;
    feed.files["translations.txt"] = translations;
    return feed;
}

// The import asks the voice how it says each stop: a name the dictionary
// already says right gets no reading, one it says wrong takes the reading,
// and one said wrong either way is listed with what the voice says.
TEST(GtfsImportTest, TheVoiceCheckKeepsAReadingOnlyWhereTheNameNeedsIt) {
    const speech::OpenJTalkPaths paths = speech::FindOpenJTalk(speech::VoiceSettings{});
    if (const QString missing = speech::CheckOpenJTalk(paths); !missing.isEmpty()) {
        GTEST_SKIP() << "no real synthesiser: " << missing.toStdString();
    }
    // The check stays on here, unlike in the tests that pass --no-voice-check; what is written
    // depends on the dictionary.
    const Feed feed = FeedOfReadings(CheckedStops);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    feed.writeFolder(tmp.filePath("feed"));
    const RunResult r = run({"gtfs", "import", tmp.filePath("feed"), "R1", "4", tmp.path()});
    ASSERT_EQ(r.code, 0) << r.err;
    // 八戸駅 and 駅前 are missing because the voice says them right by itself. The comparison is exact,
    // down to the hiragana left inside シチのヘ and ツちハシ.
    EXPECT_EQ(testing_support::ReadFile(tmp.filePath("readings.csv")).toStdString(),
              "# 表記,よみ\n七戸,シチのヘ\n逸見,ヘミ\n土橋,ツちハシ\n母恋,ボコイ\n");
    // The six names divide into four with a reading and two without. 逸見 is among the four and is
    // listed besides, because the voice does not say ヘミ even with the reading.
    EXPECT_TRUE(has(r.out, "4 readings added")) << r.out;
    EXPECT_TRUE(has(r.out, "2 names are said as the feed spells it without a reading")) << r.out;
    EXPECT_TRUE(has(r.out, "the voice says 1 name otherwise than the feed spells it")) << r.out;
    EXPECT_TRUE(has(r.out, "  逸見 (ヘミ): エミ with the reading, イツミ without\n")) << r.out;

    // Without the check every reading is written as the feed gives it.
    QTemporaryDir unchecked;
    ASSERT_TRUE(unchecked.isValid());
    const RunResult all = run({"gtfs", "import", tmp.filePath("feed"), "R1", "4",
                               unchecked.path(), "--no-voice-check"});
    ASSERT_EQ(all.code, 0) << all.err;
    EXPECT_TRUE(has(all.out, "6 readings added")) << all.out;
    // With the check off, the summary has nothing to say of the voice, not even that it was
    // skipped.
    EXPECT_FALSE(has(all.out, "voice")) << all.out;
}

TEST(GtfsImportTest, WithoutAVoiceTheImportSaysTheCheckWasSkipped) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // No voice beside the program nor in the cache.
    QDir(tmp.path()).mkpath(QStringLiteral("bin"));
    // Moves the program's own folder to an empty one, so that a voice installed beside the test
    // program is not found; the cache folder is moved for the same reason.
    platform::SetExecutablePath(tmp.filePath("bin/routecsv"));
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", tmp.filePath("cache").toLocal8Bit());
    FeedOfReadings(CheckedStops).writeFolder(tmp.filePath("feed"));
    const RunResult r = run({"gtfs", "import", tmp.filePath("feed"), "R1", "4", tmp.path()});
    // Both settings belong to the whole process. They are put back before the first ASSERT, which
    // would return from the test and leave the later ones with the wrong folders.
    platform::SetExecutablePath(QString());
    // A null array means that the variable was not set at all; it is then removed again, not left
    // behind as an empty one.
    if (oldCache.isNull()) {
        qunsetenv("XDG_CACHE_HOME");
    } else {
        qputenv("XDG_CACHE_HOME", oldCache);
    }
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(has(r.out, "the readings were not checked against the voice: no voice file"))
        << r.out;
    // With no voice to ask, no reading can be found needless, so all six are kept.
    EXPECT_TRUE(has(r.out, "6 readings added")) << r.out;
}

// Names in four languages, from either layout, for the stops and the head
// sign; the user's own lines stay and win.
TEST(GtfsImportTest, NamesInOtherLanguagesFromBothLayouts) {
    // In the current layout an empty name for the terminus stands for it, and
    // the head sign's name is taken for the same written form.
    const std::tuple<const char*, QByteArray, QByteArray> layouts[] = {
        {"current",
         "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
         "stops,stop_name,ja-Hrkt,えきまえ,S1,,\n"
         "stops,stop_name,ko,역앞,S1,,\n"
         "stops,stop_name,EN,Station,S1,,\n"
         "stops,stop_name,en,Ignored,,,駅前\n"
         "stops,stop_name,zh-Hans,站前,S1,,\n"
         "stops,stop_name,zh-TW,站前,S1,,\n"
         "stops,stop_name,en,Honmachi,,,本町\n"
         "stops,stop_name,en,,S6,,\n"
         "stops,stop_name,en,\"Terminus, Gate\",S6,,\n"
         "trips,trip_headsign,en,Terminus,T1,,\n",
         "終点,en,Terminus\n"},
        {"first edition",
         "trans_id,lang,translation\n"
         "駅前,ja-Hrkt,えきまえ\n"
         "駅前,ko,역앞\n"
         "駅前,en,Station\n"
         "駅前,zh-Hans,站前\n"
         "駅前,zh-TW,站前\n"
         "本町,en,Honmachi\n"
         "終点,en,\"Terminus, Gate\"\n",
         "終点,en,\"Terminus, Gate\"\n"},
    };
    // The layouts differ in the terminus only: the current one has an empty first name for S6 and
    // so takes the head sign's Terminus, the first edition gives Terminus, Gate, which has to be
    // quoted for its comma.
    for (const auto& [layout, table, terminus] : layouts) {
        SCOPED_TRACE(layout);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        Feed feed = sampleFeed();
        feed.files["translations.txt"] = table;
        feed.writeFolder(tmp.filePath("feed"));
        // The user's own name for 本町 differs from the feed's Honmachi and must win. The third line
        // has one field too many; it has to survive in the file although the reader refuses it.
        const QByteArray mine = "# mine\n本町,en,Hommachi\n本町,fr,bad line, kept\n";
        testing_support::WriteFile(tmp.filePath("names.csv"), mine);
        RunResult r = run({"gtfs", "import", tmp.filePath("feed"), "R1", "4", tmp.path()});
        ASSERT_EQ(r.code, 0) << r.err;
        const QByteArray names = testing_support::ReadFile(tmp.filePath("names.csv"));
        // The old bytes come first, unchanged, then the new lines grouped by language: en,
        // zh-Hans, zh-TW, ko. EN in the feed is written as en, and Station, given for the stop S1,
        // is taken rather than Ignored, given for the text.
        EXPECT_EQ(names.toStdString(), (mine + "駅前,en,Station\n" + terminus +
                                        "駅前,zh-Hans,站前\n駅前,zh-TW,站前\n駅前,ko,역앞\n")
                                           .toStdString());
        // Two English names, two Chinese and one Korean make five; 本町 is not counted, as nothing
        // was added for it.
        EXPECT_TRUE(has(r.out, "names.csv: 5 names in other languages added")) << r.out;

        fare::StopNameTable read;
        QStringList problems;
        read.addFile(names, "names.csv", &problems);
        EXPECT_EQ(problems, QStringList({"names.csv:3: more than three fields"}));
        EXPECT_EQ(read.nameIn("本町", "en"), "Hommachi");

        // Nothing more the second time.
        r = run({"gtfs", "import", tmp.filePath("feed"), "R1", "4", tmp.path(), "--force"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_FALSE(has(r.out, "names.csv")) << r.out;
        EXPECT_EQ(testing_support::ReadFile(tmp.filePath("names.csv")), names);
    }
}

TEST(GtfsImportTest, ReadingsAreAddedToTheUsersFile) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    Feed feed = sampleFeed();
    feed.files["translations.txt"] = "trans_id,lang,translation\n"
                                     "駅前,ja-Hrkt,えきまえ\n"
                                     "本町,ja-Hrkt,ほんちょう\n"
                                     "終点,ja-Hrkt,しゅうてん\n";
    feed.writeFolder(tmp.filePath("feed"));
    // The user's own line for 本町 wins; comments, a bad line and a missing
    // last line end stay as they are.
    const QByteArray mine = "# mine\n本町,ほんまち\nnot a line\n母恋,ぼこい";
    testing_support::WriteFile(tmp.filePath("readings.csv"), mine);
    RunResult r = run(
        {"gtfs", "import", tmp.filePath("feed"), "R1", "4", tmp.path(), "--no-voice-check"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(testing_support::ReadFile(tmp.filePath("readings.csv")),
              mine + "\n駅前,エキマエ\n終点,シュウテン\n");

    // A second import finds every name there and writes nothing.
    r = run({"gtfs", "import", tmp.filePath("feed"), "R1", "4", tmp.path(), "--force",
             "--no-voice-check"});
    ASSERT_EQ(r.code, 0) << r.err;
    // No mention of the file in the output means that nothing was added to it, in spite of
    // --force.
    EXPECT_FALSE(has(r.out, "readings.csv")) << r.out;
    EXPECT_EQ(testing_support::ReadFile(tmp.filePath("readings.csv")),
              mine + "\n駅前,エキマエ\n終点,シュウテン\n");
}

// A readings file the program would not read whole, before or after the
// feed's lines, is left as it is, and so is a pipe in its place.
TEST(GtfsImportTest, AReadingsFileTheProgramCannotReadIsLeftAlone) {
    Feed feed = sampleFeed();
    feed.files["translations.txt"] = "trans_id,lang,translation\n駅前,ja-Hrkt,えきまえ\n";
    // A comment of exactly the largest size the reader takes: "#", the spaces and the line end
    // make up the limit. The file is valid as it stands, and any line added would push it over.
    const QByteArray full = "#" + QByteArray(speech::MaxReadingsFileBytes - 2, ' ') + "\n";
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "full file");
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        feed.writeFolder(tmp.filePath("feed"));
        const QString readings = tmp.filePath("readings.csv");
        if (pipe) {
            // Opening a pipe that nobody writes to blocks, so the import has to see what it is
            // before it opens it, or this test would hang.
            ASSERT_EQ(::mkfifo(QFile::encodeName(readings).constData(), 0600), 0);
        } else {
            testing_support::WriteFile(readings, full);
        }
        const RunResult r = run(
            {"gtfs", "import", tmp.filePath("feed"), "R1", "4", tmp.path(), "--no-voice-check"});
        // Readings are an extra: the run succeeds with a warning, and the route file is written
        // all the same.
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(has(r.err, "the feed's readings are not added")) << r.err;
        EXPECT_TRUE(QFile::exists(tmp.filePath("4.hy3")));
        // Reading the pipe back would block for the same reason, so only the plain file is
        // compared.
        if (!pipe) {
            EXPECT_TRUE(testing_support::ReadFile(readings) == full);
        }
    }
}

// The timetable and the readings file take a line that starts with # as a
// comment; a stop named so is still a stop in both.
TEST(GtfsImportTest, AStopNamedLikeACommentKeepsItsLines) {
    Feed feed = lineFeed(2, false);
    feed.files["stops.txt"].replace("停留所1", "#1のりば");
    // lineFeed gives no times, and without them there would be no timetable to look into. This
    // table has the same trip and stops with times.
    feed.files["stop_times.txt"] = "trip_id,stop_id,stop_sequence,arrival_time,departure_time\n"
                                   "T,S1,1,7:00:00,7:00:00\nT,S2,2,7:05:00,7:05:00\n";
    feed.files["translations.txt"] = "trans_id,lang,translation\n#1のりば,ja-Hrkt,いちばんのりば\n";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    feed.writeFolder(tmp.filePath("feed"));
    // The second run has to recognise the line the first one wrote for #1のりば. Taken for a comment,
    // it would be missed and the reading added again.
    for (int run = 0; run < 2; ++run) {
        const RunResult r =
            ::run({"gtfs", "import", tmp.filePath("feed"), "L", "1", tmp.path(), "--force",
                   "--no-voice-check"});
        ASSERT_EQ(r.code, 0) << r.err;
    }
    fare::Timetable timetable;
    QString error;
    ASSERT_TRUE(fare::LoadTimetable(tmp.path(), QStringLiteral("1"), timetable, error))
        << error.toStdString();
    ASSERT_EQ(timetable.Stops.size(), size_t(2));
    EXPECT_EQ(timetable.Stops.front().StopName, QStringLiteral("#1のりば"));
    // Added once, and taken by the voice.
    const QByteArray readings = testing_support::ReadFile(tmp.filePath("readings.csv"));
    // One occurrence after two imports shows both that the line was written and that it was found
    // again.
    EXPECT_EQ(readings.count("#1のりば"), 1) << readings.toStdString();
    speech::ReadingTable voice;
    voice.addFile(readings, QStringLiteral("readings.csv"), nullptr);
    EXPECT_EQ(voice.readingOf(QStringLiteral("#1のりば")), QStringLiteral("イチバンノリバ"));
}

TEST(GtfsImportTest, ArchivesThatCannotBeAFeedAreRefused) {
    Feed feed = sampleFeed();
    // A second routes table under a name of the same length, so that renaming it in the finished
    // archive moves no offset.
    feed.files["routex.txt"] = feed.files["routes.txt"];
    QByteArray archive = feed.zipped();
    // The same length: the second name is rewritten in the local header and
    // in the directory alike.
    ASSERT_EQ(archive.count("routex.txt"), 2);
    archive.replace("routex.txt", "routes.txt");
    QString error;
    EXPECT_EQ(routecsv::gtfs::OpenZipFeed(archive, QStringLiteral("feed.zip"), error), nullptr);
    EXPECT_EQ(error, QStringLiteral("feed.zip: the archive holds routes.txt more than once; "
                                    "which one is the feed's cannot be told"));

    // Members past the bound are refused before the zip library reads its
    // directory; as many as the bound are read.
    Feed crowded = sampleFeed();
    // Filled up with empty members to exactly the limit. Counting starts at the number of tables
    // already there, so the total comes out right however many the sample has.
    const qint64 tables = qint64(crowded.files.size());
    for (qint64 i = tables; i < routecsv::gtfs::MaxZipMembers; ++i) {
        crowded.files["x" + QString::number(i)] = QByteArray();
    }
    error.clear();
    EXPECT_NE(routecsv::gtfs::OpenZipFeed(crowded.zipped(), QStringLiteral("full.zip"), error),
              nullptr)
        << error.toStdString();
    // One more than the limit, which makes the 10001 in the messages.
    crowded.files["one more"] = QByteArray();
    EXPECT_EQ(routecsv::gtfs::OpenZipFeed(crowded.zipped(), QStringLiteral("over.zip"), error),
              nullptr);
    EXPECT_EQ(error, QStringLiteral("over.zip: the archive lists 10001 members; a feed's archive "
                                    "holds a few dozen tables, and more than 10000 are not read"));

    // An end record in the archive's comment that claims one member does not
    // hide the real one.
    QByteArray disguised = crowded.zipped();
    // An end record without a comment is 22 bytes long and closes the archive. The signature is
    // checked first, as the next lines change bytes at fixed distances from the end.
    ASSERT_TRUE(disguised.mid(disguised.size() - 22, 4) == "PK\x05\x06");
    // The last two bytes of the record are the length of the comment, low byte first. Setting it
    // to 22 makes the record appended below the archive's comment.
    disguised[disguised.size() - 2] = char(22);
    // The signature, two disk numbers of 0, then 1 as the members on this disk and 1 as the total:
    // 12 bytes, with the length given because of the zeros. Ten more zero bytes for the
    // directory's size and offset and the comment's length complete the 22.
    QByteArray fake("PK\x05\x06\0\0\0\0\1\0\1\0", 12);
    fake += QByteArray(10, '\0');
    disguised += fake;
    error.clear();
    // A reader that trusts the last signature it finds would count one member here. The real
    // record must be the one counted, so the answer stays 10001.
    EXPECT_EQ(routecsv::gtfs::OpenZipFeed(disguised, QStringLiteral("over.zip"), error), nullptr);
    EXPECT_TRUE(error.startsWith(u"over.zip: the archive lists 10001 members"))
        << error.toStdString();
}

TEST(GtfsImportTest, ListingsEscapeControlCharacters) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    Feed feed = sampleFeed();
    // The short name would set a terminal's title and the long one clear its screen. The long one
    // goes on with a backslash and U+202E, which turns the writing direction.
    feed.files["routes.txt"] = "route_id,route_short_name,route_long_name\n"
                               "R1,\"\x1B]0;title\x07\",\"\x1B[2J\\\xE2\x80\xAE\"\n";
    QByteArray& stops = feed.files["stops.txt"];
    stops.replace("S1,駅前", "S1,\"駅\x1B[31m前\"");
    feed.writeFolder(tmp.filePath("feed"));
    RunResult routes = run({"gtfs", "routes", tmp.filePath("feed")});
    ASSERT_EQ(routes.code, 0) << routes.err;
    EXPECT_EQ(routes.out, "R1\t\\x1B]0;title\\x07\t\\x1B[2J\\\\\\u202E\t5 trips\n");
    RunResult patterns = run({"gtfs", "patterns", tmp.filePath("feed"), "R1"});
    ASSERT_EQ(patterns.code, 0) << patterns.err;
    EXPECT_TRUE(has(patterns.out, "\t駅\\x1B[31m前 → 終点\t")) << patterns.out;
    // Not one escape character may reach the terminal, wherever in the listing it might stand.
    EXPECT_EQ(patterns.out.find('\x1B'), std::string::npos);

    // The import's warnings name the stop as harmlessly.
    RunResult imported = run({"gtfs", "import", tmp.filePath("feed"), "R1", "1", tmp.path()});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_TRUE(has(imported.err, "warning: stop 駅\\x1B[31m前 [S1]: code page 932 has no the "
                                  "control character U+001B"))
        << imported.err;
    EXPECT_EQ(imported.err.find('\x1B'), std::string::npos);
}

TEST(GtfsImportTest, VariantsAreMissingFromTheCodePageAndTheirFormsAreNot) {
    // Walks through the whole table of variants, so an entry added later is checked without a
    // change here.
    const auto variants = routecsv::gtfs::Cp932Variants();
    for (size_t i = 0; i < variants.size(); ++i) {
        const auto [variant, standard] = variants[i];
        // Made from UCS-4, as a variant may lie beyond U+FFFF and then takes two QChars.
        const QString v = QString::fromUcs4(&variant, 1);
        const QString s = QString::fromUcs4(&standard, 1);
        SCOPED_TRACE(v.toStdString());
        // The encoder writes a question mark for what the code page lacks. The variant must give
        // that and its standard form must not, or the replacement would be needless or useless.
        EXPECT_EQ(platform::cp932::encode(v), "?");
        EXPECT_NE(platform::cp932::encode(s), "?");
        EXPECT_EQ(platform::cp932::decode(platform::cp932::encode(s)), s);
        EXPECT_EQ(routecsv::gtfs::StandardForm(variant), standard);
        if (i > 0) {
            // Strictly ascending, so no variant is listed twice either.
            EXPECT_LT(variants[i - 1].variant, variant) << "sorted for the search";
        }
    }
    // 0 is the answer for a character that is no variant; the standard form itself is one such.
    EXPECT_EQ(routecsv::gtfs::StandardForm(U'吉'), 0u);
}

TEST(GtfsImportTest, VariationSelectorsGoAndTheCharacterStays) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    Feed feed = sampleFeed();
    // 葛 with an ideographic variation selector, and the stop's control character.
    feed.files["stops.txt"].replace("S3,本町", "S3,\"葛\xF3\xA0\x84\x80飾\x07\"");
    feed.writeFolder(tmp.filePath("feed"));
    RunResult r = run({"gtfs", "import", tmp.filePath("feed"), "R1", "2", tmp.path()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(readRoute(tmp.filePath("2.hy3"))[2].StopName, QStringLiteral("葛飾〓"));
    EXPECT_TRUE(has(r.err, "the variation selector U+E0100 (dropped)")) << r.err;
    EXPECT_TRUE(has(r.err, "the control character U+0007; written as \"〓\"")) << r.err;
}

TEST(GtfsImportTest, ImportWarnsOfWhatThePanelCannotShow) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    Feed feed = lineFeed(30, true);
    // Boarding at stop 7 now costs 1070 yen. The first place where this can show is the next stop,
    // which is why the warning speaks of stop 8 and ticket 7.
    feed.files["fare_attributes.txt"].replace("F7,107", "F7,1070");
    feed.writeFolder(tmp.filePath("feed"));
    RunResult r = run({"gtfs", "import", tmp.filePath("feed"), "L", "3", tmp.path()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(has(r.err, "3.hy3: warning: stop 8 \"停留所8\": ticket 7 1070 yen\n")) << r.err;
    // Thirty stops with distinct fares use 29 numbers, as the terminus issues none.
    EXPECT_TRUE(has(r.err, "3.hy3: warning: the route uses ticket numbers up to 29;")) << r.err;
    // Both are warnings only: the file is written with all its rows.
    EXPECT_EQ(readRoute(tmp.filePath("3.hy3")).size(), 30u);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Virtual memory the process maps now, from the kernel's account of it.
qint64 MappedBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        // Such a line reads "VmSize:", blanks, a number and "kB". The seven characters of the
        // label are cut off, the first word left is the number, and 1024 turns it into bytes. 0
        // stands for not known, which the caller refuses.
        if (line.startsWith("VmSize:")) {
            return line.mid(7).trimmed().split(' ').front().toLongLong() * 1024;
        }
    }
    return 0;
}
#endif

TEST(GtfsImportTest, MemoryThatRunsOutIsReportedNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs the address space unbounded";
#else
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A route of many trips, all of which an import keeps: a few bytes each,
    // more than the memory allowed.
    Feed feed = sampleFeed();
    QByteArray& trips = feed.files["trips.txt"];
    // None of these trips has stop times. They are there for their number alone, to make the trip
    // table outgrow the memory the child is given.
    for (int i = 0; i < 900000; ++i) {
        trips += "W,M" + QByteArray::number(i) + ",R1,終点\n";
    }
    feed.writeFolder(tmp.filePath("feed"));
    // Taken before the fork; the child starts with a copy of this address space, so the figure
    // holds for it too.
    const qint64 mapped = MappedBytes();
    ASSERT_GT(mapped, 0);
    // The limit is set in a child process, so that it ends with the child and the other tests keep
    // their memory.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // What is mapped already plus 12 MiB: enough to start the command, too little to finish
        // it.
        const rlimit limit{rlim_t(mapped + (12 << 20)), rlim_t(mapped + (12 << 20))};
        setrlimit(RLIMIT_AS, &limit);
        const RunResult r = run({"gtfs", "patterns", tmp.filePath("feed"), "R1"});
        // A failed expectation in the child would not reach the parent, so the result travels as
        // the exit code: 0 for the expected code and message, 3 for anything else. _exit leaves
        // without running the parent's exit handlers or flushing its copied buffers a second time.
        _exit(r.code == 1 && r.err == "routecsv: out of memory\n" ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exception that nobody catches ends in abort(), which shows here as a signal and not as an
    // exit code.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not the exit code and message of memory run out";
#endif
}

// A stop without a name, and readings the voice's reader would refuse once
// written: none of them reaches readings.csv, and the first line for a head
// sign decides for it as for a stop.
TEST(GtfsImportTest, ReadingsTheReaderRefusesAreNotWritten) {
    Feed feed = sampleFeed();
    // S1 keeps its zone and its place in the trips and loses only its name, so its reading below
    // has nothing to stand for.
    feed.files["stops.txt"].replace("S1,駅前,", "S1,,");
    feed.files["translations.txt"] =
        "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
        "stops,stop_name,ja-Hrkt,えきまえ,S1,,\n"
        "stops,stop_name,ja-Hrkt,ﾞ,S3,,\n"
        "stops,stop_name,ja-Hrkt,かわばた,S4,,\n"
        "trips,trip_headsign,ja-Hrkt,Shuten,T1,,\n"
        "trips,trip_headsign,ja-Hrkt,しゅうてん,,,終点\n";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    feed.writeFolder(tmp.filePath("feed"));
    const RunResult r = run(
        {"gtfs", "import", tmp.filePath("feed"), "R1", "4", tmp.path(), "--no-voice-check"});
    ASSERT_EQ(r.code, 0) << r.err;
    const QByteArray readings = testing_support::ReadFile(tmp.filePath("readings.csv"));
    // One of five readings is left. S1 has no name, S3 has a lone half-width voicing mark, and for
    // 終点 the first line, Shuten, is refused and the good one after it does not step in.
    EXPECT_EQ(readings.toStdString(), "# 表記,よみ\n\"\"\"川端\"\"\",カワバタ\n");
    EXPECT_TRUE(has(r.err, "is not added: the readings file would refuse it")) << r.err;
    QStringList problems;
    speech::ReadingTable voice;
    voice.addFile(readings, QStringLiteral("readings.csv"), &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

// Feed text never breaks the timetable's lines, and times the ride would
// refuse are named at the import.
TEST(GtfsImportTest, TimetableKeepsItsLinesAndNamesTimesTheRideRefuses) {
    // One trip over three stops: times holds arrival and departure of each in turn, so times[2]
    // and times[3] belong to the second stop.
    struct Case {
        const char* what;
        std::array<const char*, 6> times; // arrival, departure of each of three stops
        const char* warning;              // empty: none, and the ride takes it
    };
    const Case cases[] = {
        {"in order", {"", "7:00:00", "", "", "7:10:00", ""}, ""},
        {"backwards",
         {"", "7:00:00", "6:55:00", "6:56:00", "7:10:00", ""},
         "at 停留所2 [S2] the arrival 6:55:00 comes before the departure 7:00:00 from 停留所1 "
         "[S1]"},
        {"arrival after departure",
         {"", "7:00:00", "7:05:00", "7:04:00", "7:10:00", ""},
         "at 停留所2 [S2] the arrival 7:05:00 comes after the departure 7:04:00"},
        {"first stop without a time",
         {"", "", "7:05:00", "", "7:10:00", ""},
         "the first stop 停留所1 [S1] has no time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Feed feed = lineFeed(3, false);
        // The trip id has a line break inside its quotes. It goes into the comment line at the top
        // of the timetable, where a raw break would start a line of its own.
        feed.files["trips.txt"] = "route_id,trip_id\nL,\"T\n1\"\n";
        QByteArray times = "trip_id,stop_id,stop_sequence,arrival_time,departure_time\n";
        for (int i = 0; i < 3; ++i) {
            const QByteArray s = QByteArray::number(i + 1);
            // For i = 1 this takes times[2] and times[3]. Empty entries are written as empty
            // fields.
            times += "\"T\n1\",S" + s + ',' + s + ',' + c.times[size_t(2 * i)] + ',' +
                     c.times[size_t(2 * i + 1)] + '\n';
        }
        feed.files["stop_times.txt"] = times;
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        feed.writeFolder(tmp.filePath("feed"));
        const RunResult r = run({"gtfs", "import", tmp.filePath("feed"), "L", "1", tmp.path()});
        // Times out of order do not stop the import: the fares are still good, so this is a
        // warning and the code stays 0.
        ASSERT_EQ(r.code, 0) << r.err;
        const QByteArray dia = testing_support::ReadFile(tmp.filePath("1dia.csv"));
        EXPECT_TRUE(dia.startsWith("# T\\x0A1: stop name,arrival,departure\n"))
            << dia.toStdString();
        // The comment line and three stops make four. A line break let through from the trip id
        // would make it five.
        EXPECT_EQ(dia.count('\n'), 4) << dia.toStdString();
        fare::Timetable timetable;
        QString error;
        // The ride's own reader decides whether the times are good, and the import's warning has
        // to agree with it in every case. The first case also shows that a stop in the middle may
        // go without any time.
        const bool taken = fare::ParseTimetable(dia, timetable, error);
        if (*c.warning == '\0') {
            EXPECT_TRUE(taken) << error.toStdString();
            EXPECT_FALSE(has(r.err, "the ride refuses")) << r.err;
        } else {
            EXPECT_FALSE(taken);
            EXPECT_TRUE(has(r.err, "has times the ride refuses: ")) << r.err;
            EXPECT_TRUE(has(r.err, c.warning)) << r.err;
        }
    }
}

// The import writes nothing through a link, which could lead out of its
// folder, and replaces a file already there only when told to.
TEST(GtfsImportTest, OutputIsNeverWrittenThroughALinkNorReplacedUnasked) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    Feed feed = sampleFeed();
    feed.files["translations.txt"] = "trans_id,lang,translation\n駅前,ja-Hrkt,えきまえ\n";
    feed.writeFolder(tmp.filePath("feed"));
    const QString out = tmp.filePath("out");
    QDir().mkpath(out);
    QDir().mkpath(tmp.filePath("elsewhere"));
    const QString notes = tmp.filePath("elsewhere/notes.txt");
    testing_support::WriteFile(notes, "notes");
    // The target is relative to the folder the link lies in, so it leads from out to its neighbour
    // elsewhere.
    ASSERT_TRUE(QFile::link("../elsewhere/notes.txt", QDir(out).filePath("12.hy3")));
    // --force allows replacing a file, not following a link, so both runs must be refused in the
    // same words.
    for (const bool force : {false, true}) {
        QStringList args{"gtfs", "import", tmp.filePath("feed"), "R1", "12", out};
        if (force) {
            args << "--force";
        }
        const RunResult r = run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(has(r.err, "12.hy3: a link; the import writes no file through a link"))
            << r.err;
    }
    EXPECT_EQ(testing_support::ReadFile(notes), "notes");
    // The link is still there, and the tape and the timetable, which had nothing in their way,
    // were not written either.
    EXPECT_EQ(filesIn(out), QStringList({"12.hy3"}));

    // A hand-written tape is named and kept; --force replaces it. A linked
    // readings file is left as it is, with a word.
    QFile::remove(QDir(out).filePath("12.hy3"));
    testing_support::WriteFile(QDir(out).filePath("12tp.csv"), "mine");
    ASSERT_TRUE(QFile::link("../elsewhere/notes.txt", QDir(out).filePath("readings.csv")));
    RunResult r = run({"gtfs", "import", tmp.filePath("feed"), "R1", "12", out});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(
        has(r.err, ("the import would replace " + QDir(out).filePath("12tp.csv").toStdString() +
                    "; give --force to replace it")
                       .c_str()))
        << r.err;
    EXPECT_EQ(testing_support::ReadFile(QDir(out).filePath("12tp.csv")), "mine");
    // The refusal comes before the first file is written: neither 12.hy3 nor 12dia.csv is there.
    EXPECT_EQ(filesIn(out), QStringList({"12tp.csv", "readings.csv"}));
    r = run({"gtfs", "import", tmp.filePath("feed"), "R1", "12", out, "--force"});
    // A link in place of a route file stops the import; one in place of readings.csv only costs
    // the readings, with a warning.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(testing_support::ReadFile(QDir(out).filePath("12tp.csv")), "mine");
    EXPECT_TRUE(
        has(r.err, "readings.csv: warning: a link; the import writes no file through a link"))
        << r.err;
    EXPECT_EQ(testing_support::ReadFile(notes), "notes");
}

// Three stops in a line, A, B and C, with the stops, fare rules and prices
// given; one trip runs them.
Feed threeStops(const QByteArray& stops, const QByteArray& rules, const QByteArray& prices) {
    // Stop ids must be A, B and C, as the times below use them; further stops may be listed and
    // are simply not served.
    Feed f;
    f.files["routes.txt"] = "route_id,route_short_name\nR,1\n";
    f.files["trips.txt"] = "route_id,trip_id\nR,T\n";
    f.files["stops.txt"] = stops;
    f.files["stop_times.txt"] = "trip_id,stop_id,stop_sequence,arrival_time,departure_time\n"
                                "T,A,1,7:00:00,7:00:00\nT,B,2,7:05:00,7:05:00\n"
                                "T,C,3,7:10:00,7:10:00\n";
    // An empty argument leaves the table out altogether. A table without rows is a different case
    // and is given as its header line.
    if (!rules.isEmpty()) {
        f.files["fare_rules.txt"] = rules;
    }
    if (!prices.isEmpty()) {
        f.files["fare_attributes.txt"] = prices;
    }
    return f;
}

// Each stop in a zone of its own, so that every pair can have its own rule.
const QByteArray ThreeZones = "stop_id,stop_name,zone_id\nA,駅前,Z1\nB,本町,Z2\nC,終点,Z3\n";

// The outcome of one import. The rows stay empty when the run failed, so look at run.code first.
struct Imported {
    RunResult run;
    std::vector<FareRow> rows;
};

// The rows are read before returning, because the temporary folder goes with this function. EXPECT
// is used throughout, as a function with a result cannot use ASSERT.
Imported importThree(const Feed& feed) {
    QTemporaryDir tmp;
    EXPECT_TRUE(tmp.isValid());
    feed.writeFolder(tmp.filePath("feed"));
    Imported i;
    i.run = run({"gtfs", "import", tmp.filePath("feed"), "R", "1", tmp.path()});
    if (i.run.code == 0) {
        i.rows = readRoute(tmp.filePath("1.hy3"));
    }
    return i;
}

// The fares from A to B, A to C and B to C, as the route file holds them.
std::array<int, 3> threeFares(const std::vector<FareRow>& rows) {
    EXPECT_EQ(rows.size(), 3u);
    // The number was only noted as a failure above; without this return the lines below would read
    // past the end.
    if (rows.size() != 3) {
        return {};
    }
    // Column k: from the first stop that issues ticket k.
    return {rows[1].Fares[1], rows[2].Fares[1], rows[2].Fares[size_t(rows[1].TicketNumber)]};
}

// A fare whose rules name zones it contains applies to a ride through
// exactly those zones: not to one through more, and not at all where one of
// them lies off the route.
TEST(GtfsImportTest, ContainedZonesPriceOnlyRidesThroughExactlyThem) {
    // From A to B the zones are Z1 and Z2, exactly those of F150, so it is 150. From A to C Z3 is
    // added, F150 falls away and 300 is left; B to C is 200. F100 and F120 need Z9, which no stop
    // lies in. As the lowest fare wins, either one applied by mistake would show at once as 100 or
    // 120.
    const Feed feed =
        threeStops(ThreeZones,
                   "fare_id,route_id,origin_id,destination_id,contains_id\n"
                   "F100,,,,Z9\n"
                   "F120,R,,,Z1\nF120,R,,,Z9\n"
                   "F150,R,,,Z1\nF150,R,,,Z2\n"
                   "F300,R,Z1,Z3,\n"
                   "F200,R,Z2,Z3,\n",
                   "fare_id,price\nF100,100\nF120,120\nF150,150\nF200,200\nF300,300\n");
    const Imported i = importThree(feed);
    ASSERT_EQ(i.run.code, 0) << i.run.err;
    EXPECT_EQ(threeFares(i.rows), (std::array<int, 3>{150, 300, 200}));
    // One fare fits each pair once the contained zones are respected, so there is nothing to
    // choose between.
    EXPECT_FALSE(has(i.run.err, "several fares")) << i.run.err;
}

// Where fares disagree for one pair, the lowest is written and each price is
// named with the stops.
TEST(GtfsImportTest, PairsWithSeveralFaresAreNamedWithEveryPrice) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    sampleFeed().writeFolder(tmp.filePath("feed"));
    const RunResult r = run({"gtfs", "import", tmp.filePath("feed"), "R1", "1", tmp.path()});
    ASSERT_EQ(r.code, 0) << r.err;
    // Both prices come from rules into Z4: F290 from Z1 and F330 from anywhere. From Z2 it is F210
    // against the same F330.
    EXPECT_TRUE(has(r.err, "warning: several fares apply from 駅前 [S1]: to 終点 [S6] (290, 330 "
                           "yen); the lowest of each is written"))
        << r.err;
    EXPECT_TRUE(has(r.err, "warning: several fares apply from 本町 [S3]: to 終点 [S6] (210, 330 "
                           "yen);"))
        << r.err;
    EXPECT_EQ(readRoute(tmp.filePath("1.hy3")).back().Fares[1], 290);
}

// A stop whose zone no rule names borrows the zone of another platform of
// its station, and says so.
TEST(GtfsImportTest, APairWithoutARuleTakesTheSiblingPlatformsZone) {
    // No rule names Z2, the zone of B. B2 has the same parent P and lies in Z4, for which there
    // are rules, though no trip stops at it.
    const Feed feed = threeStops("stop_id,stop_name,zone_id,parent_station\n"
                                 "A,駅前,Z1,\n"
                                 "B,本町,Z2,P\n"
                                 "P,本町,,\n"
                                 "B2,本町,Z4,P\n"
                                 "C,終点,Z3,\n",
                                 "fare_id,origin_id,destination_id\n"
                                 "F230,Z1,Z4\nF300,Z1,Z3\nF180,Z4,Z3\n",
                                 "fare_id,price\nF230,230\nF300,300\nF180,180\n");
    const Imported i = importThree(feed);
    ASSERT_EQ(i.run.code, 0) << i.run.err;
    // A to B is taken from Z1 to Z4, 230, and B to C from Z4 to Z3, 180. A to C has a rule of its
    // own, 300.
    EXPECT_EQ(threeFares(i.rows), (std::array<int, 3>{230, 300, 180}));
    EXPECT_TRUE(has(i.run.err, "warning: no fare from 駅前 [A] to 本町 [B] by their zones; taken "
                               "as from another platform of the same station: 本町 [B2] in the "
                               "zone \"Z4\" (230 yen)"))
        << i.run.err;
    EXPECT_FALSE(has(i.run.err, "written as 0")) << i.run.err;
}

// fare_rules.txt may be left out by a feed of one fare, which then applies
// everywhere; without it, several fares or none cannot be placed.
TEST(GtfsImportTest, WithoutFareRulesOnlyASoleFareIsTaken) {
    // One price table without any fare rules. The message is looked for in the error stream
    // whether the import succeeds or not, since a sole fare taken for all pairs is announced there
    // too.
    struct Case {
        QByteArray prices; // empty: no fare_attributes.txt either
        const char* message;
        int fare; // 0: refused
    };
    // A price table that holds only its header has no fares, which is refused like several; the
    // last case has no price table at all and gets a message of its own.
    const Case cases[] = {
        {"fare_id,price\nF1,210\n",
         "fare_rules.txt: no such file in the feed; its one fare, \"F1\" (210 yen), is written "
         "between every two stops",
         210},
        {"fare_id,price\nF1,210\nF2,250\n", "fare_rules.txt: no such file in the feed, and ", 0},
        {"fare_id,price\n", "fare_rules.txt: no such file in the feed, and ", 0},
        {"",
         "the feed has neither fare table (fare_attributes.txt, fare_rules.txt); the fares "
         "cannot be told",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Imported i = importThree(threeStops(ThreeZones, {}, c.prices));
        EXPECT_TRUE(has(i.run.err, c.message)) << i.run.err;
        if (c.fare == 0) {
            EXPECT_EQ(i.run.code, 1);
        } else {
            ASSERT_EQ(i.run.code, 0) << i.run.err;
            // The sole fare holds between every two stops, so all three pairs carry it.
            EXPECT_EQ(threeFares(i.rows), (std::array<int, 3>{c.fare, c.fare, c.fare}));
        }
    }
    // The table above compares only the start that the two refusals share; this checks the rest,
    // with the number of fares, for the case of two.
    EXPECT_TRUE(
        has(importThree(threeStops(ThreeZones, {}, "fare_id,price\nF1,210\nF2,250\n")).run.err,
            "lists 2 fares: with several fares and no rules, the fare between two stops "
            "cannot be told"));
}
