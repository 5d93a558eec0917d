/*
 * A timetable file is parsed into stops with arrival and departure in seconds, and missing times
 * are worked out from the known ones around them. Parsing is all or nothing: a refused file gives
 * a message, with the line where one is at fault, and leaves the caller's timetable untouched.
 * LoadTimetable finds the file by route name in the fare folder, checks its size, parses it and
 * adds the path to any message.
 */
#include "fare/Timetable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fare::Timetable;

namespace {

// True only if the whole content was accepted. Opening with WriteOnly empties an existing file, so
// one path can be reused for several contents.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool Parse(const QByteArray& bytes, Timetable& table, QString& error) {
    return fare::ParseTimetable(bytes, table, error);
}

} // namespace

// A stop with one time uses it for both arrival and departure, but Arrival itself stays empty if
// the file gave none. Blank lines and comments add no stop.
TEST(TimetableTest, ReadsNamesAndTimesWithCommentsQuotesAndWindowsLineEnds) {
    const QByteArray file = "\xEF\xBB\xBF# route 7, trip 1\r\n"
                            "駅前,,7:00:00\r\n"
                            "\r\n"
                            "\"市役所前, 東口\",7:05:30,7:06:00\r\n"
                            "\"\"\"北\"\"団地\",24:59:59,\r\n"
                            "  \" 中央 \" , 25:00:00 ,\r\n"
                            "  本町  ,25:10:00,\r\n";
    Timetable t;
    QString error;
    ASSERT_TRUE(Parse(file, t, error)) << error.toStdString();
    ASSERT_EQ(t.Stops.size(), 5u);
    EXPECT_EQ(t.Stops[0].StopName, QStringLiteral("駅前"));
    EXPECT_FALSE(t.Stops[0].Arrival);
    EXPECT_EQ(t.Stops[0].ArriveAt, 7 * 3600);
    EXPECT_EQ(t.Stops[0].DepartAt, 7 * 3600);
    EXPECT_EQ(t.Stops[1].StopName, QStringLiteral("市役所前, 東口"));
    EXPECT_EQ(t.Stops[1].ArriveAt, 7 * 3600 + 5 * 60 + 30);
    EXPECT_EQ(t.Stops[1].DepartAt, 7 * 3600 + 6 * 60);
    EXPECT_EQ(t.Stops[2].StopName, QStringLiteral("\"北\"団地"));
    // Hours run on past midnight without wrapping: 24:59:59 is 89999 seconds and is printed as
    // 24:59:59 again.
    EXPECT_EQ(t.Stops[2].DepartAt, 24 * 3600 + 59 * 60 + 59);
    EXPECT_EQ(fare::TimetableTimeText(t.Stops[2].DepartAt), QStringLiteral("24:59:59"));
    EXPECT_EQ(fare::TimetableTimeText(t.Stops[0].DepartAt), QStringLiteral("7:00:00"));
    // Spaces at the ends of a name are kept inside quotes only, as the
    // writers quote such a name.
    EXPECT_EQ(t.Stops[3].StopName, QStringLiteral(" 中央 "));
    EXPECT_EQ(t.Stops[3].DepartAt, 25 * 3600);
    EXPECT_EQ(t.Stops[4].StopName, QStringLiteral("本町"));
}

// The span runs from the departure of A to the arrival of D: 180 seconds over three legs, so 60
// each, giving B 8:01:00 and C 8:02:00. Measured to D's departure at 8:03:30 it would be 70 each.
TEST(TimetableTest, StopsWithoutTimesLieInProportionBetweenTheKnownOnes) {
    const QByteArray file = "A,,8:00:00\nB,,\nC,,\nD,8:03:00,8:03:30\n";
    Timetable t;
    QString error;
    ASSERT_TRUE(Parse(file, t, error)) << error.toStdString();
    EXPECT_EQ(t.Stops[1].DepartAt, 8 * 3600 + 60);
    EXPECT_EQ(t.Stops[2].ArriveAt, 8 * 3600 + 120);
    EXPECT_EQ(t.Stops[3].ArriveAt, 8 * 3600 + 180);
}

