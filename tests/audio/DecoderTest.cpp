#include "audio/MidiFile.h"
#include "audio/WaveDecoder.h"
#include "support/SoundFiles.h"

#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using audio::DecodeWave;
using audio::InspectMidi;
using testing_support::Pcm16Wav;
using testing_support::SmfFile;
using testing_support::WavFile;

namespace {

// Serves as both the file's rate and the output rate in the layout tests, so no resampling
// disturbs the frame counts or levels.
constexpr int Rate = 48000;
constexpr int Frames = 200;

QByteArray Repeat(const QByteArray& unit, int times) {
    QByteArray out;
    for (int i = 0; i < times; ++i) {
        out += unit;
    }
    return out;
}

// Low byte first, as RIFF stores numbers: 16384 is 0x4000 and becomes 00 40. Bits above the lower
// sixteen are dropped.
QByteArray Le16(int v) {
    QByteArray b;
    b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
    return b;
}

// Every sample is +0.5 of full scale, in each layout.
QByteArray HalfPcm8() {
    // 8-bit WAVE samples are unsigned with silence at 128, so 192 is (192 - 128) / 128 = 0.5.
    return WavFile(1, 1, Rate, 8, 1, QByteArray(Frames, char(192)));
}
QByteArray HalfPcm16() {
    // 16384 / 32768 = 0.5.
    return Pcm16Wav(Rate, 1, std::vector<int16_t>(Frames, 16384));
}
QByteArray HalfPcm24() {
    // Little endian, so the bytes read 0x400000, half of the 24-bit full scale 0x800000.
    return WavFile(1, 1, Rate, 24, 3, Repeat(QByteArray::fromHex("000040"), Frames));
}
QByteArray HalfPcm32() {
    return WavFile(1, 1, Rate, 32, 4, Repeat(QByteArray::fromHex("00000040"), Frames));
}
QByteArray HalfFloat32() {
    // Format tag 3 means IEEE float, and 0x3F000000 is 0.5 in single precision.
    return WavFile(3, 1, Rate, 32, 4, Repeat(QByteArray::fromHex("0000003f"), Frames));
}
QByteArray HalfFloat64() {
    return WavFile(3, 1, Rate, 64, 8, Repeat(QByteArray::fromHex("000000000000e03f"), Frames));
}
QByteArray HalfExtensible16() {
    // cbSize 22, valid bits, channel mask, then the PCM sub-format GUID.
    const QByteArray extra = QByteArray::fromHex("1600"
                                                 "1000"
                                                 "04000000"
                                                 "0100000000001000800000aa00389b71");
    // The tag 0xFFFE only says that the real coding is in the extra bytes. There the GUID begins
    // with 01 00, the tag for PCM.
    return WavFile(0xFFFE, 1, Rate, 16, 2, Repeat(Le16(16384), Frames), extra);
}
QByteArray HalfImaAdpcm() {
    // One block: the first sample in the header, then 64 nibbles of 0, which
    // keep the predictor where it is.
    const QByteArray block = QByteArray::fromHex("00400000") + QByteArray(32, '\0');
    // A block is 4 header bytes and 32 data bytes, 36 in all, and holds 1 + 64 = 65 samples. The
    // extra part gives its own size, 2, and then that 65.
    return WavFile(0x11, 1, Rate, 4, 36, Repeat(block, 4), Le16(2) + Le16(65));
}
QByteArray HalfMsAdpcm() {
    // Predictor 0 (coefficients 256, 0) repeats the last sample for nibble 0.
    QByteArray extra = Le16(32) + Le16(66) + Le16(7);
    const int coef[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                            {240, 0}, {460, -208}, {392, -232}};
    for (const auto& c : coef) {
        // The mask turns a negative coefficient into its 16-bit two's complement: -256 becomes
        // 0xFF00.
        extra += Le16(c[0] & 0xFFFF) + Le16(c[1] & 0xFFFF);
    }
    // Predictor index, step 16, then the two starting samples, both 16384. These 7 bytes and 32 of
    // nibbles make the block size of 39.
    const QByteArray block = QByteArray::fromHex("00"
                                                 "1000"
                                                 "0040"
                                                 "0040") +
                             QByteArray(32, '\0');
    return WavFile(2, 1, Rate, 4, 39, Repeat(block, 3), extra);
}

struct LayoutCase {
    const char* name;
    std::function<QByteArray()> file;
    // Frames expected after decoding. For ADPCM this is blocks times samples per block, such as 4
    // * 65 = 260.
    int frames;
};

class EveryLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(EveryLayout, DecodesToTheSameLevelOnBothSides) {
    const auto wave = DecodeWave(GetParam().file(), Rate);
    ASSERT_TRUE(wave.info.playable) << wave.info.problem.toStdString();
    // Decoded frames are interleaved stereo even for a mono file, so 200 frames give 400 samples.
    ASSERT_EQ(wave.frames.size(), size_t(GetParam().frames) * 2);
    for (float s : wave.frames) {
        ASSERT_NEAR(s, 0.5f, 0.002f);
    }
    EXPECT_NEAR(wave.info.seconds, double(GetParam().frames) / Rate, 1e-9);
}

// The last argument names each test after its case. GoogleTest needs these names to be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(AudioDecode, EveryLayout,
                         ::testing::Values(LayoutCase{"Pcm8", HalfPcm8, Frames},
                                           LayoutCase{"Pcm16", HalfPcm16, Frames},
                                           LayoutCase{"Pcm24", HalfPcm24, Frames},
                                           LayoutCase{"Pcm32", HalfPcm32, Frames},
                                           LayoutCase{"Float32", HalfFloat32, Frames},
                                           LayoutCase{"Float64", HalfFloat64, Frames},
                                           LayoutCase{"Extensible", HalfExtensible16, Frames},
                                           LayoutCase{"ImaAdpcm", HalfImaAdpcm, 4 * 65},
                                           LayoutCase{"MsAdpcm", HalfMsAdpcm, 3 * 66}),
                         [](const auto& p) { return std::string(p.param.name); });

