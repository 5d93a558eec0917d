// A ride rendered into a video file by the program itself: the time the
// render takes per second of video, at scale 1 and 2 and 30 frames a
// second, and the most memory the render held. Sample route 1 at speed 60,
// the panel and its chimes; then with the tape's announcements, whose
// synthesis the render waits for.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <string_view>
#include <sys/resource.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

double VideoSeconds(const QString& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) {
        return 0;
    }
    avformat_find_stream_info(format, nullptr);
    const double seconds = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0;
    avformat_close_input(&format);
    return seconds;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The program with the sample settings beside it, so that the samples'
    // chimes and panel pictures are used; the samples' copy has no tape
    // until the last run.
    const QString exe = dir.filePath(QStringLiteral("kobrela"));
    const QString samples = dir.filePath(QStringLiteral("samples"));
    // The encoders' module goes beside it, where the program looks.
    const QString module = QStringLiteral(KOBRELA_VIDEO_MODULE);
    if (!QFile::copy(QStringLiteral(KOBRELA_EXE), exe) ||
        !QFile::copy(module, dir.filePath(QFileInfo(module).fileName())) ||
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), QStringLiteral(KOBRELA_SAMPLES),
                                                 samples}) != 0 ||
        !QFile::rename(samples + QStringLiteral("/1tp.csv"), samples + QStringLiteral("/1tp.off")) ||
        QProcess::execute(QStringLiteral(KOBRELA_SAMPLE_SETTINGS),
                          {dir.filePath(QStringLiteral("kobrela.in4")), samples}) != 0) {
        std::fprintf(stderr, "cannot set up the program\n");
        return 1;
    }
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* scale : {"1", "2", "tape"}) {
        const bool tape = scale == std::string_view("tape");
        if (tape) {
            QFile::rename(samples + QStringLiteral("/1tp.off"), samples + QStringLiteral("/1tp.csv"));
            scale = "1";
        }
        const QString file = dir.filePath(QStringLiteral("ride%1%2.mp4").arg(QLatin1String(scale)).arg(tape));
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        QElapsedTimer t;
        t.start();
        p.start(exe, {QStringLiteral("--ride"), QStringLiteral("1"), QStringLiteral("--speed"),
                      QStringLiteral("60"), QStringLiteral("--scale"), QLatin1String(scale),
                      QStringLiteral("--record"), file});
        if (!p.waitForFinished(600'000) || p.exitCode() != 0) {
            std::fprintf(stderr, "the render failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const double seconds = VideoSeconds(file);
        const char* what = tape ? "ride render with announcements" : "ride render";
        std::printf("# %s, scale %s: %.1f s of video in %.2f s (%.1fx real time)\n", what, scale,
                    seconds, ms / 1000, seconds * 1000 / ms);
        std::printf("%s, scale %s, 30 fps: %.1f ms/s\n", what, scale, ms / seconds);
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("ride render memory: %.0f MiB\n", double(usage.ru_maxrss) / 1024);
    return 0;
}