TEST(TimetableTest, RefusesWhatItCannotRunByWithTheLineAtFault) {
    const struct {
        QByteArray file;
        QString message;
    } cases[] = {
        {"", QStringLiteral("時刻表ファイルに停留所がありません。")},
        {"# only a comment\n", QStringLiteral("時刻表ファイルに停留所がありません。")},
        {"A,7:00:00\n", QStringLiteral("時刻表ファイルの 1 行目: 停留所名、到着時刻、発車時刻の三つの欄が要ります。")},
        {"A,7:00:00,7:00:00,x\n", QStringLiteral("時刻表ファイルの 1 行目: 停留所名、到着時刻、発車時刻の三つの欄が要ります。")},
        {"A,,7:00:00\n\"B,7:01:00,7:01:00\n", QStringLiteral("時刻表ファイルの 2 行目: 引用符の対応が取れていません。")},
        {"\"A\"x,,7:00:00\n", QStringLiteral("時刻表ファイルの 1 行目: 引用符の対応が取れていません。")},
        {"A,,7:60:00\n", QStringLiteral("時刻表ファイルの 1 行目: 時刻「7:60:00」が読めません（H:MM:SS）。")},
        {"A,,7:00\n", QStringLiteral("時刻表ファイルの 1 行目: 時刻「7:00」が読めません（H:MM:SS）。")},
        {"A,,107:00:00\n", QStringLiteral("時刻表ファイルの 1 行目: 時刻「107:00:00」が読めません（H:MM:SS）。")},
        {"A,,-1:00:00\n", QStringLiteral("時刻表ファイルの 1 行目: 時刻「-1:00:00」が読めません（H:MM:SS）。")},
        {"A,,\nB,,7:00:00\n", QStringLiteral("時刻表ファイルの 1 行目: 始発の停留所に時刻がありません。")},
        {"A,,7:00:00\nB,,\n", QStringLiteral("時刻表ファイルの 2 行目: 終点の停留所に時刻がありません。")},
        {"A,7:01:00,7:00:00\nB,7:05:00,\n", QStringLiteral("時刻表ファイルの 1 行目: 到着時刻が発車時刻より後です。")},
        {"A,,7:00:00\n#\nB,6:59:59,\n", QStringLiteral("時刻表ファイルの 3 行目: 時刻が前の停留所より早くなっています。")},
        {"A,,7:00:00\nB,\xFF,\n", QStringLiteral("時刻表ファイルが UTF-8 ではありません。")},
    };
    for (const auto& c : cases) {
        Timetable t;
        // One stop is put in beforehand so that a parser that clears or fills the table before
        // failing would be noticed.
        t.Stops.resize(1);
        QString error;
        EXPECT_FALSE(Parse(c.file, t, error)) << c.file.toStdString();
        EXPECT_EQ(error, c.message) << c.file.toStdString();
        EXPECT_EQ(t.Stops.size(), 1u) << "a refused file leaves the timetable as it was";
    }
}

TEST(TimetableTest, HoldsNoMoreStopsThanARouteHas) {
    QByteArray file;
    // The loop writes 302 stops, one more than allowed. Their times rise by a minute each, so the
    // count is the only thing to refuse.
    for (int k = 0; k <= 301; ++k) {
        file += "S,," + fare::TimetableTimeText(6 * 3600 + k * 60).toLatin1() + "\n";
    }
    Timetable t;
    QString error;
    EXPECT_FALSE(Parse(file, t, error));
    EXPECT_EQ(error, QStringLiteral("時刻表ファイルの停留所が 301 を超えています。"));
    // Cutting from the start of the last line leaves exactly 301 stops, the largest number
    // accepted.
    file.truncate(file.lastIndexOf("S,,"));
    EXPECT_TRUE(Parse(file, t, error)) << error.toStdString();
    EXPECT_EQ(t.Stops.size(), 301u);
}

TEST(TimetableTest, LoadNamesTheFileInTheFareFolder) {
    QTemporaryDir dir;
    Timetable t;
    QString error;
    const QString path = dir.filePath(QStringLiteral("12dia.csv"));
    EXPECT_EQ(fare::TimetablePath(dir.path(), QStringLiteral("12")), path);
    // A trailing slash on the folder does not double the separator.
    EXPECT_EQ(fare::TimetablePath(dir.path() + QLatin1Char('/'), QStringLiteral("12")), path);

    EXPECT_FALSE(fare::LoadTimetable(dir.path(), QStringLiteral("12"), t, error));
    EXPECT_EQ(error, QStringLiteral("時刻表ファイルがありません。\r\n") + QDir::toNativeSeparators(path));

    // The content is one long comment, which the parser would refuse for having no stops; the size
    // message shows that the limit is checked before parsing.
    ASSERT_TRUE(Write(path, QByteArray(fare::TimetableMaxBytes + 1, '#')));
    EXPECT_FALSE(fare::LoadTimetable(dir.path(), QStringLiteral("12"), t, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("時刻表ファイルが大きすぎます"))) << error.toStdString();

    ASSERT_TRUE(Write(path, "A,,7:00:00\nB,7:10:00,x\n"));
    EXPECT_FALSE(fare::LoadTimetable(dir.path(), QStringLiteral("12"), t, error));
    // The parser's message comes first, and the path follows on a line of its own.
    EXPECT_EQ(error, QStringLiteral("時刻表ファイルの 2 行目: 時刻「x」が読めません（H:MM:SS）。\r\n") +
                         QDir::toNativeSeparators(path));

    ASSERT_TRUE(Write(path, "A,,7:00:00\nB,7:10:00,\n"));
    ASSERT_TRUE(fare::LoadTimetable(dir.path(), QStringLiteral("12"), t, error)) << error.toStdString();
    EXPECT_EQ(t.Stops.size(), 2u);
}
