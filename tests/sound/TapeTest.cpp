/*
 * Tests the announcement tape: reading its CSV file, finding it by route, moving through it,
 * chiming, and choosing the Japanese and English words to say. Most tests write a file into a
 * temporary folder, load it with TapeLoad, press TapeForward or TapeBack, and read the outcome
 * from a fake speech component's call list and from captured audio whose clock the test moves. The
 * tape keeps its state behind free functions, so the fixture pairs TapeInit with TapeRelease
 * around each test. The last tests walk the sample routes, measure a real synthesiser where one is
 * installed, and end a child process early to check the teardown order.
 */
#include "platform/Cp932.h"
#include "sound/Tape.h"
#include "speech/Clauses.h"
#include "speech/OpenJTalk.h"
#include "support/FakeSpeech.h"
#include "support/Fakes.h"
#include "support/SoundFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Tape;
using testing_support::CapturedAudio;
using testing_support::FakeSpeech;
using testing_support::LevelWav;

namespace {

// Frames per millisecond, for turning a time in ms into a frame position in the captured output.
constexpr long long PerMs = audio::DefaultAudioRate / 1000;
// Channel numbers for isPlaying. The chime tests expect a back press on channel 1 and a forward
// press on channel 2.
constexpr int S2 = 1;
constexpr int S3 = 2;

// The tape's CSV is parsed as CP932, so test text goes through here before it is written. The
// readings, names and English files below are written as plain UTF-8 instead.
QByteArray Cp932(const char* utf8) {
    return platform::cp932::encode(QString::fromUtf8(utf8));
}

class TapeTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the fake speech is in place when TapeInit
    // asks for a component. The destructor body likewise releases the tape while the fakes still
    // exist.
    TapeTest() { TapeInit(QString()); }
    ~TapeTest() override { TapeRelease(); }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testing_support::WriteFile(path, bytes));
        return path;
    }
    // Returns what TapeLoad returns, so false can mean a refused file or a tape that is not usable
    // for want of speech; the entry count tells the two apart.
    bool load(const char* utf8Lines, const QString& route = QStringLiteral("7")) {
        write(route + QStringLiteral("tp.csv"), Cp932(utf8Lines));
        return TapeLoad(folder(), route);
    }
    // Ends in a separator, which dir.path() lacks. The file search is tested with both forms.
    QString folder() const { return dir.path() + QLatin1Char('/'); }

    // Destruction runs in reverse order of declaration, so the audio engine outlives the fake
    // speech declared after it.
    CapturedAudio audio;
    FakeSpeech speech;
    QTemporaryDir dir;
    TapeChimes chimes;
};

// --- the file ---

struct Parsed {
    // Becomes part of the generated test's name, so it has to be unique within the suite and made
    // of letters and digits.
    const char* name;
    const char* utf8;
    std::vector<BroadcastEntry> entries;
};

// Needs no tape fixture: the parser takes bytes and fills a vector.
class ParseGood : public ::testing::TestWithParam<Parsed> {};

TEST_P(ParseGood, ReadsEveryLine) {
    std::vector<BroadcastEntry> entries;
    ASSERT_TRUE(ParseBroadcastFile(Cp932(GetParam().utf8), entries));
    EXPECT_EQ(entries, GetParam().entries);
}

// Takes the fields in the order of the CSV columns: text, step flag, sound flag.
BroadcastEntry E(const char* utf8, int16_t step, int16_t sound) {
    return {QString::fromUtf8(utf8), step, sound};
}

// Quotes protect commas, while blanks outside them are dropped. A flag that is not a whole number
// reads as 0, so "x", "1.5", "二" and an empty field give the same result. CRLF, LF and a lone CR
// each end a line, and the last line may go without one.
INSTANTIATE_TEST_SUITE_P(
    Tape, ParseGood,
    ::testing::Values(
        Parsed{"QuotedTextHoldsCommas",
               "\"次は、駅前,北口です。\",1,2\r\n",
               {E("次は、駅前,北口です。", 1, 2)}},
        Parsed{"UnquotedDropsLeadingBlanks", "  駅前です,0,3", {E("駅前です", 0, 3)}},
        Parsed{"BlanksAroundTheQuotedText", " \"駅前\" , 1 , 1 \r\n", {E("駅前", 1, 1)}},
        Parsed{"NonNumbersReadAsZero", "a,x,\r\nb,1.5,二\r\n", {E("a", 0, 0), E("b", 0, 0)}},
        Parsed{"SixteenBitRange", "a,-32768,32767\r\n", {E("a", -32768, 32767)}},
        Parsed{"AnyLineEnd", "a,1,1\nb,0,0\rc,2,2\r\n", {E("a", 1, 1), E("b", 0, 0), E("c", 2, 2)}},
        Parsed{"EmptyText", "\"\",1,1\r\n", {E("", 1, 1)}}),
    [](const auto& p) { return std::string(p.param.name); });

