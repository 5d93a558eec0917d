/*
 * Runs DataIo::LoadRouteFile on real files in a temporary folder. A test builds rows whose values
 * follow from their row number, serializes them with RouteFile, writes the bytes as a route file
 * and loads it into the fixture's FareData. It then checks the table, the row count and the
 * cursor, or the error text. The refusal tests that guard an earlier route load 40 rows first and
 * afterwards check that these still stand, since a load must take effect whole or not at all.
 */
#include "fare/DataIo.h"
#include "fare/RouteFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Expected when the section is not below the row count: section 5 of 5 rows, and also section 1
// against a count of 1 or -5.
const QString SectionMessage = QStringLiteral("指定した区間はデータの数よりも多いです...\r\n"
                                              "  解決法：正しい区間を入力して下さい.");

// Each value follows from r, so a loaded row can be checked by building it again. Row 3 has ticket
// 3 and fares 3001, 3002 and so on; Fares[0] keeps its default. High rows wrap in int16_t (row 40,
// column 1: 40001 becomes -25535), which does no harm, as both sides of a comparison wrap alike.
FareRow makeRow(int r) {
    FareRow row;
    row.StopName = QStringLiteral("停留所%1").arg(r);
    row.TicketNumber = int16_t(r);
    for (int k = 1; k <= FareColumnCount; ++k) {
        row.Fares[size_t(k)] = int16_t(r * 1000 + k);
    }
    return row;
}

// rows[0] holds row 1, while the loaded table is indexed from 1, so rows[r - 1] is compared with
// FareTable[r].
std::vector<FareRow> makeRows(int n) {
    std::vector<FareRow> rows;
    for (int r = 1; r <= n; ++r) {
        rows.push_back(makeRow(r));
    }
    return rows;
}

// EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so need a
// void function.
QByteArray routeBytes(const std::vector<FareRow>& rows) {
    QByteArray bytes;
    EXPECT_TRUE(RouteFile::Serialize(rows, bytes));
    return bytes;
}

