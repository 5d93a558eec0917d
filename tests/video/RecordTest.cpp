// A short ride rendered by the program into files and read back through
// FFmpeg: the streams, the length, the pictures against the panel's own
// drawing, a chime against its frame, the refusals and an interrupted render.

#include "app/CommandLine.h"
#include "app/Kobrela.h"
#include "app/RideRecording.h"
#include "console/ConsoleWindow.h"
#include "console/ControlNames.h"
#include "console/RideWindow.h"
#include "fare/Timetable.h"
#include "panel/FareDisplayWindow.h"
#include "platform/AppInfo.h"
#include "support/Controls.h"
#include "support/Fakes.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <cmath>
#include <csignal>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// The trip's 235 s take 23.5 s of video at this speed. With the 3 s of the lamp test, which is not
// sped up, that makes 26.5 s or 795 frames.
constexpr int Speed = 10;
// The renders that succeed pass no --fps, so this has to equal the rate the program uses when none
// is given.
constexpr int Fps = 30;
// The sample route's twelve stops, 20 s apart: 6:59:45 to 7:03:40.
constexpr double TripSeconds = 15 + 11 * 20;
// The reset's lamp test comes before the ride's clock starts.
constexpr double ResetSeconds = 3;

// What a file holds, decoded whole: the pictures and the sound as mono.
struct Decoded {
    // FFmpeg's names in the order of the streams. The tests compare the whole list, so the
    // pictures must come before the sound.
    QStringList codecs;
    // Seconds as the container states them, or 0 when the file cannot be opened or gives no
    // length.
    double duration = 0;
    // Each picture stays in memory at 4 bytes a pixel: one of 960 x 540 takes about 2 MB, so files
    // decoded this way should be short.
    std::vector<QImage> frames;
    std::vector<float> sound;
    // The rate of the last sound frame decoded, which stays 0 when the file gave no sound.
    int rate = 0;
};

// Each stream gets its own decoder, the packets are fed in file order, and each decoder is emptied
// once more at the end. A file that cannot be opened gives an empty result, so the fault shows in
// the caller's checks of codecs, length or frames.
Decoded Decode(const QString& path) {
    Decoded d;
    AVFormatContext* format = nullptr;
    // On failure FFmpeg leaves the pointer null, so the early return has nothing to free.
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) {
        return d;
    }
    // Reads some packets ahead to fill in what the header may not tell, so it has to come before
    // the decoders are set up from the parameters.
    avformat_find_stream_info(format, nullptr);
    // FFmpeg counts the length in millionths of a second and marks an unknown one with a negative
    // value, which becomes 0 here.
    d.duration = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0;
    // Indexed by stream number, which is how each packet finds its decoder below.
    std::vector<AVCodecContext*> codecs(format->nb_streams, nullptr);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* par = format->streams[i]->codecpar;
        d.codecs << QString::fromLatin1(avcodec_get_name(par->codec_id));
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        codecs[i] = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(codecs[i], par);
        avcodec_open2(codecs[i], codec, nullptr);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet may give no frame or several, so frames are taken until the decoder has no more
    // to give. The same frame object is filled each time, which is why the content is copied out
    // before the next call.
    auto drain = [&](AVCodecContext* c) {
        while (avcodec_receive_frame(c, frame) == 0) {
            if (c->codec_type == AVMEDIA_TYPE_VIDEO) {
                // Format_RGB32 keeps a pixel as one 32-bit number, whose bytes lie as blue, green,
                // red and alpha on a little-endian machine. That is FFmpeg's BGRA, so the
                // converter can write straight into the image.
                QImage image(frame->width, frame->height, QImage::Format_RGB32);
                // Source and target have the same size: only the pixel format is converted and
                // nothing is scaled.
                SwsContext* sws = sws_getContext(frame->width, frame->height,
                                                 AVPixelFormat(frame->format), frame->width,
                                                 frame->height, AV_PIX_FMT_BGRA, SWS_POINT,
                                                 nullptr, nullptr, nullptr);
                uint8_t* planes[] = {image.bits()};
                const int strides[] = {int(image.bytesPerLine())};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
                sws_freeContext(sws);
                d.frames.push_back(image);
            } else {
                d.rate = frame->sample_rate;
                SwrContext* swr = nullptr;
                AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
                // The sample rate stays the same, so nb_samples going in give nb_samples coming
                // out, and the space added below is exactly enough. Only the channels are mixed
                // down and the samples turned into floats.
                swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_FLT, frame->sample_rate,
                                    &frame->ch_layout, AVSampleFormat(frame->format),
                                    frame->sample_rate, 0, nullptr);
                swr_init(swr);
                // Growing the vector may move it, so the place to write is kept as an index and
                // the pointer is taken only after the resize.
                const size_t at = d.sound.size();
                d.sound.resize(at + size_t(frame->nb_samples));
                uint8_t* out[] = {reinterpret_cast<uint8_t*>(d.sound.data() + at)};
                swr_convert(swr, out, frame->nb_samples,
                            const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                swr_free(&swr);
            }
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        AVCodecContext* c = codecs[size_t(packet->stream_index)];
        // As the decoder is drained after each packet, it has room for the next one and sending
        // need not be repeated.
        avcodec_send_packet(c, packet);
        av_packet_unref(packet);
        drain(c);
    }
    for (AVCodecContext* c : codecs) {
        // A null packet tells the decoder that the stream has ended. Without it the frames it
        // still holds back would be missing from the end of the file.
        avcodec_send_packet(c, nullptr);
        drain(c);
        avcodec_free_context(&c);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return d;
}

// Mean difference of two pictures per channel, 0 to 255, over the smaller.
double Difference(const QImage& a, const QImage& b) {
    // Neither picture may be empty, as the mean divides by the area the two have in common.
    const int w = std::min(a.width(), b.width());
    const int h = std::min(a.height(), b.height());
    double sum = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * w * h);
}