class ParseBad : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(ParseBad, RefusesTheWholeFile) {
    // Starts with an old entry so that the emptiness check means something: a refused file must
    // clear the vector, and must not leave behind good lines read before the bad one, such as
    // "a,1,1" ahead of "b,1".
    std::vector<BroadcastEntry> entries{E("old", 1, 1)};
    EXPECT_FALSE(ParseBroadcastFile(Cp932(GetParam().second), entries));
    EXPECT_TRUE(entries.empty());
}

// The value 32768 is one past the 16-bit maximum and refuses the file, whereas a field that is no
// number merely reads as 0. A blank line between two good ones is refused as well, not skipped.
INSTANTIATE_TEST_SUITE_P(Tape, ParseBad,
                         ::testing::Values(std::pair{"Empty", ""},
                                           std::pair{"TwoFields", "a,1,1\r\nb,1\r\n"},
                                           std::pair{"FourFields", "a,1,1,1\r\n"},
                                           std::pair{"FlagOutOfRange", "a,1,32768\r\n"},
                                           std::pair{"BlankLine", "a,1,1\r\n\r\nb,1,1\r\n"},
                                           std::pair{"UnclosedQuote", "\"a,1,1\r\n"},
                                           std::pair{"TextAfterTheQuote", "\"a\"b,1,1\r\n"}),
                         [](const auto& p) { return std::string(p.param.first); });

TEST_F(TapeTest, TheFileIsFoundWithOrWithoutTheSeparatorAndInAnyCase) {
    write(QStringLiteral("7tp.csv"), Cp932("a,0,0\r\n"));
    // On a case-sensitive file system, opening "12tp.csv" directly would miss this name, so the
    // lookup has to compare names without regard to case.
    write(QStringLiteral("12Tp.CSV"), Cp932("b,0,0\r\nc,0,0\r\n"));
    EXPECT_EQ(BroadcastFilePath(dir.path(), QStringLiteral("7")), dir.filePath("7tp.csv"));
    EXPECT_EQ(BroadcastFilePath(folder(), QStringLiteral("7")), dir.filePath("7tp.csv"));

    EXPECT_TRUE(TapeLoad(folder(), QStringLiteral("12")));
    EXPECT_EQ(TapeEntryCount(), 2);
    // Entries are numbered from 1, so 2 is the second line. Position 0 means before the first
    // entry.
    EXPECT_EQ(AnnounceText(2), QStringLiteral("c"));
}

TEST_F(TapeTest, AnotherRoutesFileReplacesTheTape) {
    ASSERT_TRUE(load("一,1,1\r\n二,0,2\r\n三,1,3\r\n四,0,0\r\n五,1,1\r\n", QStringLiteral("1")));
    // Moves to position 2 first, so that the later check for 0 shows the second load resetting it.
    TapeForward(chimes);
    TapeForward(chimes);
    ASSERT_EQ(TapeEntryCount(), 5);
    ASSERT_TRUE(load("\"い、ろ\",0,3\r\nは,1,0\r\n", QStringLiteral("2")));
    EXPECT_EQ(TapeEntryCount(), 2);
    EXPECT_EQ(TapePosition(), 0);
    EXPECT_EQ(AnnounceText(1), QString::fromUtf8("い、ろ"));
    EXPECT_EQ(AnnounceText(2), QString::fromUtf8("は"));
    EXPECT_EQ(SoundFlag(1), 3);
    EXPECT_EQ(StepFlag(2), 1);
    // One past the last entry gives an empty text; nothing of the earlier five-entry tape shows
    // through.
    EXPECT_EQ(AnnounceText(3), QString());
}

TEST_F(TapeTest, AFailedLoadLeavesAnEmptyTapeThatSaysNothing) {
    ASSERT_TRUE(load("一,1,1\r\n二,1,1\r\n"));
    TapeForward(chimes);
    // One file with a line of two fields and one with no bytes. The loads come after a good one
    // with the position at 1, so both the entries and the position have to be cleared by the
    // failure.
    for (const char* bad : {"x,1\r\n", ""}) {
        EXPECT_FALSE(load(bad));
        EXPECT_EQ(TapeEntryCount(), 0);
        EXPECT_EQ(TapePosition(), 0);
    }
    EXPECT_FALSE(TapeLoad(folder(), QStringLiteral("404")));
    // Drops what the forward press on the good tape logged, so that the presses below are judged
    // alone.
    speech.calls.clear();
    TapeForward(chimes);
    TapeBack(chimes);
    EXPECT_TRUE(speech.calls.isEmpty());
    // With the position at 0 the step flag is 0, so a press on an empty tape does not step the
    // fares.
    EXPECT_EQ(StepFlag(TapePosition()), 0);
}