class LoadRouteFileTest : public ::testing::Test {
protected:
    // Opening with WriteOnly truncates, so a route can be written again in the same test. The file
    // is flushed and closed when f goes out of scope, before a load can read it. A failed ASSERT
    // leaves only this function, not the test that called it.
    void write(const QString& route, const QByteArray& bytes) {
        QFile f(dir.filePath(route + QStringLiteral(".hy3")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Clears the error first, so that any text found afterwards comes from this load.
    bool load(const QString& route, int section) {
        error.clear();
        return DataIo::LoadRouteFile(*data, dir.path(), route, int16_t(section), error);
    }
    // A route of 40 rows, set at section 7, that a failed load must leave alone.
    void loadPrevious() {
        write(QStringLiteral("40"), routeBytes(makeRows(40)));
        ASSERT_TRUE(load(QStringLiteral("40"), 7));
    }
    // The cursor is the section less one, so section 7 gives 6. Row 40 stands for the table: it is
    // the last row, and lies beyond the end of the shorter routes that are refused.
    void expectPreviousKept() {
        EXPECT_EQ(data->RowCount, 40);
        EXPECT_EQ(data->RowCursor, 6);
        EXPECT_EQ(data->FareTable[40], makeRow(40));
    }
    // Removed with its files when the fixture goes. GoogleTest makes a new fixture for each test,
    // so tests may reuse route numbers.
    QTemporaryDir dir;
    std::unique_ptr<FareData> data = std::make_unique<FareData>();
    QString error;
};

} // namespace

TEST_F(LoadRouteFileTest, LoadsEveryFieldAndPlacesTheCursorOnTheSection) {
    write(QStringLiteral("5"), routeBytes(makeRows(5)));
    ASSERT_TRUE(load(QStringLiteral("5"), 4));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(data->RowCount, 5);
    EXPECT_EQ(data->RowCursor, 3);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(data->FareTable[size_t(r)], makeRow(r));
    }
}

// The section must be below the row count: with 5 rows, 4 loads in the test above and 5 is refused
// here.
TEST_F(LoadRouteFileTest, StartingRowMayNotBeTheLastRow) {
    loadPrevious();
    write(QStringLiteral("5"), routeBytes(makeRows(5)));
    EXPECT_FALSE(load(QStringLiteral("5"), 5));
    EXPECT_EQ(error, SectionMessage);
    expectPreviousKept();
}

// 301 rows is the upper limit; the "tooMany" case below shows 302 being refused.
TEST_F(LoadRouteFileTest, FullTableAtTheLargestSection) {
    write(QStringLiteral("301"), routeBytes(makeRows(301)));
    ASSERT_TRUE(load(QStringLiteral("301"), 300));
    EXPECT_EQ(data->RowCount, 301);
    EXPECT_EQ(data->RowCursor, 299);
    EXPECT_EQ(data->FareTable[301], makeRow(301));
}

// Rows 11 to 40 must be back at their defaults, or stops of the earlier route would linger behind
// the new one.
TEST_F(LoadRouteFileTest, ShorterRouteClearsTheRowsOfTheLongerOne) {
    loadPrevious();
    write(QStringLiteral("10"), routeBytes(makeRows(10)));
    ASSERT_TRUE(load(QStringLiteral("10"), 1));
    EXPECT_EQ(data->RowCount, 10);
    for (int r = 11; r <= 40; ++r) {
        EXPECT_EQ(data->FareTable[size_t(r)], FareRow{}) << "row " << r;
    }
}

// The three characters of the second name take six bytes in Shift-JIS, so a length counted in
// characters would misplace everything after it. The empty name covers a length of zero.
TEST_F(LoadRouteFileTest, StopNamesAreShiftJisOfTheirByteCount) {
    std::vector<FareRow> rows = makeRows(3);
    rows[0].StopName.clear();
    rows[1].StopName = QStringLiteral("北団地");
    write(QStringLiteral("3"), routeBytes(rows));
    ASSERT_TRUE(load(QStringLiteral("3"), 1));
    EXPECT_EQ(data->FareTable[1].StopName, QString());
    EXPECT_EQ(data->FareTable[2].StopName, QStringLiteral("北団地"));
}

TEST_F(LoadRouteFileTest, FolderWithOrWithoutSeparatorNamesTheSameFile) {
    EXPECT_EQ(DataIo::RouteFilePath(QStringLiteral("/data"), QStringLiteral("7")),
              QStringLiteral("/data/7.hy3"));
    EXPECT_EQ(DataIo::RouteFilePath(QStringLiteral("/data/"), QStringLiteral("7")),
              QStringLiteral("/data/7.hy3"));
    EXPECT_EQ(DataIo::RouteFilePath(QString(), QStringLiteral("7")), QStringLiteral("7.hy3"));
    write(QStringLiteral("7"), routeBytes(makeRows(3)));
    EXPECT_TRUE(
        DataIo::LoadRouteFile(*data, dir.path() + QLatin1Char('/'), QStringLiteral("7"), 1, error));
}

namespace {

struct BadFile {
    // Becomes the end of the test's name, so it must be unique in the list and hold only letters,
    // digits or underscores.
    const char* name;
    QByteArray bytes;
    QString message;
};

// A count with no rows behind it. The message then shows which check comes first: 32767 is refused
// as out of range, not as a truncated file.
QByteArray countOnly(int16_t n) {
    platform::BinaryWriter w;
    w.writeI16(n);
    return w.data();
}

// The three bytes come off the last record, so rows 1 to 7 are complete and the message names row
// 8 of 8.
QByteArray truncatedRoute() {
    QByteArray b = routeBytes(makeRows(8));
    b.chop(3);
    return b;
}

// Four rows are announced, and the first name claims 65535 bytes. Cutting the data to seven bytes
// leaves far fewer than that, so reading must stop at row 1 of 4.
QByteArray nameRunsPastTheEnd() {
    platform::BinaryWriter w;
    w.writeI16(4);
    w.writeU16(0xFFFF);
    w.writeTextBytes("abc");
    return w.data().left(2 + 2 + 3);
}

const QString TruncatedMessage = QStringLiteral("運賃データファイルが途中で終わっています。\r\n"
                                                "8 件のデータのうち 8 件目が欠けています。");

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BadFile.
void PrintTo(const BadFile& b, std::ostream* os) {
    *os << b.name;
}

class BadRouteFile : public LoadRouteFileTest, public ::testing::WithParamInterface<BadFile> {};

} // namespace

TEST_P(BadRouteFile, IsRefusedWithItsMessageAndThePreviousRouteStays) {
    loadPrevious();
    write(QStringLiteral("9"), GetParam().bytes);
    EXPECT_FALSE(load(QStringLiteral("9"), 1));
    EXPECT_EQ(error, GetParam().message);
    expectPreviousKept();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRouteFile,
    ::testing::Values(
        BadFile{"empty", QByteArray(),
                QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...")},
        BadFile{"halfACount", QByteArray(1, '\x05'),
                QStringLiteral("運賃データファイルが途中で終わっています。\r\n"
                               "データの数が欠けています。")},
        BadFile{"zero", countOnly(0),
                QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...")},
        BadFile{"negative", countOnly(-5), SectionMessage},
        BadFile{"one", countOnly(1), SectionMessage},
        BadFile{"tooMany", routeBytes(makeRows(302)),
                QStringLiteral("インデックスが有効範囲にありません。")},
        BadFile{"huge", countOnly(32767), QStringLiteral("インデックスが有効範囲にありません。")},
        BadFile{"truncated", truncatedRoute(), TruncatedMessage},
        BadFile{"nameTooLong", nameRunsPastTheEnd(),
                QStringLiteral("運賃データファイルが途中で終わっています。\r\n"
                               "4 件のデータのうち 1 件目が欠けています。")}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LoadRouteFileTest, MissingFileGivesTheRouteMessage) {
    loadPrevious();
    EXPECT_FALSE(load(QStringLiteral("123"), 1));
    EXPECT_EQ(error, QStringLiteral("指定した系統のデータがありません..."));
    expectPreviousKept();
}

// Calls the loader directly, because load() always passes the folder that exists; hence the error
// is cleared by hand.
TEST_F(LoadRouteFileTest, AMissingFolderIsNotAMissingRoute) {
    loadPrevious();
    error.clear();
    EXPECT_FALSE(DataIo::LoadRouteFile(*data, dir.filePath(QStringLiteral("nowhere")),
                                       QStringLiteral("1"), 1, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("運賃データのフォルダーが見つかりません。")))
        << error.toStdString();
    expectPreviousKept();
}

TEST_F(LoadRouteFileTest, APipeInPlaceOfTheFileIsRefusedWithoutWaiting) {
    loadPrevious();
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("6.hy3")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Were the pipe opened for reading, this would wait for a writer for ever.
    EXPECT_FALSE(load(QStringLiteral("6"), 1));
    EXPECT_TRUE(error.contains(QStringLiteral("通常のファイルではありません")))
        << error.toStdString();
    expectPreviousKept();
}

TEST_F(LoadRouteFileTest, AFolderInPlaceOfTheFileGivesItsDescription) {
    loadPrevious();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("8.hy3")));
    EXPECT_FALSE(load(QStringLiteral("8"), 1));
    EXPECT_TRUE(error.contains(QStringLiteral("8.hy3")));
    expectPreviousKept();
}

TEST_F(LoadRouteFileTest, RandomBytesNeverCrashOrLoseTheRoute) {
    loadPrevious();
    // A fixed seed gives the same 200 inputs on each run, so a failure can be repeated.
    QRandomGenerator rng(20261220);
    for (int i = 0; i < 200; ++i) {
        QByteArray junk(qsizetype(rng.bounded(1, 4000)), Qt::Uninitialized);
        for (char& c : junk) {
            c = char(rng.bounded(256));
        }
        if (i % 2 == 0) {
            // A plausible row count, so that the records themselves get parsed.
            junk[0] = char(rng.bounded(2, 20));
            junk[1] = 0;
        }
        write(QStringLiteral("9"), junk);
        const bool ok = load(QStringLiteral("9"), 1);
        if (ok) {
            // Random data can form a valid short route; put the previous one back.
            EXPECT_TRUE(error.isEmpty());
            loadPrevious();
            continue;
        }
        EXPECT_FALSE(error.isEmpty());
        expectPreviousKept();
    }
}
