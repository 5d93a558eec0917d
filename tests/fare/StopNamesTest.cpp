/*
 * Stop names in other languages are read from lines of written form, language and name, and looked
 * up by the first and second of these. Bad lines are reported and skipped, so one mistake does not
 * cost the rest of the file. The first name given for a stop and language stays, both within a
 * file and across files loaded in order. The language list and the prefix for the next stop use
 * the same tags.
 */
#include "fare/StopNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(StopNamesTest, LinesGiveNamesAndBadOnesAreNamedAndSkipped) {
    const QByteArray file = "\xEF\xBB\xBF# written form,language,name\n"
                            "駅前,en,Station\n"
                            "駅前,ZH-hans,站前\n"
                            "\"市民会館,図書館前\",ko,\" 시민회관 \"\n"
                            "駅前,en,Second\n"
                            "本町,en\n"
                            "本町,ja-Hrkt,ほんまち\n"
                            "本町,e n,Honmachi\n"
                            ",en,Nothing\n"
                            "本町,ko,\n"
                            "本町,en,\"open\n"
                            "本町,en,a,b\n"
                            "\xFF\xFE,en,x\n"
                            "本町,en,Hon\x01machi\n"
                            "本町,zh-tw,本町\r\n";
    fare::StopNameTable table;
    QStringList problems;
    table.addFile(file, "names.csv", &problems);
    EXPECT_EQ(table.nameIn("駅前", "en"), "Station");
    // Tags match whatever their case in the file, here ZH-hans.
    EXPECT_EQ(table.nameIn("駅前", "zh-Hans"), "站前");
    EXPECT_EQ(table.nameIn("駅前", "ja"), "駅前");
    EXPECT_EQ(table.nameIn("市民会館,図書館前", "ko"), " 시민회관 ");
    EXPECT_EQ(table.nameIn("本町", "zh-TW"), "本町");
    // No valid English line exists for this stop, and the lookup gives empty text without falling
    // back to the written form.
    EXPECT_EQ(table.nameIn("本町", "en"), "");
    EXPECT_EQ(table.nameIn("駅前", "ko"), "");
    const QStringList expected = {
        "names.csv:6: not written form, language and name",
        "names.csv:7: Japanese is the written form itself, and readings go in readings.csv",
        "names.csv:8: \"e n\" is not a language tag",
        "names.csv:9: no written form",
        "names.csv:10: no name for \"本町\"",
        "names.csv:11: a quote that is not closed",
        "names.csv:12: more than three fields",
        "names.csv:13: not UTF-8 text",
        "names.csv:14: a control character in the name of \"本町\"",
    };
    EXPECT_EQ(problems, expected);
}

TEST(StopNamesTest, ManyBadLinesAreCountedPastTheNamedOnes) {
    QByteArray file;
    for (int i = 0; i < 25; ++i) {
        file += "bad\n";
    }
    fare::StopNameTable table;
    QStringList problems;
    table.addFile(file, "n", &problems);
    // The first 20 bad lines are named and one closing line counts the other 25 - 20 = 5.
    ASSERT_EQ(problems.size(), fare::MaxNamedBadNameLines + 1);
    EXPECT_EQ(problems.back(), "n: 5 more bad lines not named");
}

TEST(StopNamesTest, EarlierFilesWinAndMissingOnesAreQuiet) {
    QTemporaryDir fares;
    QTemporaryDir other;
    ASSERT_TRUE(fares.isValid() && other.isValid());
    // The file closes when the lambda returns, so its bytes are on disk before LoadStopNames reads
    // them.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(fares.filePath("names.csv"), "駅前,en,Mine\n");
    write(other.filePath("names.csv"), "駅前,en,Theirs\n駅前,ko,역앞\n");
    const QStringList candidates = fare::NamesFileCandidates(fares.path());
    ASSERT_GE(candidates.size(), 2);
    EXPECT_EQ(candidates.front(), QDir(fares.path()).filePath("names.csv"));
    QStringList problems;
    const fare::StopNameTable table = fare::LoadStopNames(
        {fares.filePath("names.csv"), other.filePath("names.csv"), other.filePath("none.csv")},
        &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    // The merge is per stop and language: English stays with the first file, while Korean, absent
    // there, is filled in from the second.
    EXPECT_EQ(table.nameIn("駅前", "en"), "Mine");
    EXPECT_EQ(table.nameIn("駅前", "ko"), "역앞");
}

TEST(StopNamesTest, LanguageListsAndPrefixes) {
    QString why;
    // Tags take their standard case, the order is kept and the second "en" is dropped.
    EXPECT_EQ(fare::ParseLanguageList("ja,EN,zh-hans,zh-tw,ko,en", &why),
              QStringList({"ja", "en", "zh-Hans", "zh-TW", "ko"}));
    // One unknown language empties the whole list, even though "ja" before it is valid.
    EXPECT_TRUE(fare::ParseLanguageList("ja,fr", &why).isEmpty());
    EXPECT_EQ(why, "\"fr\" is not one of ja,en,zh-Hans,zh-TW,ko");
    EXPECT_TRUE(fare::ParseLanguageList("", &why).isEmpty());
    const std::pair<const char*, const char*> prefixes[] = {
        {"ja", "次は"}, {"en", "Next"}, {"zh-Hans", "下一站"}, {"zh-TW", "下一站"}, {"ko", "다음"}};
    for (const auto& [language, prefix] : prefixes) {
        EXPECT_EQ(fare::NextPrefix(language), QString::fromUtf8(prefix)) << language;
    }
}

} // namespace