// As a recorder leaves a file while it records: both sizes 0xFFFFFFFF.
QByteArray Streamed(QByteArray file) {
    const qsizetype data = file.indexOf("data", 12);
    file.replace(4, 4, QByteArray(4, char(0xFF)));
    file.replace(data + 4, 4, QByteArray(4, char(0xFF)));
    return file;
}

TEST_P(EveryLayout, PlaysToTheEndOfTheFileWhenStreamed) {
    const auto wave = DecodeWave(Streamed(GetParam().file()), Rate);
    ASSERT_TRUE(wave.info.playable) << wave.info.problem.toStdString();
    ASSERT_EQ(wave.frames.size(), size_t(GetParam().frames) * 2);
    for (float s : wave.frames) {
        ASSERT_NEAR(s, 0.5f, 0.002f);
    }
}

TEST(AudioDecode, AStreamedFileCutInAFrameEndsAtTheLastWholeOne) {
    const auto wave = DecodeWave(Streamed(HalfPcm16()) + char(0x40), Rate);
    ASSERT_TRUE(wave.info.playable) << wave.info.problem.toStdString();
    EXPECT_EQ(wave.frames.size(), size_t(Frames) * 2);
}

TEST(AudioDecode, PlaysFromOneKilohertzTo384) {
    for (int rate : {1000, 8000, 11025, 22050, 44100, 96000, 192000, 384000}) {
        const auto wave = DecodeWave(testing_support::LevelWav(0.5, 500, rate), Rate);
        ASSERT_TRUE(wave.info.playable) << rate << ": " << wave.info.problem.toStdString();
        EXPECT_NEAR(wave.info.seconds, 0.5, 0.01) << rate;
        EXPECT_NEAR(wave.frames[wave.frames.size() / 2], 0.5f, 0.01f) << rate;
    }
    for (int rate : {500, 999, 384001, 400000}) {
        const auto wave = DecodeWave(testing_support::LevelWav(0.5, 500, rate), Rate);
        EXPECT_FALSE(wave.info.playable) << rate;
        EXPECT_EQ(wave.info.problem, QStringLiteral("unsupported sample rate %1").arg(rate));
    }
}