// The share of pixels that differ plainly (by more than the encoding's loss).
double Changed(const QImage& a, const QImage& b) {
    const int w = std::min(a.width(), b.width());
    const int h = std::min(a.height(), b.height());
    int changed = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The comparison adds 0 or 1. The channel that differs most decides, so a change in
            // one colour alone counts in full: a difference of 97 counts and one of 96 does not.
            changed += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q))}) > 96;
        }
    }
    return double(changed) / (w * h);
}

// The program is run from a copy in a folder of its own, because it looks for its settings and its
// encoders' module beside itself. All tests of a suite share that folder, so each writes under its
// own file names, and one that moves something has to put it back.
class RecordTest : public ::testing::Test {
protected:
    // One program with its settings beside it, and the sample route with a
    // short timetable and no tape, for every test.
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        const QDir dir(folder->path());
        ASSERT_TRUE(QFile::copy(QStringLiteral(KOBRELA_EXE), dir.filePath(QStringLiteral("kobrela"))));
        QFile::setPermissions(dir.filePath(QStringLiteral("kobrela")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The encoders' module, which the program looks for beside it.
        const QString module = QStringLiteral(KOBRELA_VIDEO_MODULE);
        ASSERT_TRUE(QFile::copy(module, dir.filePath(QFileInfo(module).fileName())));
        const QDir samples(QStringLiteral(KOBRELA_SAMPLES));
        dir.mkpath(QStringLiteral("samples/sound"));
        for (const QString& name : {QStringLiteral("1.hy3"), QStringLiteral("names.csv")}) {
            QFile::copy(samples.filePath(name), dir.filePath(QStringLiteral("samples/") + name));
        }
        for (const QString& name : QDir(samples.filePath(QStringLiteral("sound"))).entryList(QDir::Files)) {
            QFile::copy(samples.filePath(QStringLiteral("sound/") + name),
                        dir.filePath(QStringLiteral("samples/sound/") + name));
        }
        // A stop every 20 s, arriving and leaving at once.
        QByteArray timetable = "駅前,,7:00:00\n";
        // Each row is a name, an arrival and a departure. The first row has no arrival and the
        // last no departure. Stop 1 comes to 7:00:20 and stop 11 to 7:03:40, which together with
        // the 15 s before 7:00:00 gives TripSeconds.
        for (int stop = 1; stop <= 11; ++stop) {
            const QByteArray at = fare::TimetableTimeText(7 * 3600 + stop * 20).toUtf8();
            timetable += "s" + QByteArray::number(stop) + "," + at + "," + (stop < 11 ? at : "") + "\n";
        }
        QFile file(dir.filePath(QStringLiteral("samples/1dia.csv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(timetable);
        file.close();
        // Runs after the samples are in place, since the tool chooses among the files it finds
        // there.
        ASSERT_EQ(QProcess::execute(QStringLiteral(KOBRELA_SAMPLE_SETTINGS),
                                    {dir.filePath(QStringLiteral("kobrela.in4")),
                                     dir.filePath(QStringLiteral("samples"))}),
                  0);
    }
    // RecordWindowTest inherits the two suite functions, so the folder is built and removed once
    // for each of the two suites.
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    static QString path(const QString& name) { return QDir(folder->path()).filePath(name); }

    // Runs the program; its exit status, and what it said in err.
    static int record(const QStringList& args, QString* err = nullptr) {
        QProcess p;
        p.setWorkingDirectory(folder->path());
        p.start(path(QStringLiteral("kobrela")), args);
        p.waitForFinished(300'000);
        if (err) {
            *err = QString::fromLocal8Bit(p.readAllStandardError());
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    static inline QTemporaryDir* folder = nullptr;
};

TEST_F(RecordTest, TheRideIsWrittenWithBothStreamsAndTheTimetablesLength) {
    // The ending of the file name alone chooses the container and the codecs: no option names
    // them.
    const struct {
        const char* file;
        QStringList codecs;
    } cases[] = {
        {"ride.mp4", {QStringLiteral("h264"), QStringLiteral("aac")}},
        {"ride.webm", {QStringLiteral("vp9"), QStringLiteral("opus")}},
    };
    for (const auto& c : cases) {
        const QString file = path(QLatin1String(c.file));
        QString err;
        ASSERT_EQ(record({QStringLiteral("--ride"), QStringLiteral("1"), QStringLiteral("--speed"),
                          QString::number(Speed), QStringLiteral("--record"), file},
                         &err),
                  0)
            << err.toStdString();
        // The part file belongs to a render under way and must be gone once the program has ended.
        EXPECT_FALSE(QFile::exists(RecordPartName(file)));
        const Decoded d = Decode(file);
        EXPECT_EQ(d.codecs, c.codecs) << c.file;
        // The ride at its speed, and the last chime's tail of a second or more.
        const double ride = ResetSeconds + TripSeconds / Speed;
        // With 26.5 s for the ride, the length has to lie between 27.4 s and 34.5 s, the rest
        // being the tail of the last chime.
        EXPECT_GE(d.duration, ride + 0.9) << c.file;
        EXPECT_LE(d.duration, ride + 8) << c.file;
        // The allowance of 0.2 s is six frames, so pictures left out or written twice in any
        // number show up here.
        EXPECT_NEAR(double(d.frames.size()) / Fps, d.duration, 0.2) << c.file;
    }
}

TEST_F(RecordTest, PicturesAreThePanelsOwnDrawingAndChimesStartWithTheirFrame) {
    const QString file = path(QStringLiteral("sync.mp4"));
    QString err;
    ASSERT_EQ(record({QStringLiteral("--ride"), QStringLiteral("1"), QStringLiteral("--speed"),
                      QString::number(Speed), QStringLiteral("--record"), file},
                     &err),
              0)
        << err.toStdString();
    const Decoded d = Decode(file);
    ASSERT_GT(d.frames.size(), size_t(Fps * 10));
    ASSERT_GT(d.rate, 0);

    // The frames where the panel steps to the next stop: a large change.
    std::vector<size_t> steps;
    // The search starts at frame 92, which is compared with 91, so the end of the lamp test at
    // frame 90 is not taken for a step.
    for (size_t f = size_t(ResetSeconds * Fps) + 2; f < d.frames.size(); ++f) {
        // A mean of 3 is reached when, for example, 5 % of the pixels change by 60 in each
        // channel.
        if (Difference(d.frames[f - 1], d.frames[f]) > 3) {
            steps.push_back(f);
        }
    }
    // With no steps found the loop below would check nothing and pass, so a fair number of them is
    // asked for first.
    ASSERT_GE(steps.size(), size_t(5));
    const double frame = 1.0 / Fps;
    for (size_t f : steps) {
        // Quiet just before the frame's time less one frame, loud within a
        // frame of it.
        const auto level = [&](double from, double to) {
            // The loudest sample between two times in seconds. The range is cut to the sound there
            // is, and an empty range gives 0.
            float p = 0;
            for (long long i = std::max(0LL, (long long)(from * d.rate));
                 i < (long long)(to * d.rate) && i < (long long)d.sound.size(); ++i) {
                p = std::max(p, std::abs(d.sound[size_t(i)]));
            }
            return p;
        };
        const double at = double(f) * frame;
        // Frame 300 stands for 10 s: the sound must be quiet from about 9.82 s to 9.97 s and loud
        // somewhere between 9.97 s and 10.03 s. A chime that is early fails the first check, and
        // one that is late fails the second.
        EXPECT_LT(level(at - frame - 0.15, at - frame), 0.01) << "frame " << f;
        EXPECT_GT(level(at - frame, at + frame), 0.05) << "frame " << f;
    }

    // The panel as the program draws it with the third stop shown, against
    // the picture at 7:00:30 of the trip, between the second departure
    // (7:00:20) and the third.
    testing_support::RecordingMessages messages;
    // The reset and the steps finish through advance(), with no real waiting. The clock is
    // declared outside the block below, so it outlives the app that runs on it.
    testing_support::VirtualClock clock(QDateTime(QDate(2027, 1, 4), QTime(7, 0)));
    // With this path the test process loads the settings beside the copied program, the same ones
    // the render used.
    platform::SetExecutablePath(path(QStringLiteral("kobrela")));
    {
        Kobrela app;
        app.LoadPanel();
        display::DisplayController& controller = app.console()->Controller();
        controller.reset(QStringLiteral("1"), QStringLiteral("1"));
        ASSERT_TRUE(controller.resetting());
        // The lamp test takes 3 s, so 5 s bring the reset to its end before the first step is
        // pressed.
        clock.advance(5000);
        // Two steps forward from the first row, where the reset leaves the panel, bring it to the
        // third.
        for (int press = 0; press < 2; ++press) {
            controller.step(display::DisplayController::Direction::Forward);
            clock.advance(3000);
        }
        ASSERT_EQ(app.console()->Fare().ShownRow(), 3);
        const QImage drawn = app.panel().grab().toImage();
        // Turns seconds of the trip, counted from 6:59:45, into a frame. 45 s is 7:00:30 and frame
        // (3 + 4.5) * 30 = 225, while 105 s is 7:01:30 and frame 405, three stops later.
        const auto at = [&](double trip) {
            return d.frames[size_t((ResetSeconds + trip / Speed) * Fps)];
        };
        EXPECT_LT(Changed(drawn, at(45)), 0.005);
        // Backs up the check above: if Changed could not tell one stop from another, the match at
        // 45 s would prove nothing.
        EXPECT_GT(Changed(drawn, at(105)), 0.01)
            << "another stop's picture differs";
    }
    platform::SetExecutablePath(QString());
}

TEST_F(RecordTest, WithoutTheEncodersModuleTheRecordingSaysSoAndLeavesNoFile) {
    const QString module = path(QFileInfo(QStringLiteral(KOBRELA_VIDEO_MODULE)).fileName());
    ASSERT_TRUE(QFile::rename(module, module + QStringLiteral(".away")));
    const QString file = path(QStringLiteral("nomodule.mp4"));
    QString err;
    const int status = record({QStringLiteral("--ride"), QStringLiteral("1"), QStringLiteral("--speed"),
                               QString::number(Speed), QStringLiteral("--record"), file},
                              &err);
    // The module goes back before anything is checked, because the other tests of the suite render
    // from the same folder.
    ASSERT_TRUE(QFile::rename(module + QStringLiteral(".away"), module));
    // A render that cannot be done gives 1, where the refused arguments of the next test give 2.
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(err.contains(QStringLiteral("video encoding is not installed"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(RecordPartName(file)));
}

TEST_F(RecordTest, RefusalsComeBeforeAnyWork) {
    const QString existing = path(QStringLiteral("there.mp4"));
    {
        // The inner block closes the file, so its content is on disk before the program looks at
        // it.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    // Besides the arguments, each case holds a part of the message to look for and the output path
    // beside which no part file may appear.
    const struct {
        QStringList args;
        QString said;
        QString untouched;
    } cases[] = {
        {{QStringLiteral("--record"), path(QStringLiteral("ride.avi"))},
         QStringLiteral(".mp4 (H.264 and AAC), .mkv or .webm"), path(QStringLiteral("ride.avi"))},
        {{QStringLiteral("--record"), path(QStringLiteral("ride"))}, QStringLiteral(".mkv"),
         path(QStringLiteral("ride"))},
        {{QStringLiteral("--record"), existing}, QStringLiteral("--force"), existing},
        {{QStringLiteral("--record"), path(QStringLiteral("r.mkv")), QStringLiteral("--fps"),
          QStringLiteral("24")},
         QStringLiteral("25, 30, 50 or 60"), path(QStringLiteral("r.mkv"))},
    };
    for (const auto& c : cases) {
        QString err;
        // The cases differ only in what follows the ride, so the ride itself is valid and the
        // refusal must come from the recording's own options.
        EXPECT_EQ(record(QStringList{QStringLiteral("--ride"), QStringLiteral("1")} + c.args, &err), 2)
            << c.args.join(' ').toStdString();
        EXPECT_TRUE(err.contains(c.said)) << err.toStdString();
        EXPECT_FALSE(QFile::exists(RecordPartName(c.untouched)));
    }
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("ride.avi"))));
    // The parser is called in this process, as its error text is all that matters here.
    EXPECT_FALSE(ParseCommandLine({QStringLiteral("--record"), QStringLiteral("a.mp4")}).error.isEmpty())
        << "a recording needs a ride";
}

TEST_F(RecordTest, AnInterruptedRenderStillPlaysUpToWhereItGot) {
    const QString file = path(QStringLiteral("cut.mkv"));
    QProcess p;
    p.setWorkingDirectory(folder->path());
    // Without --speed the ride is rendered at its own pace. The 15 s up to 7:00:00 are then 15 s
    // of video, which the frame count at the end relies on.
    p.start(path(QStringLiteral("kobrela")),
            {QStringLiteral("--ride"), QStringLiteral("1"), QStringLiteral("--record"), file});
    ASSERT_TRUE(p.waitForStarted());
    // Until the render has written some seconds of the ride.
    QString said;
    // The progress on standard error tells how far the render has got. The loop also ends when the
    // program does, so a render that fails early does not hang the test.
    while (!said.contains(QStringLiteral("trip 7:00:")) && p.state() == QProcess::Running) {
        p.waitForReadyRead(1000);
        // The text is gathered over all reads, because a progress line may arrive in two pieces.
        said += QString::fromLocal8Bit(p.readAllStandardError());
    }
    ASSERT_EQ(p.state(), QProcess::Running) << said.toStdString();
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(60'000));
    said += QString::fromLocal8Bit(p.readAllStandardError());
    // 130 is 128 plus 2, the number of SIGINT, as shells report it. The program returns it itself
    // after finishing the file.
    EXPECT_EQ(p.exitCode(), 130);
    EXPECT_TRUE(said.contains(QStringLiteral("interrupted"))) << said.toStdString();
    EXPECT_FALSE(QFile::exists(RecordPartName(file)));
    const Decoded d = Decode(file);
    EXPECT_EQ(d.codecs, (QStringList{QStringLiteral("vp9"), QStringLiteral("opus")}));
    // The lamp test and the ride's first quarter minute at least.
    EXPECT_GT(d.frames.size(), size_t(Fps * (ResetSeconds + 15)));
    // Samples over their rate and frames over theirs are both seconds, so this asks that sound and
    // picture stop at the same point.
    EXPECT_NEAR(double(d.sound.size()) / d.rate, double(d.frames.size()) / Fps, 0.2);
}

TEST_F(RecordTest, AFullDiskEndsTheRenderWithAFileThatPlays) {
    for (const char* name : {"full.mp4", "full.mkv"}) {
        const QString file = path(QLatin1String(name));
        // A file size limit stands in for the full disk: writes past it fail.
        QProcess p;
        p.setWorkingDirectory(folder->path());
        // Bash counts the limit in blocks of 1024 bytes, so a file may grow to 307,200 bytes. The
        // empty trap makes the shell ignore XFSZ, and exec passes that on, so a write past the
        // limit returns an error instead of killing the program. The two paths come in as $0 and
        // $1 and need no quoting of their own in the script.
        p.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("trap '' XFSZ; ulimit -f 300; exec \"$0\" --ride 1 --speed %1 --record \"$1\"")
                     .arg(Speed),
                 path(QStringLiteral("kobrela")), file});
        ASSERT_TRUE(p.waitForFinished(120'000));
        const QString said = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1) << name;
        EXPECT_TRUE(said.contains(QStringLiteral("could not be written")) &&
                    said.contains(QStringLiteral("up to there")))
            << said.toStdString();
        EXPECT_FALSE(QFile::exists(RecordPartName(file)));
        const Decoded d = Decode(file);
        // An ordinary mp4 cannot be opened without its index, so finding both streams shows that
        // the file was brought to a proper end despite the failed write.
        EXPECT_EQ(d.codecs.size(), 2) << name;
        EXPECT_GT(d.frames.size(), size_t(Fps)) << name;
        // Fewer than the 795 frames of the full ride shows that the limit was really met. A
        // smaller output from the encoders could make the render fit, and the limit above would
        // then have to come down.
        EXPECT_LT(d.frames.size(), size_t(Fps * (ResetSeconds + TripSeconds / Speed))) << name;
    }
}

// The ride window's 録画...: the program run in the background with its
// progress on the bar, while this process's windows keep taking events.
class RecordWindowTest : public RecordTest {
protected:
    // The path is set before Kobrela is built, so the settings are found beside it. The recorder
    // is named as well, because the running executable is the test and not a program that can
    // render a ride.
    RecordWindowTest() {
        platform::SetExecutablePath(path(QStringLiteral("kobrela")));
        app = std::make_unique<Kobrela>();
        app->LoadPanel();
        ride().SetRecorderProgram(path(QStringLiteral("kobrela")));
        ride().SetRoute(QStringLiteral("1"));
    }
    // The app is taken down while the path still names the folder. The path is then cleared, as it
    // is shared by the whole process.
    ~RecordWindowTest() override {
        app.reset();
        platform::SetExecutablePath(QString());
    }
    RideWindow& ride() { return app->ride(); }
    QString label() { return testing_support::Ctl<QLabel>(ride(), ride_names::recordLabel)->text(); }
    // The label only names the file that failed. The reason is kept in its tooltip.
    QString whyNot() { return testing_support::Ctl<QLabel>(ride(), ride_names::recordLabel)->toolTip(); }
    void click(QLatin1StringView name) {
        QTest::mouseClick(testing_support::Ctl<QPushButton>(ride(), name), Qt::LeftButton);
    }
    QProgressBar* bar() { return testing_support::Ctl<QProgressBar>(ride(), ride_names::recordBar); }

    // Messages and dialogs are declared before app, so they exist before its windows are built and
    // outlive them.
    testing_support::RecordingMessages messages;
    testing_support::ScriptedDialogs dialogs;
    std::unique_ptr<Kobrela> app;
};

TEST_F(RecordWindowTest, TheRideIsRecordedInTheBackgroundWithItsProgress) {
    const QString file = path(QStringLiteral("window.mp4"));
    dialogs.saveAs = file;
    ride().SetSpeed(Speed);
    ride().show();
    // The scripted dialog answers at once, so the recording is already under way when the click
    // returns.
    click(ride_names::recordButton);
    EXPECT_EQ(dialogs.saveCalls, 1);
    EXPECT_TRUE(dialogs.seenSaveFilter.contains(QStringLiteral("*.webm")));
    ASSERT_TRUE(ride().Recording());
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_FALSE(testing_support::Ctl(ride(), ride_names::recordButton)->isEnabled());
    // The bar moves while this process's event loop runs.
    int seen = 0;
    // The comma expression notes the bar's value at each poll and then gives the condition to wait
    // for. The highest value has to be caught on the way, since the bar is hidden once the
    // recording ends.
    QTRY_VERIFY_WITH_TIMEOUT((seen = std::max(seen, bar()->value()), !ride().Recording()), 120'000);
    EXPECT_GT(seen, 0);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(label(), QStringLiteral("録画しました：window.mp4")) << whyNot().toStdString();
    const Decoded d = Decode(file);
    EXPECT_EQ(d.codecs, (QStringList{QStringLiteral("h264"), QStringLiteral("aac")}));
    EXPECT_GE(d.duration, ResetSeconds + TripSeconds / Speed);
}

TEST_F(RecordWindowTest, CancelKeepsAFileThatPlaysAndACancelledDialogRecordsNothing) {
    // No name has been given to the scripted dialog yet, so it answers as one that was cancelled.
    click(ride_names::recordButton);
    EXPECT_FALSE(ride().Recording()) << "no file chosen";

    const QString file = path(QStringLiteral("cancelled.mkv"));
    dialogs.saveAs = file;
    // At speed 1 the whole render would be 238 s of video or 7,140 frames, which leaves time to
    // press cancel while it is running.
    ride().SetSpeed(1);
    ride().show();
    click(ride_names::recordButton);
    ASSERT_TRUE(ride().Recording());
    QTRY_VERIFY_WITH_TIMEOUT(bar()->value() >= 2, 120'000);
    click(ride_names::recordCancelButton);
    QTRY_VERIFY_WITH_TIMEOUT(!ride().Recording(), 60'000);
    EXPECT_EQ(label(), QStringLiteral("録画を中止しました（cancelled.mkv は途中まで再生できます）"));
    const Decoded d = Decode(file);
    EXPECT_EQ(d.codecs, (QStringList{QStringLiteral("vp9"), QStringLiteral("opus")}));
    EXPECT_GT(d.frames.size(), size_t(Fps * ResetSeconds));
}

TEST_F(RecordWindowTest, AFailedRecordingSaysWhyInTheRecordersWords) {
    // A recorder that gets a third of the way and then cannot write.
    const QString script = path(QStringLiteral("failing.sh"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Progress and faults both come over standard error. The window has to tell them apart and
    // show the second line as the reason, without the progress line before it.
    f.write("#!/bin/sh\necho ' 33%  trip 7:01:00' >&2\n"
            "echo 'failed.mp4: No space left on device at 7:01:00' >&2\nexit 1\n");
    // Linux refuses to run a file that is still open for writing, so it is closed before the
    // recorder is started.
    f.close();
    // The shell has to read the script as well as be allowed to run it, so both permissions are
    // set.
    f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    ride().SetRecorderProgram(script);
    dialogs.saveAs = path(QStringLiteral("failed.mp4"));
    click(ride_names::recordButton);
    QTRY_VERIFY_WITH_TIMEOUT(!ride().Recording(), 30'000);
    EXPECT_EQ(label(), QStringLiteral("録画できませんでした：failed.mp4"));
    EXPECT_EQ(whyNot(), QStringLiteral("failed.mp4: No space left on device at 7:01:00"));

    // A good recording after it leaves no stale reason behind.
    ride().SetRecorderProgram(QStringLiteral("/bin/true"));
    // /bin/true ends with 0 and writes no file, so the window judges success by the exit status
    // alone. The dialog still answers with the name used before, which is why failed.mp4 appears
    // again.
    click(ride_names::recordButton);
    QTRY_VERIFY_WITH_TIMEOUT(!ride().Recording(), 30'000);
    EXPECT_EQ(label(), QStringLiteral("録画しました：failed.mp4"));
    EXPECT_TRUE(whyNot().isEmpty());
}

} // namespace

TEST_F(RecordTest, TheLcdStyleRendersTheLcdView) {
    const QString file = path(QStringLiteral("lcd.mp4"));
    QString err;
    ASSERT_EQ(record({QStringLiteral("--ride"), QStringLiteral("1"), QStringLiteral("--speed"),
                      QString::number(Speed), QStringLiteral("--record"), file,
                      QStringLiteral("--style"), QStringLiteral("lcd")},
                     &err),
              0)
        << err.toStdString();
    const Decoded d = Decode(file);
    ASSERT_GT(d.frames.size(), size_t(Fps * 10));
    // The LCD window's size, and its face: the header's route box in its orange.
    const QImage& f = d.frames[size_t((ResetSeconds + 45.0 / Speed) * Fps)];
    // The frame is number (3 + 4.5) * 30 = 225, within the 300 asked for above.
    EXPECT_EQ(f.size(), QSize(960, 540));
    const QColor box = f.pixelColor(20, 40);
    // Encoding shifts colours a little, so red may lie 24 either side of 245 and green 24 either
    // side of 160.
    EXPECT_NEAR(box.red(), 0xF5, 24);
    EXPECT_NEAR(box.green(), 0xA0, 24);
    EXPECT_LT(box.blue(), 40);
}
