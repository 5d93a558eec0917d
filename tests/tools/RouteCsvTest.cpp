/*
 * Checks the routecsv tool at two levels: whole commands through run(), which calls routecsv::Run
 * in this process and captures its text, and the conversion functions called directly on bytes in
 * memory. Route files for the reader are laid out by hand with le16 and record, so the reader is
 * not judged only by what the tool's own builder writes. Commands that succeed, warnings included,
 * give 0, failed input or output gives 1, and wrong arguments give 2. Tests that write files each
 * use a temporary directory of their own, so they share no state and can run in any order.
 */
#include "RouteCsv.h"

#include "fare/RouteFile.h"
#include "support/SoundFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace {

// ASSERT_TRUE leaves only this helper, which must return void for it to compile. After a failed
// write the test is marked failed but its body goes on.
void writeAll(const QString& path, const QByteArray& data) {
    ASSERT_TRUE(testing_support::WriteFile(path, data));
}

struct RunResult {
    int code = 0;
    std::string out;
    std::string err;
};

// A fresh pair of streams per call keeps the text of one command out of the next, so a test can
// compare r.err with the empty string.
RunResult run(const QStringList& args) {
    std::ostringstream out;
    std::ostringstream err;
    RunResult r;
    r.code = routecsv::Run(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Low byte first. The cast wraps negative numbers modulo 65536, so -1 becomes FF FF, and 302
// (0x012E) becomes 2E 01.
QByteArray le16(int v) {
    const auto u = uint16_t(v);
    QByteArray b;
    b.append(char(u & 0xFF));
    b.append(char(u >> 8));
    return b;
}

// One row record with the given name bytes and all columns 0.
QByteArray record(const QByteArray& name, int ticket) {
    // The length counts encoded bytes, not characters, and the ticket number follows the name
    // without padding. For "ab" and ticket 1 the record starts 02 00 61 62 01 00, then two bytes
    // per column.
    QByteArray r = le16(int(name.size())) + name + le16(ticket);
    r += QByteArray(2 * FareColumnCount, '\0');
    return r;
}

// BOM, CRLF, a blank line, quoting, characters that need the Microsoft
// table, a marker cell and the ends of the value range.
const QByteArray FixtureCsv = "\xEF\xBB\xBF"
                              "駅前,1\r\n"
                              "\r\n"
                              "\"市民会館,図書館前\",2,170,-1\r\n"
                              "\"\"\"本町\"\" ～Ⅷ\",3,210,170,,0\r\n"
                              "終点,4,-32768,32767";

} // namespace

TEST(RouteCsvTest, CsvRouteFileCsvRoundTrip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csvPath = dir.filePath("in.csv");
    const QString hy3Path = dir.filePath("3.hy3");
    writeAll(csvPath, FixtureCsv);

    // The steps feed each other: build makes the route file, the reader checks its content, dump
    // turns it back into CSV, and that CSV is built once more.
    RunResult built = run({"build", csvPath, hy3Path});
    ASSERT_EQ(built.code, 0) << built.err;
    const QByteArray bytes = testing_support::ReadFile(hy3Path);

    std::vector<FareRow> rows;
    QString error;
    ASSERT_TRUE(routecsv::ReadRouteFile(bytes, rows, error)) << error.toStdString();
    // The fixture has five lines, but the blank one makes no row.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].StopName, QStringLiteral("市民会館,図書館前"));
    // Fares is indexed by column number from 1, so the third CSV field, 170, is in Fares[1].
    EXPECT_EQ(rows[1].Fares[1], 170);
    EXPECT_EQ(rows[1].Fares[2], -1);
    EXPECT_EQ(rows[2].StopName, QStringLiteral("\"本町\" ～Ⅷ"));
    EXPECT_EQ(rows[2].TicketNumber, 3);
    EXPECT_EQ(rows[3].Fares[1], -32768);
    EXPECT_EQ(rows[3].Fares[2], 32767);
    // The third name as code page 932 bytes, right after row 3's length.
    EXPECT_TRUE(bytes.contains(QByteArray("\x0B\x00\"\x96\x7B\x92\xAC\" \x81\x60\x87\x5B", 13)));

    // Dump writes one normal form: no BOM, plain line feeds, and the same number of columns in
    // each row. The last column that is not 0 in any row here is column 2, so the first row gains
    // ",0,0" and the third loses its empty cell and its final 0, both read as 0.
    const std::string expected = "駅前,1,0,0\n"
                                 "\"市民会館,図書館前\",2,170,-1\n"
                                 "\"\"\"本町\"\" ～Ⅷ\",3,210,170\n"
                                 "終点,4,-32768,32767\n";
    RunResult dumped = run({"dump", hy3Path});
    ASSERT_EQ(dumped.code, 0) << dumped.err;
    EXPECT_EQ(dumped.out, expected);
    // The one fare of five digits is the panel's only fault.
    const std::string warning = hy3Path.toStdString() + ": warning: ";
    // The whole text is compared, which also shows that the negative values -1 and -32768 bring no
    // warning.
    EXPECT_EQ(dumped.err, warning + "stop 4 \"終点\": ticket 2 32767 yen\n" + warning +
                              "this fare is of more than three digits; the panel shows the last "
                              "three unless it runs with kobrela --fares 4\n" +
                              warning +
                              "one fare is of five digits, which the panel cannot show whole "
                              "even with kobrela --fares 4\n");

    // Given a second path, dump writes the same CSV to that file as it otherwise prints.
    const QString outCsv = dir.filePath("out.csv");
    ASSERT_EQ(run({"dump", hy3Path, outCsv}).code, 0);
    EXPECT_EQ(testing_support::ReadFile(outCsv).toStdString(), expected);

    // The dumped form builds the same bytes again.
    QByteArray again;
    routecsv::Problem problem;
    ASSERT_TRUE(routecsv::BuildRouteFile(testing_support::ReadFile(outCsv), again, problem));
    EXPECT_EQ(again, bytes);
}

TEST(RouteCsvTest, DumpKeepsColumnsUpToTheLastNonZero) {
    std::vector<FareRow> rows(2);
    rows[0].StopName = "a";
    rows[1].StopName = "b";
    // One value in the last column widens both rows: name, ticket number and 150 columns are 152
    // fields, hence 151 commas even in the row of zeros.
    rows[1].Fares[150] = 5;
    const QByteArray csv = routecsv::ToCsv(rows);
    const QList<QByteArray> lines = csv.split('\n');
    // Two rows give three pieces, since the text ends in a line feed and split leaves an empty
    // last piece.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].count(','), 151);
    EXPECT_TRUE(lines[1].endsWith(",0,5"));
}

// The line is counted from 1 in the text as it stands, blank lines included, and is 0 when the
// fault belongs to no single line. The message is only a part of the expected text, so the words
// around it may change.
struct BadCsv {
    const char* what;
    QByteArray text;
    int line;
    const char* message;
};

TEST(RouteCsvTest, BadCsvNamesTheLine) {
    QByteArray tooManyRows = "\n";
    for (int r = 1; r <= 302; ++r) {
        tooManyRows += "s," + QByteArray::number(r) + "\n";
    }
    // Two fields and 151 columns make 153, one over the limit.
    const QByteArray tooManyFields = "s,1" + QByteArray(",0").repeated(151);
    // The character takes two bytes in code page 932, so 32768 of them need 65536, one more than a
    // 16-bit length can hold.
    const QByteArray longName = QString(32768, QChar(0x3042)).toUtf8() + ",1";

    const BadCsv cases[] = {
        {"decimal", "a,1\nb,2,1.5\n", 2, "\"1.5\" is not an integer"},
        {"word", "a,x\n", 1, "ticket number: \"x\" is not an integer"},
        {"fullwidth digit", "a,1\r\n\r\nb,２\r\n", 3, "not an integer"},
        {"sign only", "a,1,-\n", 1, "column 1 (field 3)"},
        {"too large", "a,1\nb,2,0,32768\n", 2, "column 2 (field 4): 32768 is outside"},
        {"too small", "a,-32769\n", 1, "-32769 is outside"},
        {"no ticket", "a,1\nb\n", 2, "no ticket number"},
        {"too many fields", tooManyFields, 1, "more than 152 fields"},
        {"too many rows", tooManyRows, 303, "more than 301 rows"},
        {"unclosed quote", "\"a,1\n", 1, "not closed"},
        {"text after quote", "\"a\"b,1\n", 1, "text follows the closing quote"},
        {"stray quote", "a\"b,1\n", 1, "a quote inside an unquoted field"},
        {"outside cp932", "a,1\nb😀,2\n", 2, "U+1F600"},
        {"control character", "a\tb,1\n", 1, "U+0009"},
        {"invalid utf-8", "a,1\n\xFF\xFE,2\n", 2, "not valid UTF-8"},
        {"name too long", longName, 1, "needs 65536 bytes"},
        {"no rows", "\xEF\xBB\xBF\r\n  \n", 0, "no rows"},
        {"line too long", "a,1\n" + QByteArray(routecsv::MaxCsvLineBytes + 1, ' ') + "\n", 2,
         "longer than 262144 bytes"},
    };
    for (const BadCsv& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FareRow> rows;
        routecsv::Problem problem;
        EXPECT_FALSE(routecsv::ParseCsv(c.text, rows, problem));
        EXPECT_EQ(problem.line, c.line);
        EXPECT_TRUE(problem.message.contains(QString::fromUtf8(c.message)))
            << problem.message.toStdString();
    }
}

// A failed build must neither create a missing output nor touch one that exists, so both are tried
// with the same bad input.
TEST(RouteCsvTest, FailedBuildLeavesTheOutputAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csvPath = dir.filePath("bad.csv");
    writeAll(csvPath, "a,1\nb,2\nc,3,abc\n");

    const QString fresh = dir.filePath("new.hy3");
    RunResult r = run({"build", csvPath, fresh});
    EXPECT_EQ(r.code, 1);
    // Columns are numbered after the name and the ticket number, so column 1 is the third field of
    // the line.
    EXPECT_NE(r.err.find("bad.csv:3: column 1 (field 3)"), std::string::npos) << r.err;
    EXPECT_FALSE(QFile::exists(fresh));

    const QString existing = dir.filePath("old.hy3");
    writeAll(existing, "old bytes");
    EXPECT_EQ(run({"build", csvPath, existing}).code, 1);
    EXPECT_EQ(testing_support::ReadFile(existing), "old bytes");
    // The two files are bad.csv and old.hy3, both written by the test itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left";
}

TEST(RouteCsvTest, BuildWritesNoPipeInTheOutputsPlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csvPath = dir.filePath("good.csv");
    writeAll(csvPath, "a,1\nb,2\n");
    const QString pipe = dir.filePath("pipe");
    // Nothing reads from this pipe, so a tool that simply opened it for writing would block and
    // hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = dir.filePath("out.hy3");
    ASSERT_TRUE(QFile::link(pipe, link));
    // The link has an ordinary name but leads to the pipe, so the refusal has to look at the
    // target and not at the link.
    for (const QString& out : {pipe, link}) {
        const RunResult r = run({"build", csvPath, out});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("not an ordinary file"), std::string::npos) << r.err;
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    // Had the output been put in place by a rename, a regular file would now stand here instead of
    // the pipe.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(RouteCsvTest, BuildReadsNoMoreThanItsBound) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sparse, so that the file costs no disk space.
    const QString big = dir.filePath("big.csv");
    {
        // The inner scope closes the file before the tool reads it.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused.
        ASSERT_TRUE(f.resize(routecsv::MaxCsvBytes + 1));
    }
    QStringList inputs = {big};
    if (QFile::exists("/dev/zero")) {
        // The device has no end and reports no useful size, so a check of the file size beforehand
        // would not stop it. The bound has to hold while reading.
        inputs.append("/dev/zero");
    }
    for (const QString& in : inputs) {
        SCOPED_TRACE(in.toStdString());
        const QString out = dir.filePath("out.hy3");
        RunResult r = run({"build", in, out});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(": more than 67108864 bytes"), std::string::npos) << r.err;
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(RouteCsvTest, DumpWarnsWhereBuildingAgainChangesTheBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 纊 under its NEC-selected code and Ⅰ under its IBM code: the encoder
    // writes the other code of each.
    const QByteArray name("A\xED\x40\xFA\x4A", 5);
    const QString hy3 = dir.filePath("1.hy3");
    // The second row's name survives a rebuild unchanged; it is there to show that the warning
    // names only the rows affected.
    writeAll(hy3, le16(2) + record(name, 1) + record("B", 2));

    const QString csv = dir.filePath("1.csv");
    RunResult dumped = run({"dump", hy3, csv});
    ASSERT_EQ(dumped.code, 0) << dumped.err;
    EXPECT_NE(dumped.err.find("warning: row 1: building the CSV again changes the stop name's "
                              "bytes: ED40 (纊) becomes FA5C, FA4A (Ⅰ) becomes 8754"),
              std::string::npos)
        << dumped.err;
    EXPECT_EQ(dumped.err.find("row 2"), std::string::npos) << dumped.err;

    const QString rebuilt = dir.filePath("2.hy3");
    ASSERT_EQ(run({"build", csv, rebuilt}).code, 0);
    // The rebuilt name holds exactly the codes the warning foretold: ED40 has become FA5C and FA4A
    // has become 8754, while the "A" before them stays.
    EXPECT_TRUE(testing_support::ReadFile(rebuilt).contains(QByteArray("A\xFA\x5C\x87\x54", 5)));
}

struct BadRouteFile {
    const char* what;
    QByteArray data;
    const char* message;
};

TEST(RouteCsvTest, BadRouteFilesAreRefused) {
    // A complete record, so that each case below fails only for the count, length or cut it adds.
    const QByteArray row = record("ab", 1);
    const BadRouteFile cases[] = {
        {"empty", {}, "too short"},
        {"one byte", QByteArray(1, '\x01'), "too short"},
        {"no rows", le16(0) + row, "row count is 0"},
        {"302 rows", le16(302) + row, "row count is 302"},
        {"negative", le16(-1) + row, "row count is -1"},
        {"most negative", le16(-32768), "row count is -32768"},
        {"row missing", le16(1), "row 1 of 1: the file ends before the row"},
        {"second row missing", le16(2) + row, "row 2 of 2: the file ends before the row"},
        {"name past the end", le16(1) + le16(10) + "abc", "name length 10 runs past the end"},
        {"name length cut", le16(1) + QByteArray(1, '\x05'), "ends before the row"},
        {"columns cut", le16(1) + row.chopped(1), "ends inside the ticket number"},
        {"line break in name", le16(1) + record("a\nb", 1), "line break"},
    };
    for (const BadRouteFile& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FareRow> rows;
        QString error;
        EXPECT_FALSE(routecsv::ReadRouteFile(c.data, rows, error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
        // Rows read before the fault must not be handed out: in the case "second row missing" the
        // first row is whole, yet the result has to be empty.
        EXPECT_TRUE(rows.empty());
    }
}

TEST(RouteCsvTest, DumpWarnsAboutWhatTheLoaderIgnores) {
    std::vector<FareRow> rows;
    QString error;
    QStringList warnings;
    // FF starts no character in code page 932, and "xyz" lies beyond the single row the count
    // announces. Both are worth a warning, but the row is still read.
    const QByteArray data = le16(1) + record("\xFF\x41", 7) + "xyz";
    ASSERT_TRUE(routecsv::ReadRouteFile(data, rows, error, &warnings));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].TicketNumber, 7);
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].contains("not code page 932"));
    EXPECT_TRUE(warnings[1].contains("3 bytes after the last row"));
}