TEST(AudioDecode, StereoKeepsItsSides) {
    // Two frames of a left and a right sample: 16384 / 32768 = 0.5 and -8192 / 32768 = -0.25.
    const auto wave = DecodeWave(Pcm16Wav(Rate, 2, {16384, -8192, 16384, -8192}), Rate);
    ASSERT_TRUE(wave.info.playable);
    EXPECT_EQ(wave.info.channels, 2);
    ASSERT_EQ(wave.frames.size(), 4u);
    EXPECT_FLOAT_EQ(wave.frames[0], 0.5f);
    EXPECT_FLOAT_EQ(wave.frames[1], -0.25f);
}

TEST(AudioDecode, ResamplesToTheOutputRate) {
    const auto wave = DecodeWave(testing_support::LevelWav(0.5, 1000, 22050), Rate);
    ASSERT_TRUE(wave.info.playable);
    EXPECT_EQ(wave.info.rate, 22050);
    // One second must stay one second, within one per cent or 480 frames, since a resampler may
    // differ a little in length at the ends.
    EXPECT_NEAR(double(wave.frames.size() / 2), Rate, Rate / 100.0);
    // The index counts samples, so 48000 is the left side of frame 24000. That is the middle of
    // the sound, away from edge effects of the resampler.
    EXPECT_NEAR(wave.frames[Rate], 0.5f, 0.01f);
}

// Shared by the refusal tests for WAVE and for MIDI.
struct BadCase {
    const char* name;
    std::function<QByteArray()> file;
};

class BadWave : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadWave, IsRefusedWithAReason) {
    const auto wave = DecodeWave(GetParam().file(), Rate);
    EXPECT_FALSE(wave.info.playable);
    EXPECT_FALSE(wave.info.problem.isEmpty());
    EXPECT_TRUE(wave.frames.empty());
}

// TruncatedData loses 100 of its 400 data bytes, so the header claims more than is there.
// ImaBlockMismatch claims 99 samples for a 36-byte block that holds 65. SecondFormatChunk would
// slip through if the length were judged by the last format chunk.
INSTANTIATE_TEST_SUITE_P(
    AudioDecode, BadWave,
    ::testing::Values(
        BadCase{"Empty", [] { return QByteArray(); }},
        BadCase{"Garbage", [] { return QByteArray("this is not a sound file at all"); }},
        BadCase{"NoFormat", [] { return QByteArray("RIFF\x04\0\0\0WAVE", 12); }},
        BadCase{"NoData",
                [] {
                    // Cutting at the tag of the data chunk leaves the format chunk whole, so only
                    // the missing data can be the cause.
                    QByteArray f = HalfPcm16();
                    return f.left(f.indexOf("data"));
                }},
        BadCase{"TruncatedData", [] { return HalfPcm16().chopped(100); }},
        BadCase{"UnknownTag", [] { return WavFile(0x55, 1, Rate, 0, 1, QByteArray(400, 'x')); }},
        BadCase{"NoChannels", [] { return WavFile(1, 0, Rate, 16, 2, QByteArray(400, 0)); }},
        BadCase{"NoRate", [] { return WavFile(1, 1, 0, 16, 2, QByteArray(400, 0)); }},
        BadCase{"NoBlockAlign", [] { return WavFile(1, 1, Rate, 16, 0, QByteArray(400, 0)); }},
        BadCase{
            "ImaBlockMismatch",
            [] { return WavFile(0x11, 1, Rate, 4, 36, QByteArray(72, 0), Le16(2) + Le16(99)); }},
        // 8-bit mono at 8 kHz: 181 seconds in 1.4 MB.
        BadCase{"TooLong",
                [] { return WavFile(1, 1, 8000, 8, 1, QByteArray(181 * 8000, char(128))); }},
        // The first header is the one a decoder plays: 181 s at 1 kHz, while
        // the second claims 48 kHz and so under 4 s.
        BadCase{"SecondFormatChunk",
                [] {
                    return testing_support::RiffWave(
                        {{"fmt ", testing_support::FormatChunk(1, 1, 1000, 8, 1)},
                         {"fmt ", testing_support::FormatChunk(1, 1, Rate, 8, 1)},
                         {"data", QByteArray(181 * 1000, char(128))}});
                }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AudioDecode, AFifoIsRefusedWithoutBlocking) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pipe.wav"));
    // Nothing ever opens the pipe for writing, so a plain blocking open for reading would wait for
    // good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    std::promise<void> done;
    QByteArray bytes;
    QString problem;
    // Starts as true, so that the false checked below must come from the call.
    bool read = true;
    // The thread writes to locals of this test by reference, so it must be joined before they are
    // read or go out of scope.
    std::thread reader([&] {
        read = audio::ReadSoundFile(path, audio::MaxWaveFileBytes, bytes, problem);
        done.set_value();
    });
    if (done.get_future().wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the blocked open go, so that the test ends.
        ::close(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK));
        ADD_FAILURE() << "opening a FIFO blocked";
    }
    reader.join();
    EXPECT_FALSE(read);
    EXPECT_EQ(problem, QStringLiteral("a named pipe (FIFO), not an ordinary file"));
}

