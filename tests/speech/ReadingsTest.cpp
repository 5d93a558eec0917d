/*
 * Tests how written names become kana and whether the voice then says them right. The table tests
 * parse small CSV texts, mostly held in memory, and look at readingOf, apply and the list of
 * problems. The tests on the VoiceReadings fixture go one step further: they hand the table's
 * output to the real synthesiser and compare what it reports as said, and they are skipped where
 * the program, dictionary or voice is missing. Where a long vowel may be spelt in two ways, both
 * sides pass through SoundOf before they are compared.
 */
#include "speech/OpenJTalk.h"
#include "speech/ReadingCheck.h"
#include "speech/Readings.h"
#include "support/SoundFiles.h"

#include "platform/AppInfo.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using speech::ReadingTable;

namespace {

// Decodes the bytes as UTF-8 explicitly, so that kanji and kana in plain char literals arrive as
// whole characters.
QString U(const char* text) {
    return QString::fromUtf8(text);
}

// Parses the bytes under the name readings.csv, which is why the expected messages below begin
// with that name. A test that cares about bad lines has to pass a list; with the default null they
// go unnoticed here.
ReadingTable TableOf(const QByteArray& file, QStringList* problems = nullptr) {
    ReadingTable table;
    table.addFile(file, QStringLiteral("readings.csv"), problems);
    return table;
}

// --- the table ---

TEST(ReadingTable, ReplacesTheLongestFormFirst) {
    // The shorter form stands first in the file, so going by file order would fail: 川原 tried first
    // would leave 上カワラ. The file has no entry for お降り, so its replacement comes from the built-in
    // readings.
    const ReadingTable table = TableOf("川原,かわら\n上川原,かみかわら\n");
    EXPECT_EQ(table.apply(U("上川原と川原、お降りの方は、お降りください。")),
              U("カミカワラとカワラ、オオリノカタは、オオリください。"));
    // A replaced reading is not read again.
    EXPECT_EQ(TableOf("北,みなみ\nミナミ,にし\n").apply(U("北口")), U("ミナミ口"));
}

TEST(ReadingTable, TheFirstFileOfAFormWinsAndAnyFileOverTheBuiltIn) {
    // The order of the addFile calls is the order of priority: 母恋 keeps ボコイ from the first call
    // although the second offers ははこい.
    ReadingTable table;
    table.addFile("母恋,ぼこい\n# 中扉,ちゅうとびら in a comment\n", U("a"), nullptr);
    table.addFile("母恋,ははこい\nお降り,オオリ\n", U("b"), nullptr);
    EXPECT_EQ(table.readingOf(U("母恋")), U("ボコイ"));
    EXPECT_EQ(table.readingOf(U("お降り")), U("オオリ"));
    // 中扉 stands in the first file only behind a #, so the built-in reading must still answer.
    EXPECT_EQ(table.readingOf(U("中扉")), U("ナカトビラ"));
    EXPECT_EQ(table.apply(U("母恋でお降り")), U("ボコイでオオリ"));
}

// Holds one line for each form the parser has to accept: Windows line ends, blanks around the
// fields, a comma inside quotes, a doubled quote, half-width kana, an empty line, an indented
// comment and a last line without a line end.
TEST(ReadingTable, ReadsTheFileAsTheImportAndAnEditorWriteIt) {
    QStringList problems;
    // The three bytes at the start are a UTF-8 byte order mark. If they stuck to the first field,
    // looking up 母恋 would find nothing.
    const ReadingTable table = TableOf("\xEF\xBB\xBF"
                                       "母恋,ぼこい\r\n"
                                       "  祝津町 , しゅくづちょう \r\n"
                                       "\"輪西,町\",わにしちょう\n"
                                       "\"御\"\"崎\",\"みさき\"\n"
                                       "御崎駅,ﾐｻｷｴｷ\n"
                                       "\n"
                                       "   # indented comment\n"
                                       "中島町,なかじまちょう",
                                       &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_EQ(table.readingOf(U("母恋")), U("ボコイ"));
    EXPECT_EQ(table.readingOf(U("祝津町")), U("シュクヅチョウ"));
    EXPECT_EQ(table.readingOf(U("輪西,町")), U("ワニシチョウ"));
    // Within a quoted field two quotes stand for one, so the stored form is 御, a single quote, 崎.
    EXPECT_EQ(table.readingOf(U("御\"崎")), U("ミサキ"));
    // Readings are stored as full-width katakana whether the file gives hiragana, katakana or the
    // half-width ﾐｻｷｴｷ.
    EXPECT_EQ(table.readingOf(U("御崎駅")), U("ミサキエキ"));
    EXPECT_EQ(table.readingOf(U("中島町")), U("ナカジマチョウ"));
}

TEST(ReadingTable, NamesEachBadLineAndKeepsTheRest) {
    struct Bad {
        const char* line;
        const char* why;
    };
    const Bad bad[] = {
        {"東町", "no comma"},
        {",ひがし", "no written form"},
        {"東町,", "no reading"},
        {"東町,higashi", "holds no kana"},
        {"東町,（・）", "holds no kana"},
        {"東町,゛", "not hiragana or katakana"},
        {"東町,ひがし♪", "not hiragana or katakana"},
        {"東町,ひがし町", "not hiragana or katakana"},
        {"東町,ひがし,まち", "more than two fields"},
        {"\"東町,ひがし", "quote"},
        {"\xFF\xFE,ひがし", "UTF-8"},
    };
    QByteArray file = "母恋,ぼこい\n";
    for (const Bad& b : bad) {
        file += QByteArray(b.line) + '\n';
    }
    // One character over the limit. It is built from MaxWrittenChars so that it follows a change
    // of the limit, and as the one bad line outside the array it accounts for the + 1 in the
    // expected count.
    file += QString(speech::MaxWrittenChars + 1, QChar(u'東')).toUtf8() + ",ひがし\n";
    file += "輪西町,わにしちょう\n";
    QStringList problems;
    const ReadingTable table = TableOf(file, &problems);
    ASSERT_EQ(problems.size(), qsizetype(std::size(bad)) + 1) << problems.join(u'\n').toStdString();
    // Problems must come in file order, one for each bad line. This also shows that an unclosed
    // quote ends with its own line: if it ran on, the line after it, which is not UTF-8, would get
    // no message of its own.
    for (size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_TRUE(problems[qsizetype(i)].startsWith(QStringLiteral("readings.csv:%1: ").arg(i + 2)))
            << problems[qsizetype(i)].toStdString();
        EXPECT_TRUE(problems[qsizetype(i)].contains(U(bad[i].why)))
            << problems[qsizetype(i)].toStdString();
    }
    EXPECT_TRUE(problems.back().contains(QStringLiteral("longer than")));
    EXPECT_EQ(table.readingOf(U("母恋")), U("ボコイ"));
    EXPECT_EQ(table.readingOf(U("輪西町")), U("ワニシチョウ"));
    // Most of the rejected lines are about 東町, so an empty reading shows that none of them got
    // into the table.
    EXPECT_EQ(table.readingOf(U("東町")), QString());
}

TEST(ReadingTable, NamesTheFirstBadLinesAndCountsTheRest) {
    QByteArray file = "母恋,ぼこい\n";
    for (int i = 0; i < 100000; ++i) {
        file += "bad\n";
    }
    file += "輪西町,わにしちょう\n";
    QStringList problems;
    const ReadingTable table = TableOf(file, &problems);
    // However long the file, the list stays bounded: MaxNamedBadLines messages and one closing
    // line that counts the remainder.
    ASSERT_EQ(problems.size(), speech::MaxNamedBadLines + 1);
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("readings.csv:2: no comma")));
    EXPECT_TRUE(problems[speech::MaxNamedBadLines - 1].startsWith(
        QStringLiteral("readings.csv:%1: ").arg(speech::MaxNamedBadLines + 1)));
    EXPECT_EQ(problems.back(), QStringLiteral("readings.csv: %1 more bad lines not named")
                                   .arg(100000 - speech::MaxNamedBadLines));
    // Reaching the limit ends the naming of bad lines, not the reading: this entry comes after all
    // 100000 of them.
    EXPECT_EQ(table.readingOf(U("輪西町")), U("ワニシチョウ"));
}

