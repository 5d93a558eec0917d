// Announcements: the time from "送り" to the first sample of speech reaching
// the output, how fast speech is made, how soon "■" silences it, and how soon
// the English line follows the Japanese.
//
// The output is a capture rendered on its own thread in real time, one
// 512-frame period at a time, as a sound card would pull it.
//
// Prints "measure: value unit" lines and "#" comment lines.

#include "audio/AudioEngine.h"
#include "audio/CaptureOutput.h"
#include "platform/Cp932.h"
#include "sound/Tape.h"
#include "speech/Flite.h"
#include "speech/OpenJTalk.h"
#include "speech/VoiceSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// 20 characters.
const char* const Announcement = "次は、中央公園前です。お知らせください。";
const char* const LongText =
    "ご乗車ありがとうございます。このバスは、森林公園行きです。次は、北口商店街です。"
    "お降りの方は、お知らせください。バスが止まるまで、席をお立ちにならないよう、"
    "お願いいたします。運賃は、整理券と一緒に、運賃箱へお入れください。"
    "両替は、停車中にお願いします。次は、終点、森林公園です。お忘れ物のないよう、"
    "ご注意ください。";

// One clause, so that the only pause is the one before the English line.
const char* const EnglishAfter = "次は中央公園前です。";

// A floating-point duration keeps the fraction: 1500 microseconds give 1.5, not 1.
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Pulls the mix in real time and notes when the output turns loud or quiet.
class RealTimeOutput {
public:
    explicit RealTimeOutput(audio::CaptureAudioOutput& out) : m_out(out) {
        m_thread = std::thread([this] { run(); });
    }
    ~RealTimeOutput() {
        m_quit = true;
        m_thread.join();
    }
    // Waits until a period with sound (or, quiet, one without) starts after
    // `after`; nothing after the time limit.
    std::optional<Clock::time_point> waitFor(bool loud, Clock::time_point after,
                                             std::chrono::milliseconds limit,
                                             float level = 1e-4f) {
        while (Clock::now() - after < limit) {
            {
                std::lock_guard lock(m_mutex);
                if (m_last && *m_last >= after && (m_lastPeak > level) == loud) {
                    return m_last;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return std::nullopt;
    }

private:
    void run() {
        const int period = audio::DefaultAudioBufferFrames;
        const auto step = std::chrono::nanoseconds(1'000'000'000LL * period / m_out.sampleRate());
        auto next = Clock::now();
        while (!m_quit) {
            const auto start = Clock::now();
            m_out.clear();
            m_out.renderFrames(period);
            const float peak = m_out.peak();
            {
                std::lock_guard lock(m_mutex);
                m_last = start;
                m_lastPeak = peak;
            }
            next += step;
            std::this_thread::sleep_until(next);
        }
    }

    audio::CaptureAudioOutput& m_out;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::mutex m_mutex;
    std::optional<Clock::time_point> m_last;
    float m_lastPeak = 0;
};

void Print(const char* what, std::vector<double> v, const char* unit) {
    if (v.empty()) {
        std::printf("# %s: none\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    std::printf("%s median: %.1f %s\n", what, v[v.size() / 2], unit);
    std::printf("%s max: %.1f %s\n", what, v.back(), unit);
    std::printf("# %s: %zu runs\n", what, v.size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    auto capture = std::make_unique<audio::CaptureAudioOutput>();
    audio::CaptureAudioOutput& out = *capture;
    audio::AudioEngine engine(std::move(capture));
    audio::InstallAudioEngine(&engine);

    speech::OpenJTalkAnnouncer* announcer = nullptr;
    speech::InstallAnnouncerFactory([&](QString* problem) -> std::unique_ptr<speech::Announcer> {
        auto a = speech::CreateOpenJTalkAnnouncer(engine, speech::VoiceSettings{}, *problem);
        announcer = static_cast<speech::OpenJTalkAnnouncer*>(a.get());
        return a;
    });
    if (!Tape::TapeInit(QString())) {
        QString problem;
        speech::CreateOpenJTalkAnnouncer(engine, speech::VoiceSettings{}, problem);
        std::printf("# no speech: %s\n", qPrintable(problem));
        return 1;
    }

    // A tape of the one announcement, in code page 932 as the operator's files.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("1tp.csv")));
    const QByteArray line =
        "\"" + platform::cp932::encode(QString::fromUtf8(Announcement)) + "\",0,0\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(line) != line.size()) {
        return 1;
    }
    f.close();
    RealTimeOutput output(out);
    const Tape::TapeChimes noChime{false, false, {}, {}, {}, {}};
    const auto limit = std::chrono::milliseconds(5000);

    std::printf("# \"%s\" (%d characters) on a real-time capture of 512-frame periods\n",
                Announcement, int(QString::fromUtf8(Announcement).size()));
    std::vector<double> first, silence, stopCall, childEnd;
    for (int i = 0; i < runs; ++i) {
        Tape::TapeLoad(dir.path() + QLatin1Char('/'), QStringLiteral("1"));
        const auto pressed = Clock::now();
        Tape::TapeForward(noChime);
        const auto heard = output.waitFor(true, pressed, limit);
        if (!heard) {
            std::printf("# no speech heard\n");
            return 1;
        }
        first.push_back(Ms(*heard - pressed));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));

        const auto stopAt = Clock::now();
        Tape::TapeStop();
        stopCall.push_back(Ms(Clock::now() - stopAt));
        if (const auto quiet = output.waitFor(false, stopAt, limit)) {
            silence.push_back(Ms(*quiet - stopAt));
        }
        while (announcer->childRunning() && Clock::now() - stopAt < limit) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        childEnd.push_back(Ms(Clock::now() - stopAt));
    }
    Print("first sample after 送り", first, "ms");
    Print("silence after ■", silence, "ms");
    Print("■ call", stopCall, "ms");
    Print("child ended after ■", childEnd, "ms");

    // Synthesis speed: a long text made clause by clause, as fast as it goes.
    std::vector<double> speed;
    for (int i = 0; i < std::max(1, runs / 4); ++i) {
        const auto start = Clock::now();
        announcer->speak(QString::fromUtf8(LongText));
        while (announcer->synthesising()) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        speed.push_back(announcer->queuedSeconds() / seconds);
        announcer->stop();
    }
    std::sort(speed.begin(), speed.end());
    std::printf("synthesis speed median: %.1f s/s\n# synthesis speed: %zu runs\n",
                speed[speed.size() / 2], speed.size());
    std::printf("# long text: %.1f s of speech\n", announcer->queuedSeconds());

    // The English line after a Japanese one: the longest silence from the
    // first sound of the Japanese to the end of the English, in real time.
    if (speech::CheckFlite(speech::FindFlite()).isEmpty()) {
        QFile en(dir.filePath(QStringLiteral("2tp.csv")));
        const QByteArray one =
            "\"" + platform::cp932::encode(QString::fromUtf8(EnglishAfter)) + "\",0,0\r\n";
        QFile names(dir.filePath(QStringLiteral("names.csv")));
        const QByteArray name = QByteArrayLiteral("中央公園前,en,Central Park\n");
        if (!en.open(QIODevice::WriteOnly) || en.write(one) != one.size() ||
            !names.open(QIODevice::WriteOnly) || names.write(name) != name.size()) {
            return 1;
        }
        en.close();
        names.close();
        std::vector<double> gaps;
        for (int i = 0; i < runs; ++i) {
            Tape::TapeLoad(dir.path() + QLatin1Char('/'), QStringLiteral("2"), dir.path());
            const auto pressed = Clock::now();
            Tape::TapeForward(noChime);
            // Speech, as against the quiet the voices leave around it: 40 dB
            // below full scale.
            constexpr float speech = 0.01f;
            auto loud = output.waitFor(true, pressed, limit, speech);
            double longest = -1;
            while (loud) {
                const auto quiet = output.waitFor(false, *loud, limit, speech);
                if (!quiet) {
                    break;
                }
                loud = output.waitFor(true, *quiet, std::chrono::milliseconds(1500), speech);
                if (loud) {
                    longest = std::max(longest, Ms(*loud - *quiet));
                }
            }
            if (longest >= 0) {
                gaps.push_back(longest);
            }
        }
        std::printf("# \"%s\", then \"The next stop is Central Park.\"\n", EnglishAfter);
        Print("English line after the Japanese", gaps, "ms");
    } else {
        std::printf("# no English voice: install flite\n");
    }

    Tape::TapeRelease();
    audio::InstallAudioEngine(nullptr);
    return 0;
}