// NaN, +Inf and -Inf, then an ordinary sample, as 32- or 64-bit floats.
QByteArray NonFiniteFloats(int bits, int rate) {
    QByteArray data;
    for (int i = 0; i < 100; ++i) {
        for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL, 0.5}) {
            if (bits == 32) {
                const float f = float(v);
                data.append(reinterpret_cast<const char*>(&f), sizeof f);
            } else {
                data.append(reinterpret_cast<const char*>(&v), sizeof v);
            }
        }
    }
    return WavFile(3, 1, rate, bits, bits / 8, data);
}

class NonFinite : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(NonFinite, SamplesBecomeFiniteBeforeTheMix) {
    const auto [bits, rate] = GetParam();
    const auto wave = DecodeWave(NonFiniteFloats(bits, rate), Rate);
    ASSERT_TRUE(wave.info.playable) << wave.info.problem.toStdString();
    ASSERT_FALSE(wave.frames.empty());
    for (float s : wave.frames) {
        ASSERT_TRUE(std::isfinite(s));
    }
    // Without resampling the frames match the input one to one. At 22050 Hz neighbouring samples
    // are blended, so there only finiteness is checked.
    if (rate == Rate) {
        // Left and right of the first four frames: NaN is silence, infinities full scale.
        const std::vector<float> first(wave.frames.begin(), wave.frames.begin() + 8);
        EXPECT_EQ(first, (std::vector<float>{0, 0, 1, 1, -1, -1, 0.5f, 0.5f}));
    }
}

// Two widths times two rates make four tests, with names such as Float32At22050.
INSTANTIATE_TEST_SUITE_P(AudioDecode, NonFinite,
                         ::testing::Combine(::testing::Values(32, 64),
                                            ::testing::Values(Rate, 22050)),
                         [](const auto& p) {
                             return "Float" + std::to_string(std::get<0>(p.param)) + "At" +
                                    std::to_string(std::get<1>(p.param));
                         });

TEST(AudioDecode, RefusesFilesAboveTheSizeLimit) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("huge.wav")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(HalfPcm16());
    // One byte over the limit. The file still begins as a valid WAVE, so its size is what gets it
    // refused.
    ASSERT_TRUE(f.resize(audio::MaxWaveFileBytes + 1));
    f.close();
    QByteArray bytes;
    QString problem;
    EXPECT_FALSE(audio::ReadSoundFile(f.fileName(), audio::MaxWaveFileBytes, bytes, problem));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_FALSE(problem.isEmpty());
}

TEST(AudioDecode, MeasuresMidiThroughTempoChanges) {
    // 480 ticks a quarter: one quarter at 0.5 s, then tempo 1 s a quarter for
    // two quarters.
    const QByteArray events = QByteArray::fromHex("00ff510307a120"
                                                  "00903c64"
                                                  "8360ff51030f4240"
                                                  "8740803c40");
    const auto midi = InspectMidi(SmfFile(events));
    ASSERT_TRUE(midi.info.playable) << midi.info.problem.toStdString();
    // 0.5 + 2 * 1.0. Taking the first tempo throughout would give 1.5, and the last one 3.0.
    EXPECT_NEAR(midi.info.seconds, 2.5, 1e-9);
    EXPECT_EQ(midi.info.kind, audio::SoundKind::Midi);
}