TEST(ReadingTable, SoundsCompareAsTheyAreHeard) {
    // Each pair is one sound in two spellings. Hiragana equals katakana, a long vowel may be
    // written out or with ー, ヂ, ヅ and ヲ equal ジ, ズ and オ, and punctuation does not count.
    const std::pair<const char*, const char*> alike[] = {
        {"トウキョウ", "とーきょー"}, {"ヘイセイ", "ヘーセー"}, {"オオドオリ", "オードーリ"},
        {"ヂ・ヅ、ヲ。", "ジズオ"},    {"ニイハマ", "ニーハマ"},
    };
    for (const auto& [a, b] : alike) {
        EXPECT_EQ(speech::SoundOf(U(a)), speech::SoundOf(U(b))) << a << " " << b;
    }
    // The folding must not go too far. ヘ and エ stay apart, which is what lets the tests notice
    // はちのへ being said as ハチノエ, and the long ケイ stays apart from the short ケ.
    EXPECT_NE(speech::SoundOf(U("ハチノヘ")), speech::SoundOf(U("ハチノエ")));
    EXPECT_NE(speech::SoundOf(U("ケイ")), speech::SoundOf(U("ケ")));
}

TEST(ReadingTable, PutsEveryReadingInTheFormTheVoiceSaysAsWritten) {
    struct Case {
        const char* reading;
        const char* form;
    };
    // In つちはし the ち before は stays hiragana, which gives ツちハシ. ははこい and おーはし show the exceptions:
    // a ハ before another ハ and a ー before ハ are not treated so. A voicing mark written on its own
    // joins the kana before it, so か゛ becomes ガ.
    const Case cases[] = {
        // Katakana, with the kana before a ハ or ヘ in hiragana.
        {"つちはし", "ツちハシ"},
        {"しちのへ", "シチのヘ"},
        {"はちのへえき", "ハチのヘエキ"},
        {"ははこい", "ハハコイ"},
        {"おーはし", "オーハシ"},
        {"ｶﾞｯｺｳﾏｴ", "ガッコウマエ"},
        {"か゛っこう", "ガッコウ"},
        // Punctuation, brackets and spaces: one pause inside, none at the ends.
        {"しわしょう・ちゅうがっこう", "シワショウ・チュウガッコウ"},
        {"ひがしあざぶいっちょうめ（とうきょうたわーした）",
         "ヒガシアザブイッチョウメ・トウキョウタワーシタ"},
        {"ふながさわ.\u00A0", "フナガサワ"},
        {"えき　まえ", "エキ・マエ"},
        // Letters and digits as the voice reads them.
        {"Ｂばりとおり", "Bバリトオリ"},
        {"だい２ちゅうしゃじょう", "ダイ2チュウシャジョウ"},
    };
    for (const Case& c : cases) {
        QString why;
        const QString form = speech::VoiceReading(U(c.reading), &why);
        EXPECT_EQ(form, U(c.form)) << c.reading << ": " << form.toStdString() << why.toStdString();
        // The conversion has to leave its own output alone. A second pass over ツちハシ, for example,
        // must not turn the hiragana ち into katakana.
        EXPECT_EQ(speech::VoiceReading(form), form) << c.reading << ": not the same twice";
    }
    // A user's file gets the same treatment.
    EXPECT_EQ(TableOf("七戸,\"しちのへ（しちのへまち）\"\n").apply(U("七戸")),
              U("シチのヘ・シチのヘマチ"));
}

