// Sound: how soon a chime asked for by PlaySound leaves for the device, the
// first MIDI play of a run, the work done while nothing sounds, and the
// processor time the mixer spends on four channels.
//
// Output: one measure a line, "<measure>: <value> <unit>". The measure is the
// text before the first ": " and holds no colon; the value is a decimal
// number; the unit is one word (ms, /s, ms/s). Lines starting with "#" are
// comments.
//
// "To the device" is the time from the call until the mixer hands the
// chime's first frame to the output, plus what the output still holds ahead
// of it (an SDL device: one period). The SDL figures are taken on SDL's disk
// driver writing to /dev/null unless SDL_AUDIODRIVER names another driver.

#include "audio/AudioEngine.h"
#include "audio/CaptureOutput.h"
#include "audio/MidiSynth.h"
#include "sound/SoundChannels.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const QString SoundDir = QStringLiteral(KOBRELA_SOURCE_DIR "/samples/sound/");

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Print(const QString& measure, double value, const char* unit) {
    std::printf("%s: %.3f %s\n", qPrintable(measure), value, unit);
}

void PrintSpread(const QString& measure, std::vector<double> ms) {
    if (ms.empty()) {
        std::printf("# %s: no plays reached the output\n", qPrintable(measure));
        return;
    }
    std::sort(ms.begin(), ms.end());
    Print(measure + QStringLiteral(" median"), ms[ms.size() / 2], "ms");
    Print(measure + QStringLiteral(" p95"), ms[std::min(ms.size() - 1, ms.size() * 95 / 100)],
          "ms");
    Print(measure + QStringLiteral(" min"), ms.front(), "ms");
    Print(measure + QStringLiteral(" max"), ms.back(), "ms");
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Context switches of every thread but the calling one: each is a wake-up.
long long OtherThreadsSwitches() {
    const QString self = QString::number(gettid());
    long long total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (tid == self) {
            continue;
        }
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.contains("ctxt_switches:")) {
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
        }
    }
    return total;
}

// Sits between an output and the engine and counts the renderer's calls.
class CountingOutput final : public audio::AudioOutput, audio::AudioRenderer {
public:
    explicit CountingOutput(std::unique_ptr<audio::AudioOutput> inner)
        : m_inner(std::move(inner)) {}
    int sampleRate() const override { return m_inner->sampleRate(); }
    int bufferFrames() const override { return m_inner->bufferFrames(); }
    QString name() const override { return m_inner->name(); }
    void start(audio::AudioRenderer& renderer) override {
        m_renderer = &renderer;
        m_inner->start(*this);
    }
    void stop() override { m_inner->stop(); }
    void wake() override { m_inner->wake(); }
    int queuedFrames() const override { return m_inner->queuedFrames(); }
    bool render(float* out, int frames) override {
        ++calls;
        return m_renderer->render(out, frames);
    }

    std::atomic<long long> calls{0};

private:
    std::unique_ptr<audio::AudioOutput> m_inner;
    audio::AudioRenderer* m_renderer = nullptr;
};

struct Rig {
    explicit Rig(std::unique_ptr<audio::AudioOutput> out)
        : counting(new CountingOutput(std::move(out))),
          engine(std::unique_ptr<audio::AudioOutput>(counting)) {
        audio::InstallAudioEngine(&engine);
    }
    ~Rig() {
        SoundChannels::CloseAllSounds();
        audio::InstallAudioEngine(nullptr);
    }
    double queuedMs() const { return 1000.0 * counting->queuedFrames() / engine.sampleRate(); }
    // PlaySound on S1, then the time until its first frame is at the device.
    std::optional<double> playToDevice(const QString& file) {
        const auto start = Clock::now();
        SoundChannels::PlaySound(file, SoundChannels::Channel::S1, 0, 0);
        callMs.push_back(Ms(Clock::now() - start));
        std::optional<Clock::time_point> first;
        while (!(first = engine.firstFrameTime(0)) && Clock::now() - start < 2s) {
            std::this_thread::sleep_for(20us);
        }
        if (!first) {
            return std::nullopt;
        }
        return Ms(*first - start) + queuedMs();
    }

    CountingOutput* counting;
    audio::AudioEngine engine;
    std::vector<double> callMs;
};