TEST(AudioDecode, MidiRunningStatusAndRmidWrapper) {
    // Two notes with running status, 1 s in all at the default tempo.
    const QByteArray smf = SmfFile(QByteArray::fromHex("00903c64"
                                                       "83603c00"
                                                       "003e64"
                                                       "83603e00"));
    EXPECT_NEAR(InspectMidi(smf).info.seconds, 1.0, 1e-9);

    QByteArray riff("RIFF");
    // The RIFF size counts the form type RMID (4), the header of the data chunk (8) and the MIDI
    // bytes. Only its two low bytes are written, so the body must stay below 65536.
    const qint64 body = 4 + 8 + smf.size();
    riff += char(body & 0xFF);
    riff += char(body >> 8 & 0xFF);
    riff += QByteArray(2, '\0');
    riff += "RMIDdata";
    riff += char(smf.size() & 0xFF);
    riff += char(smf.size() >> 8 & 0xFF);
    riff += QByteArray(2, '\0');
    riff += smf;
    const auto wrapped = InspectMidi(riff);
    ASSERT_TRUE(wrapped.info.playable);
    // The wrapper must be stripped, leaving the MIDI bytes exactly as they went in.
    EXPECT_EQ(wrapped.smf, smf);
}

class BadMidi : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadMidi, IsRefusedWithAReason) {
    const auto midi = InspectMidi(GetParam().file());
    EXPECT_FALSE(midi.info.playable);
    EXPECT_FALSE(midi.info.problem.isEmpty());
}

// DataWithoutStatus starts with data bytes when no earlier status exists to reuse. In
// UnendedLength each length byte has its continuation bit set, so the length never ends within the
// four bytes MIDI allows.
INSTANTIATE_TEST_SUITE_P(
    AudioDecode, BadMidi,
    ::testing::Values(
        BadCase{"Garbage", [] { return QByteArray("MThx not a midi file"); }},
        BadCase{"TruncatedTrack", [] { return testing_support::NoteSmf(480).chopped(3); }},
        BadCase{"DataWithoutStatus", [] { return SmfFile(QByteArray::fromHex("003c64")); }},
        BadCase{"UnendedLength", [] { return SmfFile(QByteArray::fromHex("00f0ffffffff")); }},
        BadCase{"MissingTrack",
                [] {
                    QByteArray f = testing_support::NoteSmf(480);
                    // Byte 11 is the low byte of the track count in the MThd header, so the file
                    // now claims two tracks but holds one.
                    f[11] = 2;
                    return f;
                }},
        // The slowest tempo and a delta of 2^28 - 1 ticks: years.
        BadCase{"TooLong",
                [] {
                    return SmfFile(QByteArray::fromHex("00ff5103ffffff"
                                                       "ffffff7f903c64"));
                }}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace

// The first conversions of a process, on many threads at once, all succeed:
// SDL fills its converter table on first use without a lock, and a thread
// that found it half filled refused to convert ("cannot decode PCM").
TEST(WaveDecoder, FirstDecodesOnManyThreadsAtOnceAllSucceed) {
    const QByteArray wav = testing_support::LevelWav(0.5, 50);
    constexpr int Threads = 8;
    // Acts as a starting gate: the workers wait on it, so that their first conversions overlap as
    // much as possible.
    std::promise<void> go;
    const std::shared_future<void> start = go.get_future().share();
    std::vector<std::future<QString>> results;
    for (int i = 0; i < Threads; ++i) {
        // The async policy forces a thread for each task, where the default could defer them to
        // run one by one in get(). Each task copies the shared future, while wav is only read and
        // outlives them.
        results.push_back(std::async(std::launch::async, [&wav, start] {
            start.wait();
            const audio::DecodedWave d = DecodeWave(wav, Rate);
            // The added space keeps a failure with an empty problem text from looking like a
            // success.
            return d.info.playable ? QString() : d.info.problem + QStringLiteral(" ");
        }));
    }
    go.set_value();
    for (auto& r : results) {
        EXPECT_EQ(r.get(), QString());
    }
}