TEST(ReadingTable, IsLookedForInTheFareFolderBesideTheProgramThenInTheConfiguration) {
    QTemporaryDir dir;
    // The environment variable and the executable path both belong to the whole process, so the
    // old value is kept here and both are reset at the end. Otherwise later tests would look for
    // files in a deleted folder.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    // No such program is created, and the folders are made only further down: the candidates are
    // worked out from the path alone.
    platform::SetExecutablePath(dir.filePath(QStringLiteral("bin/kobrela")));
    const QString fare = dir.filePath(QStringLiteral("fares"));
    const QStringList expected = {fare + QStringLiteral("/readings.csv"),
                                  dir.filePath(QStringLiteral("bin/readings.csv")),
                                  dir.filePath(QStringLiteral("config/kobrela/readings.csv"))};
    EXPECT_EQ(speech::ReadingsFileCandidates(fare), expected);
    // With no fare folder given, the current directory takes the first place in the list.
    EXPECT_EQ(speech::ReadingsFileCandidates(QString()).front(),
              QDir::current().filePath(QStringLiteral("readings.csv")));
    // The fare folder beside the program is looked in once.
    EXPECT_EQ(speech::ReadingsFileCandidates(dir.filePath(QStringLiteral("bin"))),
              expected.mid(1));

    for (const QString& f : expected) {
        QDir().mkpath(QFileInfo(f).absolutePath());
    }
    // The files overlap in steps to show the priority: 母恋 is in the first two, 東町 in the last two
    // and 御崎 only in the last. The expected ボコイ, ヒガシマチ and ミサキ thus take one reading from each
    // file.
    testing_support::WriteFile(expected[0], "母恋,ぼこい\n");
    testing_support::WriteFile(expected[1], "母恋,ははこい\n東町,ひがしまち\n");
    testing_support::WriteFile(expected[2], "東町,あずままち\n御崎,みさき\nbad line\n");
    QStringList problems;
    const ReadingTable table = speech::LoadReadings(speech::ReadingsFileCandidates(fare),
                                                    &problems);
    EXPECT_EQ(table.apply(U("母恋、東町、御崎")), U("ボコイ、ヒガシマチ、ミサキ"));
    ASSERT_EQ(problems.size(), 1);
    // With several files in play the message gives the full path, and the 3 is the bad line's
    // place within its own file.
    EXPECT_TRUE(problems[0].startsWith(expected[2] + QStringLiteral(":3: ")));

    platform::SetExecutablePath(QString());
    // A null value means the variable was not set, so it is removed again; one that was set but
    // empty is put back as empty.
    if (oldConfig.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
}

// --- what the voice says ---

class VoiceReadings : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the tests on this fixture
    // need no check of their own.
    void SetUp() override {
        paths = speech::FindOpenJTalk(speech::VoiceSettings{});
        const QString missing = speech::CheckOpenJTalk(paths);
        if (!missing.isEmpty()) {
            GTEST_SKIP() << "no real synthesiser: " << missing.toStdString()
                         << " (./test installs open-jtalk and fetches the voice)";
        }
    }
    // Everything the voice says for the text, clause after clause.
    QString said(const QString& text) {
        // A clause the voice cannot say adds an empty reading and so leaves no trace in the joined
        // text. A failure of the synthesiser shows up in problem and fails the calling test.
        QString problem;
        QString all;
        for (const speech::ClauseReading& c :
             speech::ReadAloud(paths, speech::VoiceSettings{}, text, &problem)) {
            all += c.reading;
        }
        EXPECT_EQ(problem, QString());
        return all;
    }
    speech::OpenJTalkPaths paths;
};

