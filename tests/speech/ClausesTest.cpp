/*
 * Checks how a text is cut into clauses for the synthesiser, and how the WAV that comes back is
 * read into samples and trimmed. The splitting cases run from a table of texts and expected
 * clauses. The sound cases build their WAV bytes with the support helpers, or fill a Pcm by hand,
 * so no synthesiser is needed here.
 */
#include "speech/Clauses.h"
#include "support/SoundFiles.h"

#include <gtest/gtest.h>

using speech::Pcm;

namespace {

struct Split {
    const char* name;
    const char* text;
    std::vector<const char*> clauses;
};

class SplitClauses : public ::testing::TestWithParam<Split> {};

TEST_P(SplitClauses, KeepThePunctuationAndDropWhatCannotBeSaid) {
    QStringList expected;
    for (const char* c : GetParam().clauses) {
        expected << QString::fromUtf8(c);
    }
    EXPECT_EQ(speech::SplitClauses(QString::fromUtf8(GetParam().text)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Speech, SplitClauses,
    ::testing::Values(
        Split{"AtCommasAndStops",
              "次は、駅前です。お降りの方は、お知らせください。",
              {"次は、", "駅前です。", "お降りの方は、", "お知らせください。"}},
        Split{"NoPunctuation", "次は駅前です", {"次は駅前です"}},
        Split{"ExclamationAndQuestion", "危ない！大丈夫？はい", {"危ない！", "大丈夫？", "はい"}},
        Split{"PunctuationAlone", "、、次は。。 ", {"次は。"}},
        Split{"ControlCharactersAreBlanks", " 次は\r\n駅前\t", {"次は  駅前"}},
        Split{"Nothing", " \n ", {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Speech, OverlongTextsAreCut) {
    // The text has no punctuation, so length alone forces the cuts.
    const QStringList clauses = speech::SplitClauses(QString(5000, QChar(u'あ')));
    qsizetype total = 0;
    for (const QString& c : clauses) {
        EXPECT_LE(c.size(), speech::MaxClauseChars);
        total += c.size();
    }
    EXPECT_EQ(total, speech::MaxTextChars);
}

TEST(Speech, TheSynthesisersWavIsRead) {
    Pcm pcm;
    ASSERT_TRUE(
        speech::ReadPcm16Wav(testing_support::Pcm16Wav(48000, 1, {1, -2, 32767, -32768}), pcm));
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{1, -2, 32767, -32768}));
    EXPECT_EQ(pcm.rate, 48000);
    EXPECT_EQ(pcm.channels, 1);

    // A data chunk that claims more than the file holds gives what is there.
    QByteArray cut = testing_support::Pcm16Wav(22050, 2, {1, 2, 3, 4, 5, 6});
    // Six samples take 12 bytes, and cutting 5 leaves 7. A stereo frame takes 4, so one whole
    // frame, {1, 2}, remains. The 3 bytes after it are dropped, even though they hold a complete
    // left sample.
    cut.chop(5);
    ASSERT_TRUE(speech::ReadPcm16Wav(cut, pcm));
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{1, 2}));
}

TEST(Speech, OtherSoundFilesAreRefused) {
    using testing_support::WavFile;
    const QByteArray data(400, '\x10');
    // In order: no bytes, no header, 8 bits, format 3 with 32 bits, three channels, a rate of 100,
    // and a file cut off before its sample data.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray(100, 'R'), WavFile(1, 1, 48000, 8, 1, data),
          WavFile(3, 1, 48000, 32, 4, data), WavFile(1, 3, 48000, 16, 6, data),
          WavFile(1, 1, 100, 16, 2, data), testing_support::Pcm16Wav(48000, 1, {1}).left(36)}) {
        Pcm pcm;
        EXPECT_FALSE(speech::ReadPcm16Wav(bytes, pcm));
    }
}

TEST(Speech, SilenceAroundAClauseIsTrimmed) {
    Pcm pcm;
    // At this rate a sample lasts 1 ms, so the margins of 20 and 300 passed below are also sample
    // counts: 500 quiet samples shrink to 20 and 700 to 300.
    pcm.rate = 1000;
    pcm.samples.assign(500, 10); // background below the quiet level
    pcm.samples.insert(pcm.samples.end(), 100, 2000);
    pcm.samples.insert(pcm.samples.end(), 700, -5);
    speech::TrimSilence(pcm, 20, 300);
    ASSERT_EQ(pcm.samples.size(), 20u + 100u + 300u);
    EXPECT_EQ(pcm.samples[19], 10);
    EXPECT_EQ(pcm.samples[20], 2000);
    EXPECT_EQ(pcm.samples[119], 2000);

    Pcm quiet;
    quiet.rate = 1000;
    // A level of 64 still counts as quiet. With nothing louder in it the sound becomes empty
    // rather than keeping the margins.
    quiet.samples.assign(300, 64);
    speech::TrimSilence(quiet, 20, 300);
    EXPECT_TRUE(quiet.samples.empty());
}

} // namespace