TEST(RouteCsvTest, RandomBytesNeverCrash) {
    // The fixed seed gives the same inputs on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 gen(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 1400);
    for (int i = 0; i < 400; ++i) {
        QByteArray data(length(gen), '\0');
        for (char& b : data) {
            b = char(byte(gen));
        }
        // Half of them start with a believable row count so that the rows are read.
        if (i % 2 == 0 && data.size() >= 2) {
            // For even i this gives counts of 1, 3 and 2 in turn. A random 16-bit count would
            // mostly be out of range and end the read at once.
            data[0] = char(1 + i % 3);
            data[1] = 0;
        }
        std::vector<FareRow> rows;
        QString error;
        QStringList warnings;
        // Either outcome is fine as long as it is consistent: success brings a valid number of
        // rows, failure brings a message and no rows.
        if (routecsv::ReadRouteFile(data, rows, error, &warnings)) {
            EXPECT_GE(rows.size(), 1u);
            EXPECT_LE(rows.size(), size_t(FareTableRows));
            EXPECT_FALSE(routecsv::ToCsv(rows).isEmpty());
        } else {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(rows.empty());
        }
    }
}

TEST(RouteCsvTest, BadArgumentsPrintUsage) {
    // Build takes exactly two paths and dump one or two, so these lists are too short, too long or
    // start with an unknown command.
    const QStringList cases[] = {
        {},
        {"build"},
        {"build", "a.csv"},
        {"build", "a", "b", "c"},
        {"dump"},
        {"dump", "a", "b", "c"},
        {"convert", "a", "b"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        RunResult r = run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage: routecsv"), std::string::npos);
    }
}

TEST(RouteCsvTest, MissingInputIsAnError) {
    RunResult r = run({"dump", "/nonexistent/9.hy3"});
    // The arguments are well formed, so this is a failure of the work, 1, and not a usage error,
    // 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("/nonexistent/9.hy3: cannot open"), std::string::npos);
}

// tickets is the highest ticket number, which may be lower than the row count: route 25 has 30
// rows but 24 numbers, as six rows repeat the number before them.
struct Sample {
    const char* route;
    size_t rows;
    int tickets;
};

TEST(RouteCsvTest, CommittedSamplesMatchTheirSources) {
    const QString samples = QStringLiteral(KOBRELA_SOURCE_DIR "/samples/");
    for (const Sample& s : {Sample{"1", 12, 12}, Sample{"25", 30, 24}, Sample{"30", 32, 32}}) {
        SCOPED_TRACE(s.route);
        const QByteArray csv = testing_support::ReadFile(samples + s.route + ".csv");
        const QByteArray committed = testing_support::ReadFile(samples + s.route + ".hy3");
        ASSERT_FALSE(committed.isEmpty());

        QByteArray built;
        routecsv::Problem problem;
        ASSERT_TRUE(routecsv::BuildRouteFile(csv, built, problem)) << problem.message.toStdString();
        EXPECT_EQ(built, committed);

        std::vector<FareRow> rows;
        QString error;
        ASSERT_TRUE(routecsv::ReadRouteFile(committed, rows, error)) << error.toStdString();
        // Together with the build above this ties both committed files to each other in both
        // directions, so a change to either one needs the other renewed.
        EXPECT_EQ(routecsv::ToCsv(rows), csv) << "the CSV is in the form dump writes";
        ASSERT_EQ(rows.size(), s.rows);

        bool scrolls = false;
        // Starting from 0 makes the first row carry ticket 1, since 0 itself is ruled out by the
        // lower bound.
        int16_t previous = 0;
        for (const FareRow& row : rows) {
            SCOPED_TRACE(row.StopName.toStdString());
            scrolls = scrolls || row.StopName.size() > 8;
            // Ticket numbers run 1, 2, ... along the route; neighbours may share one.
            EXPECT_GE(row.TicketNumber, 1);
            EXPECT_LE(row.TicketNumber, s.tickets);
            EXPECT_TRUE(row.TicketNumber == previous || row.TicketNumber == previous + 1);
            previous = row.TicketNumber;
            // Fares only under tickets issued earlier; boarding earlier never costs less.
            for (int t = 1; t <= FareColumnCount; ++t) {
                const int16_t fare = row.Fares[size_t(t)];
                if (t < row.TicketNumber) {
                    EXPECT_GE(fare, 170);
                    EXPECT_EQ(fare % 10, 0);
                    // At the last ticket before the row's own, the next column is 0, so the
                    // comparison still holds. For ticket number 3, column 1 must be at least
                    // column 2, and column 2 at least the 0 in column 3.
                    EXPECT_GE(fare, row.Fares[size_t(t + 1)]);
                } else {
                    EXPECT_EQ(fare, 0) << "column " << t;
                }
            }
        }
        EXPECT_TRUE(scrolls);
        // The numbers rise by at most one per row, so ending on the highest means none was left
        // out.
        EXPECT_EQ(previous, s.tickets);
    }
}

TEST(RouteCsvTest, BuildAndDumpWarnOfWhatThePanelCannotShow) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString samples = QStringLiteral(KOBRELA_SOURCE_DIR "/samples/");
    const QString hy3 = tmp.filePath("30.hy3");
    const RunResult built = run({"build", samples + "30.csv", hy3});
    const RunResult dumped = run({"dump", hy3, tmp.filePath("30.csv")});
    // Both commands must give the same warnings, whether the fares come from the CSV or from the
    // route file.
    for (const RunResult* r : {&built, &dumped}) {
        // Warnings only: the files are written.
        EXPECT_EQ(r->code, 0) << r->err;
        EXPECT_NE(r->err.find(": warning: stop 18 \"大沢\": ticket 1 1010 yen\n"),
                  std::string::npos)
            << r->err;
        EXPECT_NE(
            r->err.find(": warning: stop 32 \"温泉郷\": ticket 1 1930 yen, ticket 2 1890 yen,"),
            std::string::npos)
            << r->err;
        // The stop just before the first four-digit fare must not be listed.
        EXPECT_EQ(r->err.find("stop 17 "), std::string::npos) << "its fares have three digits";
        EXPECT_NE(r->err.find("unless it runs with kobrela --fares 4"), std::string::npos);
        EXPECT_NE(
            r->err.find("the route uses ticket numbers up to 32; the panel's 24 frames show "
                        "those above 24 only with kobrela --tickets pages or --tickets latest"),
            std::string::npos)
            << r->err;
    }
    EXPECT_EQ(testing_support::ReadFile(hy3), testing_support::ReadFile(samples + "30.hy3"));
    EXPECT_EQ(testing_support::ReadFile(tmp.filePath("30.csv")),
              testing_support::ReadFile(samples + "30.csv"));

    // A route the panel shows whole is built without a word.
    const RunResult quiet = run({"build", samples + "25.csv", tmp.filePath("25.hy3")});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.err, "");

    // One of a single stop is built, with a word of what the simulator makes of it.
    writeAll(tmp.filePath("one.csv"), "駅前,1,0\n");
    const RunResult one = run({"build", tmp.filePath("one.csv"), tmp.filePath("one.hy3")});
    EXPECT_EQ(one.code, 0) << one.err;
    EXPECT_NE(one.err.find(": warning: the route has one stop only; the simulator refuses it at "
                           "section 1"),
              std::string::npos)
        << one.err;
}