// A text and what must be heard for it. In one test below, written holds a whole CSV line, the
// name and its reading.
struct Said {
    const char* written;
    const char* said;
};

// A sentence for every built-in reading, with what must be heard.
const Said BuiltInCases[] = {
    {"お降りの方は、お知らせください。", "オオリノカタワ、オシラセクダサイ。"},
    {"市役所へお越しの方は、", "シヤクショエオコシノカタワ、"},
    {"中扉からお降りください。", "ナカトビラカラオオリクダサイ。"},
    {"前降りです。", "マエオリデス。"},
    {"前乗り", "マエノリ"},
    {"中乗り", "ナカノリ"},
    {"前扉", "マエトビラ"},
    {"乗降口付近", "ジョーコーグチフキン"},
    {"乗車口", "ジョーシャグチ"},
    {"降車口", "コーシャグチ"},
    {"次、停まります。", "ツギ、トマリマス。"},
    {"このバスは、森林公園行きです。", "コノバスワ、シンリンコーエンユキデス。"},
};

TEST_F(VoiceReadings, EveryBuiltInReadingChangesWhatIsSaidToWhatIsRight) {
    const ReadingTable table;
    // Coverage comes first: a built-in reading that occurs in no sentence stops the test here, so
    // adding one to the program means adding a sentence above as well.
    for (const auto& [written, reading] : speech::BuiltInReadings()) {
        const auto c = std::find_if(std::begin(BuiltInCases), std::end(BuiltInCases),
                                    [&](const Said& s) { return U(s.written).contains(written); });
        ASSERT_NE(c, std::end(BuiltInCases)) << "no sentence for " << written.toStdString();
    }
    for (const Said& c : BuiltInCases) {
        const QString text = U(c.written);
        EXPECT_EQ(speech::SoundOf(said(table.apply(text))), speech::SoundOf(U(c.said)))
            << c.written;
        // The raw text must sound different from the right answer, or the built-in reading would
        // be needless.
        EXPECT_NE(speech::SoundOf(said(text)), speech::SoundOf(U(c.said)))
            << c.written << ": the dictionary already says it";
    }
}

