#include "support/CoreFakes.h"
#include "audio/AudioOutput.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Counts its calls and says it sounds while told to.
class CountingRenderer final : public audio::AudioRenderer {
public:
    bool render(float* out, int frames) override {
        std::fill_n(out, size_t(frames) * audio::AudioChannels, 0.0f);
        ++calls;
        return sounding.load();
    }
    std::atomic<int> calls{0};
    std::atomic<bool> sounding{false};
};

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    return testing_support::WaitInRealTime(done, ms);
}

// True once the renderer has not been called for 150 ms; false when it is
// still being called after five seconds.
bool Rests(const CountingRenderer& renderer) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
        const int before = renderer.calls;
        std::this_thread::sleep_for(150ms);
        if (renderer.calls == before) {
            return true;
        }
    }
    return false;
}

// The output pulls nothing while the renderer is silent, pulls again when
// woken, and rests again once the sound has ended: twice over, so that a
// rest after a wake is seen too.
void ExpectRestsAndWakes(audio::AudioOutput& output) {
    CountingRenderer renderer;
    output.start(renderer);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(WaitFor([&] { return renderer.calls > 0; })) << "round " << round;
        ASSERT_TRUE(Rests(renderer)) << "round " << round;
        const int resting = renderer.calls;
        renderer.sounding = true;
        output.wake();
        EXPECT_TRUE(WaitFor([&] { return renderer.calls >= resting + 10; })) << "round " << round;
        renderer.sounding = false;
    }
    ASSERT_TRUE(Rests(renderer));
    output.stop();
    renderer.sounding = true;
    output.wake();
    const int stopped = renderer.calls;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(renderer.calls, stopped);
}

} // namespace

TEST(SilentAudioOutput, RestsWithoutATimerAndWakesAtOnce) {
    const auto output = audio::MakeSilentAudioOutput();
    ExpectRestsAndWakes(*output);
}

TEST(SystemAudioOutput, PausesTheDeviceWhileNothingSounds) {
    QTemporaryDir dir;
    // SDL's disk driver stands in for a card: it takes the stream in real time.
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", qPrintable(dir.filePath(QStringLiteral("out.raw"))), 1);
    const auto output = audio::OpenSystemAudioOutput();
    CountingRenderer probe;
    output->start(probe);
    if (!output->name().startsWith(QLatin1String("SDL disk"))) {
        GTEST_SKIP() << "no SDL disk driver: " << output->name().toStdString();
    }
    // The program still ends on the signals a desktop sends.
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        ASSERT_EQ(::sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
    EXPECT_EQ(output->sampleRate(), audio::DefaultAudioRate);
    EXPECT_EQ(output->queuedFrames(), output->bufferFrames());
    output->stop();
    ExpectRestsAndWakes(*output);
}

TEST(SystemAudioOutput, ClosesTheDeviceAfterARestAndOpensItForTheNextSound) {
    QTemporaryDir dir;
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", qPrintable(dir.filePath(QStringLiteral("out.raw"))), 1);
    const auto output = audio::OpenSystemAudioOutput(audio::DefaultAudioBufferFrames, 100ms);
    CountingRenderer renderer;
    output->start(renderer);
    if (!output->name().startsWith(QLatin1String("SDL disk"))) {
        GTEST_SKIP() << "no SDL disk driver: " << output->name().toStdString();
    }
    for (int round = 0; round < 2; ++round) {
        // Resting: paused first, then closed, so that nothing holds the device.
        ASSERT_TRUE(WaitFor([&] { return output->queuedFrames() == 0; })) << "round " << round;
        const int closed = renderer.calls;
        renderer.sounding = true;
        output->wake();
        EXPECT_TRUE(WaitFor([&] { return renderer.calls >= closed + 10; })) << "round " << round;
        EXPECT_EQ(output->queuedFrames(), output->bufferFrames());
        renderer.sounding = false;
    }
    output->stop();
}

TEST(SystemAudioOutput, WithoutASoundCardSaysOnceThatSoundIsOffAndWhy) {
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (cards.open(QIODevice::ReadOnly) && !cards.readAll().contains("no soundcards")) {
        GTEST_SKIP() << "this machine has a sound card";
    }
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    // What the output and the libraries under it print, taken from the
    // process's own error stream.
    QTemporaryDir dir;
    const QByteArray captured = QFile::encodeName(dir.filePath(QStringLiteral("stderr")));
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int into = ::open(captured.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(into, 0);
    ::dup2(into, STDERR_FILENO);
    ::close(into);
    const auto output = audio::OpenSystemAudioOutput();
    CountingRenderer probe;
    output->start(probe);
    output->stop();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    if (output->name().startsWith(QLatin1String("SDL"))) {
        GTEST_SKIP() << "a sound server plays: " << output->name().toStdString();
    }
    QFile f(QString::fromLocal8Bit(captured));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("Kobrela: sound is off: no sound card"))
        << lines[0].toStdString();
}