TEST_F(TapeTest, AnOversizedFileIsNotRead) {
    const QString path = write(QStringLiteral("7tp.csv"), Cp932("a,1,1\r\n"));
    // One byte over the limit, the smallest size that has to be refused.
    ASSERT_TRUE(QFile::resize(path, MaxBroadcastFileBytes + 1));
    EXPECT_FALSE(TapeLoad(folder(), QStringLiteral("7")));
    EXPECT_EQ(TapeEntryCount(), 0);
}

TEST_F(TapeTest, APipeInPlaceOfTheFileIsNotWaitedFor) {
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("7tp.csv")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Were the pipe opened for reading, this would wait for a writer for ever.
    EXPECT_FALSE(TapeLoad(folder(), QStringLiteral("7")));
    EXPECT_EQ(TapeEntryCount(), 0);
}

// --- moving and speaking ---

TEST_F(TapeTest, TheWalkAnnouncesEachEntryOnceAndStopsAtTheEnds) {
    ASSERT_TRUE(load("一,0,0\r\n二,0,0\r\n三,0,0\r\n"));
    EXPECT_EQ(TapePosition(), 0);
    struct Step {
        bool forward;
        int32_t position;
        const char* said; // nullptr: nothing
    };
    // Forward at entry 3 stays there, and back at entry 1 stays there without returning to 0. A
    // press that does not move says nothing, so a repeated press at either end does not repeat the
    // announcement.
    const Step walk[] = {{true, 1, "一"},  {true, 2, "二"},  {true, 3, "三"},    {true, 3, nullptr},
                         {false, 2, "二"}, {false, 1, "一"}, {false, 1, nullptr}};
    for (const Step& s : walk) {
        speech.calls.clear();
        s.forward ? TapeForward(chimes) : TapeBack(chimes);
        EXPECT_EQ(TapePosition(), s.position);
        EXPECT_EQ(speech.spoken(), s.said ? QStringList{QString::fromUtf8(s.said)} : QStringList{});
    }
}

TEST_F(TapeTest, BackFromTheStartSkipsTheFirstEntry) {
    ASSERT_TRUE(load("一,0,0\r\n二,0,0\r\n三,0,0\r\n"));
    // From 0 a back press goes up to 1, without any speech call, not even a stop. The forward
    // press that follows goes on to 2, so entry 1 is passed over unheard.
    TapeBack(chimes);
    EXPECT_EQ(TapePosition(), 1);
    EXPECT_TRUE(speech.calls.isEmpty());
    TapeForward(chimes);
    EXPECT_EQ(TapePosition(), 2);
    EXPECT_EQ(speech.spoken(), QStringList{QString::fromUtf8("二")});
}

TEST_F(TapeTest, SpeakingStopsFirstAndStopsAgainWhenTheStateAsks) {
    ASSERT_TRUE(load("次は、駅前です。お降りの方は、お知らせください。,0,0\r\n"));
    // The fake logs a speak call as "speak " and the text it was given. That text has already been
    // through SpeechText, which is why お降りの方 appears here in katakana.
    const QString said =
        QString::fromUtf8("speak 次は、駅前です。オオリノカタは、お知らせください。");
    TapeSpeak(1);
    // The order matters: the stop silences what is still being said, then the text is spoken, then
    // the state is asked once. The next block sets that state to StopAgain and expects a second
    // stop in answer.
    EXPECT_EQ(speech.calls, (QStringList{"stop", said, "state"}));

    speech.calls.clear();
    speech.stateAfterSpeak = speech::Announcer::StopAgain;
    TapeSpeak(1);
    EXPECT_EQ(speech.calls, (QStringList{"stop", said, "state", "stop"}));

    speech.calls.clear();
    // Both 0 and 2 lie outside a tape of one entry and make no call, so the single stop below
    // comes from TapeStop.
    TapeSpeak(0);
    TapeSpeak(2);
    TapeStop();
    EXPECT_EQ(speech.calls, QStringList{"stop"});
}