void MeasureOutput(std::unique_ptr<audio::AudioOutput> out, const QString& shortChime) {
    const QString wav = SoundDir + QStringLiteral("route_set.wav");
    const QString mid = SoundDir + QStringLiteral("tune.mid");
    const auto begun = Clock::now();
    Rig rig(std::move(out));
    // As the program does at start.
    rig.engine.preloadSoundFont();
    const QString label = QStringLiteral(" (%1)").arg(rig.engine.output().name());
    std::printf("# output%s: %d frames a period at %d Hz, %.1f ms held by the device\n",
                qPrintable(label), rig.engine.output().bufferFrames(), rig.engine.sampleRate(),
                rig.queuedMs());

    // The operator's first press comes a second after start at the earliest.
    std::this_thread::sleep_until(begun + 1s);
    if (const auto first = rig.playToDevice(mid)) {
        Print(QStringLiteral("first MIDI play to device") + label, *first, "ms");
    }
    std::vector<double> midi;
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(7ms);
        if (const auto ms = rig.playToDevice(mid)) {
            midi.push_back(*ms);
        }
    }
    PrintSpread(QStringLiteral("MIDI play to device") + label, midi);

    // Plays land anywhere in the device's period: the pauses between them vary.
    std::minstd_rand random(7);
    std::uniform_int_distribution<int> gapUs(0, 12000);
    rig.playToDevice(wav); // the first play decodes
    rig.callMs.clear();
    std::vector<double> chimes;
    for (int i = 0; i < 300; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(gapUs(random)));
        if (const auto ms = rig.playToDevice(wav)) {
            chimes.push_back(*ms);
        }
    }
    PrintSpread(QStringLiteral("chime to device") + label, chimes);
    PrintSpread(QStringLiteral("PlaySound call") + label, rig.callMs);

    // From silence: the output rests and must wake.
    std::vector<double> fromIdle;
    for (int i = 0; i < 60; ++i) {
        while (rig.engine.isPlaying(0)) {
            std::this_thread::sleep_for(1ms);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + gapUs(random)));
        if (const auto ms = rig.playToDevice(shortChime)) {
            fromIdle.push_back(*ms);
        }
    }
    PrintSpread(QStringLiteral("chime from silence to device") + label, fromIdle);

    SoundChannels::CloseAllSounds();
    // Idle is the state after a rest: the device is closed two seconds after
    // the last sound.
    std::this_thread::sleep_for(2500ms);
    const long long calls = rig.counting->calls;
    const long long switches = OtherThreadsSwitches();
    const auto idleFrom = Clock::now();
    std::this_thread::sleep_for(2s);
    const double seconds = std::chrono::duration<double>(Clock::now() - idleFrom).count();
    Print(QStringLiteral("idle renderer calls") + label,
          double(rig.counting->calls - calls) / seconds, "/s");
    Print(QStringLiteral("idle thread wake-ups") + label,
          double(OtherThreadsSwitches() - switches) / seconds, "/s");

    // The first chime after a rest opens the device again.
    if (const auto ms = rig.playToDevice(shortChime)) {
        Print(QStringLiteral("chime after a rest to device") + label, *ms, "ms");
    }
}

// Mixes seconds of sound on a capture output with the four channels kept
// busy; returns processor milliseconds per second of sound.
double MixingCost(const QStringList& files, audio::SoundKind kind, double seconds) {
    auto capture = std::make_unique<audio::CaptureAudioOutput>();
    audio::CaptureAudioOutput& out = *capture;
    out.setKeeping(false);
    audio::AudioEngine engine(std::move(capture));
    for (int c = 0; c < audio::AudioEngine::ChannelCount; ++c) {
        engine.open(c, files[c % files.size()], kind);
        engine.play(c);
    }
    const int block = audio::DefaultAudioBufferFrames;
    const long long blocks = (long long)(seconds * engine.sampleRate() / block);
    double cpu = 0;
    for (long long b = 0; b < blocks; ++b) {
        for (int c = 0; c < audio::AudioEngine::ChannelCount; ++c) {
            if (!engine.isPlaying(c)) {
                engine.play(c);
            }
        }
        const double before = ThreadCpuSeconds();
        out.renderFrames(block);
        cpu += ThreadCpuSeconds() - before;
    }
    const double sound = double(blocks * block) / engine.sampleRate();
    return cpu * 1000 / sound;
}

// 30 ms of a tone: a chime that has ended before the next is asked for.
QString WriteShortChime(const QTemporaryDir& dir) {
    const int frames = audio::DefaultAudioRate * 30 / 1000;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const auto s = int16_t(i % 48 < 24 ? 8000 : -8000);
        data.append(char(s & 0xFF)).append(char(s >> 8 & 0xFF));
    }
    auto le = [](QByteArray& b, uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) {
            b.append(char(v >> (8 * k) & 0xFF));
        }
    };
    QByteArray f("RIFF");
    le(f, uint32_t(36 + data.size()), 4);
    f += "WAVEfmt ";
    le(f, 16, 4);
    le(f, 1, 2);
    le(f, 1, 2);
    le(f, audio::DefaultAudioRate, 4);
    le(f, audio::DefaultAudioRate * 2, 4);
    le(f, 2, 2);
    le(f, 16, 2);
    f += "data";
    le(f, uint32_t(data.size()), 4);
    f += data;
    const QString path = dir.filePath(QStringLiteral("short.wav"));
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(f);
    }
    return path;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("SDL_AUDIODRIVER")) {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString shortChime = WriteShortChime(dir);

    QString problem;
    const auto loadStart = Clock::now();
    const auto synth = audio::MidiSynth::Create(
        audio::DefaultAudioRate, audio::AudioEngine::DefaultSoundFontPath(), problem);
    if (synth) {
        Print(QStringLiteral("SoundFont load, done in the background"),
              Ms(Clock::now() - loadStart), "ms");
    }

    MeasureOutput(audio::OpenSystemAudioOutput(), shortChime);
    MeasureOutput(audio::MakeSilentAudioOutput(), shortChime);

    const QStringList wavs = {
        SoundDir + QStringLiteral("pre_broadcast.wav"), SoundDir + QStringLiteral("route_set.wav"),
        SoundDir + QStringLiteral("step3.wav"), SoundDir + QStringLiteral("step2.wav")};
    Print(QStringLiteral("mixing four WAV channels"), MixingCost(wavs, audio::SoundKind::Wave, 600),
          "ms/s");
    Print(QStringLiteral("mixing four MIDI channels"),
          MixingCost({SoundDir + QStringLiteral("tune.mid")}, audio::SoundKind::Midi, 60), "ms/s");
    return 0;
}
