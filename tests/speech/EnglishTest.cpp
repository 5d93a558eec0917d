/*
 * Checks how a Japanese announcement is turned into an English line and how that line is voiced.
 * The first tests work on text alone: romanised readings, sentences built around a stop name, and
 * the arguments for the English synthesiser. The EnglishVoice tests run both real synthesisers,
 * play the Japanese and then the English into captured audio, and judge the result by length,
 * pauses, peak and a speech recogniser. They are skipped on a machine that lacks the programs.
 */
#include "support/CoreFakes.h"
#include "speech/Clauses.h"
#include "speech/English.h"
#include "speech/Flite.h"
#include "speech/OpenJTalk.h"
#include "support/Fakes.h"
#include "support/SoundFiles.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using speech::EnglishLine;
using speech::EnglishLineFor;
using speech::RomanisedReading;

namespace {

TEST(EnglishTest, ReadingsAreRomanisedByTheTransliterator) {
    // A reading that still holds kanji gives an empty result as a whole: みどり野 does not become
    // "Midori". A middle dot or a blank starts a new capitalised word, half-width kana are
    // accepted, and the long vowel mark is dropped, as in "Nyutaun".
    const std::pair<const char*, const char*> cases[] = {
        {"ホンマチイッチョウメ", "Honmachiitchoume"},
        {"しんかわ・ばし", "Shinkawa Bashi"},
        {"ニュータウン", "Nyutaun"},
        {"ｵｵｲｹ", "Ooike"},
        {"みどり野", ""},
        {"キタダンチ ユキ", "Kitadanchi Yuki"},
        {"本町", ""},
        {"", ""},
    };
    for (const auto& [reading, latin] : cases) {
        EXPECT_EQ(RomanisedReading(QString::fromUtf8(reading)), QString::fromUtf8(latin))
            << reading;
    }
}

TEST(EnglishTest, SentencesThatNameAStopBecomeEnglish) {
    // Knows a single stop. An empty answer means there is no English name, and the written name
    // then stays in the line for the Japanese voice.
    const auto nameOf = [](const QString& written) {
        return written == u"北団地" ? QStringLiteral("Kita Danchi") : QString();
    };
    // Puts brackets around the parts left to the Japanese voice, so that the expected strings show
    // which names were not translated.
    const auto shown = [](const EnglishLine& line) {
        return line.text([](const QString& w) { return '[' + w + ']'; }).toStdString();
    };
    // Sentences that name no stop, such as thanks and safety notices, drop out, and the remaining
    // ones are joined with a blank. The fourth case does without both the comma after 次は and the
    // closing full stop.
    const std::pair<const char*, const char*> cases[] = {
        {"ご乗車ありがとうございます。このバスは、北団地行きです。次は、本町一丁目です。お降りの方"
         "は、お知らせください。",
         "This bus is bound for Kita Danchi. The next stop is [本町一丁目]."},
        {"次は、終点、北団地です。お忘れ物のないよう、ご注意ください。",
         "The next stop is Kita Danchi, the last stop."},
        {"終点、北団地です。ご乗車、ありがとうございました。",
         "This is the last stop, Kita Danchi."},
        {"次は市役所前です", "The next stop is [市役所前]."},
        {"この先、カーブが続きます。おつかまりください。", ""},
        {"", ""},
    };
    for (const auto& [japanese, english] : cases) {
        EXPECT_EQ(shown(EnglishLineFor(QString::fromUtf8(japanese), nameOf)), english) << japanese;
    }
    EXPECT_TRUE(EnglishLineFor(QStringLiteral("お降りの方は、お知らせください。"), nameOf).isEmpty());
}

TEST(EnglishTest, TheSettingsSpeedAndPitchReachTheEnglishVoice) {
    speech::VoiceSettings voice;
    voice.speed = 2.0;
    voice.pitch = 12.0;
    const QStringList args = speech::FliteArguments({QStringLiteral("flite")}, voice,
                                                    QStringLiteral("-x"), QStringLiteral("o.wav"));
    // Stretch is the inverse of speed: 1 / 2.0 gives 0.500, so a faster setting makes shorter
    // sounds.
    EXPECT_TRUE(args.contains(QStringLiteral("duration_stretch=0.500")));
    EXPECT_TRUE(args.contains(QStringLiteral("int_f0_target_mean=210.000")));
    // The text is the text, whatever it starts with.
    EXPECT_EQ(args.mid(args.size() - 2), QStringList({QStringLiteral("-t"), QStringLiteral("-x")}));
}

constexpr long long PerMs = audio::DefaultAudioRate / 1000;

// Waits in real time, because the synthesis does not follow the captured audio's clock.
bool WaitFor(const std::function<bool()>& done, int ms = 30000) {
    return testing_support::WaitInRealTime(done, ms);
}

// Both real voices, where this machine has them.
class EnglishVoice : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests below may rely on
        // both voices being there.
        paths = speech::FindOpenJTalk(speech::VoiceSettings{});
        if (const QString missing = speech::CheckOpenJTalk(paths); !missing.isEmpty()) {
            GTEST_SKIP() << "no Japanese voice: " << missing.toStdString();
        }
        english = speech::FindFlite();
        if (const QString missing = speech::CheckFlite(english); !missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString() << " (./test installs it)";
        }
    }
    // Says the text and the line in turn; the left channel of what played.
    std::vector<float> say(const QString& japanese, const EnglishLine& line,
                           const speech::VoiceSettings& voice = {}) {
        // A new announcer and an emptied capture for each call, so the returned length belongs to
        // this announcement alone. The output moves only when advanced; waiting for the synthesis
        // first keeps a slow machine from adding silence. Lengths grow in steps of 100 ms.
        speech::OpenJTalkAnnouncer a(audio.engine, paths, voice, english);
        audio.output.clear();
        a.speakInTurn(japanese, line);
        EXPECT_TRUE(WaitFor([&] { return !a.synthesising(); }));
        while (audio.engine.isSpeaking()) {
            audio.output.advanceMs(100);
        }
        EXPECT_EQ(a.state(), speech::Announcer::Silent);
        std::vector<float> left;
        const auto& all = audio.output.captured();
        // Samples are interleaved by channel, so stepping by the channel count from index 0 picks
        // out the left one.
        for (size_t i = 0; i < all.size(); i += audio::AudioChannels) {
            left.push_back(all[i]);
        }
        return left;
    }

    testing_support::CapturedAudio audio;
    speech::OpenJTalkPaths paths;
    speech::FlitePaths english;
};