TEST_F(TapeTest, StepFlagsAtTheEndsStayForEveryPress) {
    // The console steps the fares after each press when the entry at the
    // position has step flag 1, also when the tape did not move.
    ASSERT_TRUE(load("一,1,0\r\n二,0,0\r\n三,1,0\r\n"));
    std::vector<int16_t> flags;
    const auto press = [&](bool forward) {
        forward ? TapeForward(chimes) : TapeBack(chimes);
        flags.push_back(StepFlag(TapePosition()));
    };
    for (bool forward : {true, true, true, true, true, false, false, false}) {
        press(forward);
    }
    // The eight presses visit 1, 2, 3, 3, 3, 2, 1, 1, and entries 1, 2, 3 carry step flags 1, 0,
    // 1. A press held at an end therefore reports the flag of that entry again.
    EXPECT_EQ(flags, (std::vector<int16_t>{1, 0, 1, 1, 1, 0, 1, 1}));
    // Positions below the tape, before its first entry and one past its last read as flag 0
    // instead of failing, so callers may ask without checking the range.
    for (int32_t outside : {-1, 0, 4}) {
        EXPECT_EQ(StepFlag(outside), 0);
        EXPECT_EQ(SoundFlag(outside), 0);
    }
}

// --- chimes ---

class TapeChimeTest : public TapeTest {
protected:
    // Each chime holds one constant level, so a single captured sample tells which file was
    // played. The base constructor has already run TapeInit, which the load at the end depends on.
    TapeChimeTest() {
        chimes.file = write(QStringLiteral("fixed.wav"), LevelWav(Fixed, ChimeMs));
        chimes.file1 = write(QStringLiteral("one.wav"), LevelWav(Flag1, ChimeMs));
        chimes.file2 = write(QStringLiteral("two.wav"), LevelWav(Flag2, ChimeMs));
        chimes.file3 = write(QStringLiteral("three.wav"), LevelWav(Flag3, ChimeMs));
        chimes.sync = false;
        // Sound flags 1, 2, 3, 4 in entries 1 to 4.
        EXPECT_TRUE(load("一,0,1\r\n二,0,2\r\n三,0,3\r\n四,0,4\r\n"));
    }
    // What each channel sounds a little after the press.
    std::pair<float, float> heard() {
        // Listens for 20 ms and takes the sample 5 ms before the end of the capture, well inside a
        // 400 ms chime. The sample comes from the output as a whole, so isPlaying decides which
        // channel it is credited to; a channel that is not playing counts as 0.
        audio.clock.advance(20);
        const long long frame = audio.output.capturedFrames() - 5 * PerMs;
        return {audio.engine.isPlaying(S2) ? audio.at(frame) : 0.0f,
                audio.engine.isPlaying(S3) ? audio.at(frame) : 0.0f};
    }
    // The position must lie on the tape: forward stops at the last entry, so a larger number would
    // keep the loop going for ever. Closing the channels at the end keeps the chimes started on
    // the way out of what the test then hears.
    void to(int32_t position) {
        while (TapePosition() < position) {
            TapeForward(chimes);
        }
        audio.engine.closeAll();
    }

    // Four different levels, each exact in binary floating point (0.375 is 1/4 + 1/8), because the
    // tests compare the heard samples for equality.
    static constexpr double Fixed = 0.5, Flag1 = 0.125, Flag2 = 0.25, Flag3 = 0.375;
    static constexpr int ChimeMs = 400;
};

TEST_F(TapeChimeTest, ForwardPlaysTheFixedFileOnS3WhenAlways) {
    // Entry 1 has sound flag 1, which would give 0.125. Hearing 0.5 shows that the fixed file
    // takes precedence over the flag.
    chimes.always = true;
    TapeForward(chimes);
    EXPECT_EQ(heard(), (std::pair<float, float>{0.0f, float(Fixed)}));
}

TEST_F(TapeChimeTest, ForwardChoosesByFlagOnS3) {
    chimes.always = false;
    // The three presses reach entries 1 to 3, whose flags match their numbers. Each press comes 20
    // ms into the chime before it, so hearing the exact new level also shows the old chime being
    // replaced, not mixed in.
    for (double level : {Flag1, Flag2, Flag3}) {
        TapeForward(chimes);
        EXPECT_EQ(heard(), (std::pair<float, float>{0.0f, float(level)}));
    }
    // No chime for flag 4: the channel is left as it was.
    audio.engine.closeAll();
    speech.calls.clear();
    TapeForward(chimes);
    EXPECT_EQ(heard(), (std::pair<float, float>{0.0f, 0.0f}));
    // An entry without a chime is still announced.
    EXPECT_EQ(speech.spoken(), QStringList{QString::fromUtf8("四")});
}

TEST_F(TapeChimeTest, BackChoosesByFlagOnS2EvenWhenAlways) {
    chimes.always = true;
    // Starting at entry 4, three back presses arrive at 3, 2 and 1, hence the levels in falling
    // order. The fixed 0.5 is not expected, although always is set.
    to(4);
    for (double level : {Flag3, Flag2, Flag1}) {
        TapeBack(chimes);
        EXPECT_EQ(heard(), (std::pair<float, float>{float(level), 0.0f}));
    }
}