TEST_F(VoiceReadings, TheSampleReadingsFileNamesTheSampleRoutesRight) {
    const QString file = QStringLiteral(KOBRELA_SOURCE_DIR "/samples/readings.csv");
    QStringList problems;
    const ReadingTable table = speech::LoadReadings({file}, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // The names contain one another, 川原 in 上川原 and 新田 in 新田東, so a replacement of the wrong length
    // would be heard.
    const Said cases[] = {
        {"次は、上川原です。", "ツギワ、カミカワラデス。"},
        {"次は、川原公民館前です。", "ツギワ、カワラコーミンカンマエデス。"},
        {"次は、新田東です。", "ツギワ、ニッタヒガシデス。"},
        {"次は、新田です。", "ツギワ、ニッタデス。"},
    };
    for (const Said& c : cases) {
        // Compared letter for letter, not as sounds, so the particle は must come back as ワ and the
        // long vowel of コーミンカン as ー.
        EXPECT_EQ(said(table.apply(U(c.written))), U(c.said)) << c.written;
    }
    // Without the file no part of 上川原 is swapped on its own.
    EXPECT_FALSE(said(ReadingTable().apply(U("上川原"))).startsWith(U("ウエ")));
}

TEST_F(VoiceReadings, AUsersFileCorrectsANameFromItsKanji) {
    // Fixes the starting point: left alone, the dictionary says ハハコイ, so the ボコイ below can only
    // come from the file.
    EXPECT_EQ(said(U("次は、母恋です。")), U("ツギワ、ハハコイデス。"));
    const ReadingTable table = TableOf("母恋,ぼこい\n輪西町,ワニシチョウ\n");
    EXPECT_EQ(said(table.apply(U("次は、母恋です。"))), U("ツギワ、ボコイデス。"));
    // The file spells チョウ and the voice reports チョー, since said returns what is heard and not the
    // text of the table.
    EXPECT_EQ(said(table.apply(U("輪西町"))), U("ワニシチョー"));
}

// Names whose readings the voice said wrongly as written, with what must be
// heard now (compared as sounds: a long vowel may be written either way).
TEST_F(VoiceReadings, ReadingsAreHeardAsTheyAreSpelt) {
    const Said cases[] = {
        {"土橋,つちはし", "ツチハシデス"},
        {"高浜橋,たかはまばし", "タカハマバシデス"},
        {"七戸,しちのへ", "シチノヘデス"},
        {"一戸,いちのへ", "イチノヘデス"},
        {"本八戸,ほんはちのへ", "ホンハチノヘデス"},
        {"平和町,へいわちょう", "ヘイワチョウデス"},
        {"志和小・中学校,しわしょう・ちゅうがっこう", "シワショウチュウガッコウデス"},
        {"東麻布一丁目（東京タワー下）,ひがしあざぶいっちょうめ（とうきょうたわーした）",
         "ヒガシアザブイッチョウメトウキョウタワーシタデス"},
        {"船ヶ沢,ふながさわ.\u00A0", "フナガサワデス"},
        {"Ｂ張通り,Ｂばりとおり", "ビーバリトオリデス"},
    };
    for (const Said& c : cases) {
        const QString line = U(c.written);
        // None of these names holds a comma, so cutting at the first one gives the same written
        // form that the parser stores.
        const QString name = line.section(u',', 0, 0);
        QStringList problems;
        const ReadingTable table = TableOf(line.toUtf8(), &problems);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        // The name is spoken within a short sentence, which is why the expected sounds end in デス.
        // The closing mark is missing there because SoundOf drops it.
        const QString heard = said(table.apply(name + U("です。")));
        EXPECT_EQ(speech::SoundOf(heard), speech::SoundOf(U(c.said)))
            << c.written << ": " << heard.toStdString();
    }
}

TEST_F(VoiceReadings, LettersAndDigitsAreShownAsTheyAreSaid) {
    EXPECT_EQ(said(U("ＡとＢ、3番。")), U("エイトビー、サンバン。"));
}

TEST_F(VoiceReadings, ManyClausesAreReadInOneBatchAsEachAlone) {
    // The ★ has no reading but must keep its place in the result. If it were dropped, the entry
    // for 駅前です。 would move up by one and be compared with the wrong clause.
    const QStringList clauses = {U("七戸です。"), U("次は、"), U("土橋です。"), U("★"),
                                 U("駅前です。")};
    QString problem;
    const QStringList many = speech::ReadAloudMany(paths, clauses, &problem);
    EXPECT_EQ(problem, QString());
    ASSERT_EQ(many.size(), clauses.size());
    for (qsizetype i = 0; i < clauses.size(); ++i) {
        EXPECT_EQ(many[i], said(clauses[i])) << clauses[i].toStdString();
    }
}

TEST_F(VoiceReadings, TheCheckKeepsWhatIsSaidAsTheReadingSpellsIt) {
    ReadingTable others = TableOf("川原,かわら\n");
    const std::vector<std::pair<QString, QString>> names = {
        {U("八戸駅"), U("はちのへえき")}, // the dictionary is right, the kana are not
        {U("七戸"), U("しちのへ")},       // the dictionary is wrong, the kana right
        {U("逸見"), U("へみ")},           // neither
        {U("上川原"), U("かみかわら")},   // wrong with the reading of 川原 it holds
        {U("Ｂ張通り"), U("Ｂばりとおり")},
        {U("兵庫"), U("ひょうご")},       // said ヒョーゴ, as spelt
    };
    QString problem;
    const auto checked = speech::CheckReadings(paths, others, names, &problem);
    EXPECT_EQ(problem, QString());
    // The results are matched to the names by index, so a differing count must stop the test
    // before the loop.
    ASSERT_EQ(checked.size(), names.size());
    // keepReading tells whether the given kana are to be used, right whether the final speech
    // matches them. 八戸駅 is {false, true}: its kana would be heard as ハチノエエキ, so the written name
    // is left to the dictionary. 逸見 is {true, false}: the kana are kept although they too are
    // heard wrongly, as エミ.
    const struct {
        bool keepReading;
        bool right;
    } expected[] = {{false, true}, {true, true}, {true, false},
                    {true, true},  {true, true}, {false, true}};
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(checked[i].keepReading, expected[i].keepReading) << names[i].first.toStdString();
        EXPECT_EQ(checked[i].right, expected[i].right)
            << names[i].first.toStdString() << ": " << checked[i].saidInTheEnd.toStdString();
    }
    EXPECT_EQ(checked[0].saidWithReading, U("ハチノエエキ"));
    EXPECT_EQ(checked[2].saidInTheEnd, U("エミ"));
    // This counts as right in the table above although とおり came back as トーリ, because the check
    // goes by sound.
    EXPECT_EQ(checked[4].saidInTheEnd, U("ビーバリトーリ"));
}

TEST_F(VoiceReadings, AClauseTheVoiceCannotSayHasNoReading) {
    const auto clauses =
        speech::ReadAloud(paths, speech::VoiceSettings{}, U("次は、★、駅前です。"));
    // The text is cut after each 、 or 。 and the mark stays with its clause. A clause that cannot
    // be said keeps its entry, with its text and an empty reading, so a caller can see which part
    // was left out.
    ASSERT_EQ(clauses.size(), 3u);
    EXPECT_EQ(clauses[0].reading, U("ツギワ、"));
    EXPECT_EQ(clauses[1].text, U("★、"));
    EXPECT_EQ(clauses[1].reading, QString());
    EXPECT_EQ(clauses[2].reading, U("エキマエデス。"));
}

} // namespace
