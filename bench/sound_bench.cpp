// Sound channels: the time from SndPlay to the first sample of the sound
// reaching the output, and the processor time the mixer spends on four
// channels per second of sound.

#include "audio/AudioEngine.h"
#include "audio/CaptureOutput.h"
#include "sound/mdlSndAPI.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const QString SoundDir = QStringLiteral(KOBRELA_SOURCE_DIR "/samples/sound/");

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void PrintLatencies(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("  %-28s median %6.2f ms  95%% %6.2f ms  max %6.2f ms  (%zu plays)\n", what,
                ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(), ms.size());
}

struct Latency {
    std::vector<double> call;  // SndPlay's own time: reading and decoding
    std::vector<double> first; // until the mixer took the first frame
};

// SndPlay on S1 again and again, each time waiting for the mixer to take the
// sound's first frame. The pauses between plays vary so that the plays land
// anywhere in the output's period.
Latency Latencies(audio::AudioEngine& engine, const QString& file, int plays) {
    Latency l;
    std::minstd_rand random(7);
    std::uniform_int_distribution<int> gapUs(0, 12000);
    for (int i = 0; i < plays; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(gapUs(random)));
        const auto start = Clock::now();
        mdlSndAPI::SndPlay(file, QStringLiteral("S1"), 0, 0);
        l.call.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::optional<Clock::time_point> first;
        while (!(first = engine.firstFrameTime(0)) &&
               Clock::now() - start < std::chrono::seconds(2)) {
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        if (first) {
            l.first.push_back(std::chrono::duration<double, std::milli>(*first - start).count());
        }
    }
    return l;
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString wav = SoundDir + QStringLiteral("route_set.wav");
    const QString mid = SoundDir + QStringLiteral("tune.mid");

    {
        audio::AudioEngine engine(audio::OpenSystemAudioOutput());
        audio::InstallAudioEngine(&engine);
        std::printf("SndPlay to first sample at the output (%s, %d frames at %d Hz = %.1f ms)\n",
                    qPrintable(engine.output().name()), engine.output().bufferFrames(),
                    engine.sampleRate(),
                    1000.0 * engine.output().bufferFrames() / engine.sampleRate());
        const Latency w = Latencies(engine, wav, 300);
        PrintLatencies("WAV: SndPlay returns", w.call);
        PrintLatencies("WAV: first sample mixed", w.first);
        const Latency firstMidi = Latencies(engine, mid, 1);
        if (!firstMidi.first.empty()) {
            std::printf("  %-28s %6.2f ms (loads the SoundFont)\n", "first MIDI: first sample",
                        firstMidi.first[0]);
        }
        const Latency m = Latencies(engine, mid, 150);
        PrintLatencies("MIDI: SndPlay returns", m.call);
        PrintLatencies("MIDI: first sample mixed", m.first);
        mdlSndAPI::SndCloseAll();
        audio::InstallAudioEngine(nullptr);
    }

    const QStringList wavs = {SoundDir + QStringLiteral("pre_broadcast.wav"), wav,
                              SoundDir + QStringLiteral("step3.wav"),
                              SoundDir + QStringLiteral("step2.wav")};
    std::printf("Mixing four channels, processor time per second of sound\n");
    const double wavCost = MixingCost(wavs, audio::SoundKind::Wave, 600);
    std::printf("  %-28s %7.3f ms/s  (%.3f%% of one core)\n", "four WAV channels", wavCost,
                wavCost / 10);
    const double midiCost = MixingCost({mid}, audio::SoundKind::Midi, 60);
    std::printf("  %-28s %7.3f ms/s  (%.3f%% of one core)\n", "four MIDI channels", midiCost,
                midiCost / 10);
    return 0;
}