TEST_F(TapeChimeTest, ASynchronousChimeEndsBeforeTheSpeechStarts) {
    // Here -1 stands for "has not happened yet"; clock times start at 0, so it cannot be mistaken
    // for one.
    long long spokeAt = -1;
    long long followedAt = -1;
    // Notes the clock at the speak call alone; the stop and state calls around it would otherwise
    // overwrite the time.
    speech.onCall = [&](const QString& call) {
        if (call.startsWith(QLatin1String("speak"))) {
            spokeAt = audio.clock.elapsedMs;
        }
    };
    const auto follow = [&] { followedAt = audio.clock.elapsedMs; };
    chimes.sync = true;
    TapeForward(chimes, follow);
    // The press has returned by now, with the chime under way and the announcement still waiting
    // for its end.
    EXPECT_EQ(spokeAt, -1);
    // Goes 100 ms beyond the chime, so the expected 400 shows speech tied to the moment the chime
    // ends and not to where the clock finally rests.
    audio.clock.advance(ChimeMs + 100);
    EXPECT_EQ(spokeAt, ChimeMs);
    EXPECT_EQ(followedAt, ChimeMs);

    // Without sync, the speech and the follow-up run inside the press at an unmoved clock, and the
    // chime sounds on beneath them.
    chimes.sync = false;
    const long long before = audio.clock.elapsedMs;
    TapeForward(chimes, follow);
    EXPECT_EQ(spokeAt, before);
    EXPECT_EQ(followedAt, before);
    EXPECT_TRUE(audio.engine.isPlaying(S3));
}

TEST_F(TapeChimeTest, StopDuringASynchronousChimeEndsItAndTheEntryIsNotSaid) {
    chimes.sync = true;
    bool followed = false;
    TapeForward(chimes, [&] { followed = true; });
    audio.clock.advance(100);
    TapeStop();
    // The clock now stands at 101 ms of a 400 ms chime, so the follow-up checked next was set off
    // by the stop and not by the chime running out.
    audio.clock.advance(1);
    EXPECT_TRUE(followed) << "what follows the press still runs";
    EXPECT_FALSE(audio.engine.isPlaying(S3));
    EXPECT_TRUE(speech.spoken().isEmpty());
    // The position had moved before the chime ended, so the stopped entry counts as passed and the
    // next press announces entry 2.
    EXPECT_EQ(TapePosition(), 1);
    // The next press chimes and speaks as ever.
    TapeForward(chimes);
    audio.clock.advance(ChimeMs + 1);
    EXPECT_EQ(speech.spoken(), QStringList{QString::fromUtf8("二")});
}

// --- availability and the component ---

TEST_F(TapeTest, WithoutASpeechComponentTheFileIsReadButTheTapeIsNotUsable) {
    // The fixture has already set up a working tape; it has to be released before TapeInit can be
    // seen failing to get a component.
    TapeRelease();
    speech.creatable = false;
    EXPECT_FALSE(TapeInit(QString()));
    EXPECT_FALSE(TapeAvailable());
    // The file itself is good, as the count of 1 shows. The load answers false because there is
    // nothing to say it with.
    EXPECT_FALSE(load("一,1,1\r\n"));
    EXPECT_EQ(TapeEntryCount(), 1);
    TapeForward(chimes);
    EXPECT_EQ(TapeAnnouncer(), nullptr);
    // The position still moves without speech, so the step flags remain of use to the caller.
    EXPECT_EQ(TapePosition(), 1);
}

TEST_F(TapeTest, WindowsVistaKeepsTheTapeOff) {
    ASSERT_TRUE(load("一,1,1\r\n"));
    TapeRelease();
    // Taken before TapeInit so that the unchanged count shows the system name turning it away
    // before a component is made.
    const int created = speech.created;
    EXPECT_FALSE(TapeInit(QStringLiteral("Windows Vista")));
    EXPECT_EQ(speech.created, created);
    // The two-line file is not taken up and the earlier single entry stays. This differs from a
    // component that cannot be created, where the file is still read.
    EXPECT_FALSE(load("一,1,1\r\n二,1,1\r\n"));
    EXPECT_EQ(TapeEntryCount(), 1);
}

TEST_F(TapeTest, TheAdjustGoesToTheAnnouncerThatSpeaks) {
    speech::Announcer* announcer = TapeAnnouncer();
    ASSERT_NE(announcer, nullptr);
    speech.calls.clear();
    announcer->voice();
    EXPECT_EQ(speech.calls, QStringList{QStringLiteral("voice")});
}