// The longest stretch below a level, as [from, to) frames.
std::pair<size_t, size_t> LongestQuiet(const std::vector<float>& s, size_t from, size_t to) {
    constexpr float quiet = 0.01f;
    std::pair<size_t, size_t> best{from, from};
    size_t start = from;
    for (size_t i = from; i < to; ++i) {
        if (std::fabs(s[i]) >= quiet) {
            // A stretch counts only once a louder sample closes it, so silence running to the end
            // is ignored and the returned end is where sound resumes. Samples 0.5, 0, 0, 0.5 give
            // {1, 3}; with no quiet stretch the result is {from, from}.
            if (i - start > best.second - best.first) {
                best = {start, i};
            }
            start = i + 1;
        }
    }
    return best;
}

// What the recogniser hears in 16 kHz mono, or empty without one.
QString Recognised(const std::vector<float>& s, size_t from, size_t to, QString* skip) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pocketsphinx_continuous"));
    // The reason goes back through skip because GTEST_SKIP has to be called in the test itself to
    // end it.
    if (program.isEmpty() ||
        !QFile::exists(QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us"))) {
        *skip = QStringLiteral("no recogniser: install pocketsphinx and pocketsphinx-en-us");
        return {};
    }
    QByteArray pcm;
    // Relies on the output rate being a multiple of 16000. Each group of step frames is averaged
    // into one sample, and an incomplete group at the end is left out.
    const size_t step = audio::DefaultAudioRate / 16000;
    for (size_t i = from; i + step <= to; i += step) {
        float sum = 0;
        for (size_t k = 0; k < step; ++k) {
            sum += s[i + k];
        }
        // Clamped before scaling, so the largest result is 32767 either way and the cast cannot
        // overflow.
        const auto v = int16_t(std::lround(std::clamp(sum / float(step), -1.0f, 1.0f) * 32767));
        pcm.append(reinterpret_cast<const char*>(&v), 2);
    }
    QTemporaryDir dir;
    const QString raw = dir.filePath(QStringLiteral("line.raw"));
    testing_support::WriteFile(raw, pcm);
    QProcess p;
    p.start(program, {QStringLiteral("-infile"), raw, QStringLiteral("-logfn"),
                      QStringLiteral("/dev/null"), QStringLiteral("-samprate"),
                      QStringLiteral("16000"), QStringLiteral("-input_endian"),
                      QStringLiteral("little")});
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

TEST_F(EnglishVoice, TheEnglishLineFollowsTheJapaneseAndIsUnderstood) {
    const QString japanese = QStringLiteral("次は、市役所前です。");
    EnglishLine line;
    line.parts.push_back({QStringLiteral("The next stop is City Hall."), {}});
    // The same Japanese without a line is the yardstick: what the second recording has beyond it
    // is the English and the pause before it.
    const std::vector<float> alone = say(japanese, {});
    const std::vector<float> both = say(japanese, line);
    ASSERT_GT(both.size(), alone.size() + 800 * PerMs);

    // Where the Japanese ends, the English begins within 300 ms.
    const auto [quietFrom, quietTo] = LongestQuiet(both, alone.size() / 2, both.size() - PerMs);
    // The search began halfway through the Japanese, and the longest pause from there on is taken
    // as the seam between the languages. Its end, quietTo, is also where the recogniser starts
    // listening.
    EXPECT_LE(quietTo - quietFrom, size_t(300 * PerMs));
    float peak = 0;
    for (const float v : both) {
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, float(speech::SpeechCeiling) / 32768.0f + 1e-4f);
    EXPECT_GT(peak, 0.05f);

    QString skip;
    const QString heard = Recognised(both, quietTo, both.size(), &skip);
    if (!skip.isEmpty()) {
        GTEST_SKIP() << skip.toStdString();
    }
    EXPECT_TRUE(heard.contains(QStringLiteral("next stop"))) << heard.toStdString();
}

TEST_F(EnglishVoice, AStopWithoutANameIsSaidAsTheJapaneseVoiceReadsIt) {
    // No name lookup is given, so 東町 stays a part for the Japanese voice inside the English
    // sentence.
    EnglishLine line = EnglishLineFor(QStringLiteral("次は、東町です。"), {});
    const std::vector<float> said = say(QStringLiteral("次は、東町です。"), line);
    const std::vector<float> alone = say(QStringLiteral("次は、東町です。"), {});
    EXPECT_GT(said.size(), alone.size() + 800 * PerMs);
}

TEST_F(EnglishVoice, TheEnglishLineCanBeTurnedOff) {
    speech::VoiceSettings off;
    off.english = false;
    EnglishLine line;
    line.parts.push_back({QStringLiteral("The next stop is City Hall."), {}});
    const std::vector<float> alone = say(QStringLiteral("次は、市役所前です。"), {});
    const std::vector<float> withOff = say(QStringLiteral("次は、市役所前です。"), line, off);
    // Equal lengths show that a line turned off adds nothing, not even a pause.
    EXPECT_EQ(withOff.size(), alone.size());
}

} // namespace