TEST_F(TapeTest, ReleaseEndsTheComponent) {
    EXPECT_TRUE(TapeAvailable());
    EXPECT_EQ(speech.alive, 1);
    TapeRelease();
    EXPECT_EQ(speech.alive, 0);
    EXPECT_FALSE(TapeAvailable());
    // Stopping after the release has to be harmless: there is no component left, and the log stays
    // empty.
    TapeStop();
    EXPECT_TRUE(speech.calls.isEmpty());
}

// --- readings ---

struct Reading {
    const char* name;
    const char* written;
    const char* said;
};

// WithParamInterface adds just the parameter to the tape fixture. TestWithParam would bring in a
// second testing::Test base.
class Readings : public TapeTest, public ::testing::WithParamInterface<Reading> {};

TEST_P(Readings, AreSpelledAsSaid) {
    ASSERT_TRUE(load("駅前,0,0\r\n"));
    EXPECT_EQ(SpeechText(QString::fromUtf8(GetParam().written)),
              QString::fromUtf8(GetParam().said));
}

// The rules look at more than a word's stem: 行きです turns into ユキデス but 行きます keeps its characters,
// and お降り is respelled while 降りる is not. A new rule should be tried against the last two cases,
// which must come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Tape, Readings,
    ::testing::Values(
        Reading{"Oori", "お降りの方は、お知らせください。", "オオリノカタは、お知らせください。"},
        Reading{"DoorsAndMaeori", "前降りです。中扉からお降りください。",
                "マエオリです。ナカトビラからオオリください。"},
        Reading{"Yuki", "このバスは、北団地行きです。", "このバスは、北団地ユキデス。"},
        Reading{"Joukouguchi", "乗降口付近", "ジョウコウグチ付近"},
        // Words the dictionary reads well are left alone, and so are the
        // parts of names.
        Reading{"LeftAlone", "降りる方、行きます。", "降りる方、行きます。"},
        Reading{"PartsOfNames", "次は、上川原です。", "次は、上川原です。"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TapeTest, AReadingsFileInTheFareFolderCorrectsAName) {
    QDir(dir.path()).mkdir(QStringLiteral("fares"));
    const QString fares = dir.filePath(QStringLiteral("fares/"));
    // Gives the reading in hiragana, while the text sent to the voice below carries it in
    // katakana.
    write(QStringLiteral("fares/readings.csv"), "母恋,ぼこい\n");
    write(QStringLiteral("7tp.csv"), Cp932("次は、母恋です。,1,0\r\n"));
    ASSERT_TRUE(TapeLoad(folder(), QStringLiteral("7"), fares));
    TapeForward(chimes);
    EXPECT_EQ(speech.spoken(), QStringList{QString::fromUtf8("次は、ボコイです。")});
    // The entry itself keeps its text.
    EXPECT_EQ(AnnounceText(1), QString::fromUtf8("次は、母恋です。"));

    // Read again at the next route setting: a file that went takes its
    // reading with it.
    QFile::remove(fares + QStringLiteral("readings.csv"));
    // The tape file is the same as before, so the changed announcement can only come from the
    // missing readings file. The log now holds two announcements, hence back().
    ASSERT_TRUE(TapeLoad(folder(), QStringLiteral("7"), fares));
    TapeForward(chimes);
    EXPECT_EQ(speech.spoken().back(), QString::fromUtf8("次は、母恋です。"));
}

// --- the English lines ---

TEST_F(TapeTest, EachStopIsNamedInEnglishFromTheNamesFileOrItsReading) {
    QDir(dir.path()).mkdir(QStringLiteral("fares"));
    const QString fares = dir.filePath(QStringLiteral("fares/"));
    write(QStringLiteral("fares/names.csv"), "北団地,en,Kita Danchi\n北団地,ko,기타 단지\n");
    write(QStringLiteral("fares/readings.csv"), "母恋,ぼこい\n");
    // The stops differ in where their English comes from: 北団地 from the en row of the names file,
    // 母恋 from its reading, さくら from its own kana. 本町 has neither and appears in brackets, the mark
    // for a name left to the Japanese voice. The curve warning names no stop and gives an empty
    // line, which keeps its place in the list.
    write(QStringLiteral("7tp.csv"),
          Cp932("\"ご乗車ありがとうございます。このバスは、北団地行きです。次は、母恋です。\",1,1\r\n"
                "\"次は、さくらです。\",1,1\r\n"
                "\"次は、本町です。\",1,1\r\n"
                "\"この先、カーブが続きます。\",0,2\r\n"
                "\"次は、終点、北団地です。\",1,1\r\n"
                "\"終点、北団地です。\",0,3\r\n"));
    ASSERT_TRUE(TapeLoad(folder(), QStringLiteral("7"), fares));
    for (int32_t n = 1; n <= TapeEntryCount(); ++n) {
        TapeForward(chimes);
    }
    // A stop with neither an English name nor a reading is left to the voice.
    const QStringList expected = {
        "This bus is bound for Kita Danchi. The next stop is Bokoi.",
        "The next stop is Sakura.",
        "The next stop is [本町].",
        "",
        "The next stop is Kita Danchi, the last stop.",
        "This is the last stop, Kita Danchi.",
    };
    EXPECT_EQ(speech.english, expected);
    // The Japanese is said as before.
    EXPECT_EQ(speech.spoken().front(),
              QString::fromUtf8("ご乗車ありがとうございます。このバスは、北団地ユキデス。次は、ボコイ"
                                "です。"));
}

TEST_F(TapeTest, TheEnglishFileBesideTheTapeGivesItsOwnLines) {
    // The first three bytes are a UTF-8 byte order mark, which must not reach the spoken line.
    // Line n belongs to entry n: text replaces the derived sentence, a blank line keeps it, and a
    // lone "-" silences the English. Entry 4 lies past the end of the file and is derived as
    // usual.
    write(QStringLiteral("7tp-en.txt"), "\xEF\xBB\xBFWelcome aboard.\n\n-\n");
    ASSERT_TRUE(load("次は、母恋です。,1,1\r\n次は、東町です。,1,1\r\n次は、御崎です。,1,1\r\n"
                     "次は、輪西です。,1,1\r\n"));
    EXPECT_EQ(TapeEntryCount(), 4);
    for (int32_t n = 1; n <= TapeEntryCount(); ++n) {
        TapeForward(chimes);
    }
    EXPECT_EQ(speech.english, QStringList({"Welcome aboard.", "The next stop is [東町].", "",
                                           "The next stop is [輪西]."}));
    EXPECT_EQ(EnglishFileName(QStringLiteral("30")), QStringLiteral("30tp-en.txt"));
}

// --- the sample routes ---

QStringList StopNames(const QString& csv) {
    QFile f(csv);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList names;
    // The text is split at line feeds, so a final newline leaves an empty last piece, which is
    // skipped. The stop's name is what stands before the first comma.
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.isEmpty()) {
            names << QString::fromUtf8(line.left(line.indexOf(',')));
        }
    }
    return names;
}

class SampleTape : public TapeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SampleTape, DrivesTheWholeJourneyFromTheForwardButton) {
    const QString samples = QStringLiteral(KOBRELA_SOURCE_DIR "/samples/");
    const QString route = QString::fromLatin1(GetParam());
    const QStringList stops = StopNames(samples + route + QStringLiteral(".csv"));
    // Guards the indexing and the last() call further down, and keeps a missing or nearly empty
    // stop list from passing unnoticed.
    ASSERT_GT(stops.size(), 2);
    ASSERT_TRUE(TapeLoad(samples, route));

    // Reset at section 1 shows the first stop; each step shows the next.
    int row = 0;
    for (int32_t n = 1; n <= TapeEntryCount(); ++n) {
        TapeForward(chimes);
        ASSERT_EQ(TapePosition(), n);
        EXPECT_GE(SoundFlag(n), 1);
        EXPECT_LE(SoundFlag(n), 3);
        // Follows the console's fare display: row moves on step flag 1 alone, and the entry that
        // moves it must name the stop just reached. The bound is checked before the increment, so
        // stops[row] stays valid.
        if (StepFlag(n) == 1) {
            ASSERT_LT(row + 1, stops.size()) << "entry " << n << " steps past the last stop";
            ++row;
            EXPECT_TRUE(AnnounceText(n).contains(QString::fromUtf8("次は、")));
            EXPECT_TRUE(AnnounceText(n).contains(stops[row] + QString::fromUtf8("です。")))
                << "entry " << n << " does not name " << stops[row].toStdString();
        }
    }
    // Starting from the first stop, a route of n stops needs exactly n - 1 stepping entries; fewer
    // would leave the display short of the terminus.
    EXPECT_EQ(row, stops.size() - 1);
    EXPECT_TRUE(
        AnnounceText(TapeEntryCount()).startsWith(QString::fromUtf8("終点、") + stops.last()));
    // A press at the end of the tape reports the last entry's flag again, so a 1 here would step
    // the fares past the terminus on a repeated press.
    EXPECT_EQ(StepFlag(TapeEntryCount()), 0);
    EXPECT_EQ(speech.spoken().size(), TapeEntryCount());
}

INSTANTIATE_TEST_SUITE_P(Tape, SampleTape, ::testing::Values("1", "25"),
                         [](const auto& p) { return "Route" + std::string(p.param); });

// Every clause of the sample tapes, as the tape says it, at the loudest
// volume the voice dialog offers, stays below full scale.
TEST(SampleTapeVoice, NoClauseClipsAtTheLoudestVolume) {
    speech::VoiceSettings loud;
    loud.volume = speech::VolumeRange.max;
    const speech::OpenJTalkPaths paths = speech::FindOpenJTalk(loud);
    const QString missing = speech::CheckOpenJTalk(paths);
    if (!missing.isEmpty()) {
        GTEST_SKIP() << "no real synthesiser: " << missing.toStdString();
    }
    CapturedAudio audio;
    TapeInit(QString());
    QStringList clauses;
    for (const char* route : {"1", "25"}) {
        std::vector<BroadcastEntry> entries;
        ASSERT_TRUE(ParseBroadcastFile(
            testing_support::ReadFile(QStringLiteral(KOBRELA_SOURCE_DIR "/samples/%1tp.csv")
                                          .arg(QLatin1String(route))),
            entries));
        for (const BroadcastEntry& e : entries) {
            // Respelled before it is split, so that the clauses are the ones heard in use and not
            // those of the written text.
            for (const QString& c : speech::SplitClauses(SpeechText(e.AnnounceText))) {
                // Stock phrases recur in many entries; keeping one copy of each shortens the
                // synthesis without losing a clause.
                if (!clauses.contains(c)) {
                    clauses << c;
                }
            }
        }
    }
    speech::OpenJTalkAnnouncer announcer(audio.engine, paths, loud);
    announcer.speak(clauses.join(QString()));
    // Synthesis takes real time, while the captured output moves only when advanced. The loop
    // therefore plays on while there is speech and sleeps briefly while there is none, with a
    // deadline so that a stuck synthesiser cannot hang the run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((announcer.synthesising() || audio.engine.isSpeaking()) &&
           std::chrono::steady_clock::now() < end) {
        if (audio.engine.isSpeaking()) {
            audio.output.advanceMs(100);
        } else {
            QThread::msleep(2);
        }
    }
    // Reports a loop that was ended by the deadline instead of by finished speech.
    EXPECT_FALSE(announcer.synthesising());
    EXPECT_EQ(announcer.state(), speech::Announcer::Silent);
    const float peak = audio.output.peak();
    // The ceiling is in 16-bit units, so it is divided by 32768 to compare with float samples. The
    // margin of 1e-4 is about three 16-bit steps, for rounding.
    EXPECT_LE(peak, float(speech::SpeechCeiling) / 32768.0f + 1e-4f);
    // Loud, not merely quiet.
    EXPECT_GT(peak, 0.8f);
    TapeRelease();
}

} // namespace

namespace {

// Stands for the audio engine: made on first use, before the tape, and so
// torn down after whatever was made later and registered for the exit.
bool g_engineAlive = false;
struct EngineStandIn {
    EngineStandIn() { g_engineAlive = true; }
    ~EngineStandIn() { g_engineAlive = false; }
};

// Says on the standard error whether the engine was still there when it was released.
class ReleaseNotingSpeech : public speech::Announcer {
public:
    // Writes to the standard error because that is the stream a death test matches its pattern
    // against.
    ~ReleaseNotingSpeech() override {
        std::fputs(g_engineAlive ? "released before the engine\n" : "released after the engine\n",
                   stderr);
    }
    void speak(const QString&) override {}
    void stop() override {}
    int32_t state() const override { return 0; }
    speech::VoiceSettings voice() const override { return {}; }
    void speakWith(const QString&, const speech::VoiceSettings&) override {}
    void setVoice(const speech::VoiceSettings&) override {}
};

} // namespace

// A process that ends without the exit question (the display went away)
// must not leave the speech to be torn down after the audio engine.
TEST(TapeExitTest, AnEndWithoutTheExitQuestionStillReleasesTheSpeech) {
    // The block runs in a child process, so std::exit ends that and not the test run. At exit,
    // statics and registered handlers run in reverse order: the engine is made first, so whatever
    // TapeInit registers afterwards runs while the engine still exists. Speech kept until a later
    // point would print the other message and fail the match.
    EXPECT_EXIT(
        {
            static EngineStandIn engine;
            speech::InstallAnnouncerFactory(
                [](QString*) { return std::make_unique<ReleaseNotingSpeech>(); });
            Tape::TapeInit(QStringLiteral("Linux"));
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "released before the engine");
}
