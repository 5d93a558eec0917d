#include "video/FrameClock.h"

#include "audio/CaptureOutput.h"
#include "stopname/ScrollTimer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

namespace video {
namespace {

// The longest stretch mixed at once: what the mix posts (a sound that
// ended) is handled within this much of its time, as a device's period.
constexpr long long MixStepMs = 5;

} // namespace

// The strip's scroll clock on the frames: a frame asked for is given with
// the first picture at or after the time asked.
class FrameClock::Scroll final : public stopname::ScrollTimer {
public:
    explicit Scroll(FrameClock& clock) : m_clock(clock) { m_clock.m_scrolls.push_back(this); }
    ~Scroll() override { std::erase(m_clock.m_scrolls, this); }

    long long nowMs() const override { return m_clock.elapsedMs(); }
    void requestFrame(long long atMs) override { m_at = atMs; }
    void cancelFrame() override { m_at.reset(); }
    double framePeriodMs() const override { return 1000.0 / m_clock.m_fps; }

    void deliver() {
        if (m_at && *m_at <= nowMs() && frame) {
            m_at.reset();
            frame();
        }
    }

private:
    FrameClock& m_clock;
    std::optional<long long> m_at;
};

FrameClock::FrameClock(QDateTime start, int fps, int rate, audio::CaptureAudioOutput& capture)
    : m_start(std::move(start)), m_capture(capture), m_fps(fps), m_rate(rate),
      m_timers([this](int ms) { return m_sample + (long long)ms * m_rate / 1000; }) {
    m_capture.setKeeping(true);
    m_capture.clear();
    platform::InstallClockService(this);
    stopname::InstallScrollTimerFactory(
        [this](QWidget&) -> std::unique_ptr<stopname::ScrollTimer> {
            return std::make_unique<Scroll>(*this);
        });
}

FrameClock::~FrameClock() {
    stopname::InstallScrollTimerFactory({});
    if (&platform::Clock() == this) {
        platform::InstallClockService(nullptr);
    }
}

std::unique_ptr<platform::ClockTimer> FrameClock::makeTimer() {
    return m_timers.make();
}

long long FrameClock::frameSample(long long frame) const {
    return frame * m_rate / m_fps;
}

long long FrameClock::elapsedMs() const {
    return m_sample * 1000 / m_rate;
}

QDateTime FrameClock::now() const {
    return m_start.addMSecs(elapsedMs());
}

void FrameClock::fireDue() {
    QCoreApplication::sendPostedEvents();
    m_timers.fireDue(m_sample);
}

void FrameClock::step() {
    if (!m_writer) {
        return;
    }
    fireDue();
    for (Scroll* s : std::vector<Scroll*>(m_scrolls)) {
        s->deliver();
    }
    if (!m_failed && picture && !m_writer->addFrame(picture())) {
        m_failed = true;
    }
    ++m_frames;
    const long long end = frameSample(m_frames);
    while (m_sample < end) {
        long long to = std::min(end, m_sample + MixStepMs * m_rate / 1000);
        if (const auto due = m_timers.nextDue(to)) {
            to = std::max(*due, m_sample);
        }
        mixTo(to);
        fireDue();
    }
}

void FrameClock::mixTo(long long sample) {
    if (sample <= m_sample) {
        return;
    }
    // A sound still being made holds time, in real time, for at most this
    // long; the voice says from the event loop when it is ready.
    constexpr int HoldBoundMs = 20'000;
    if (whenSoundReady) {
        auto ready = std::make_shared<bool>(false);
        QEventLoop hold;
        whenSoundReady([ready, loop = QPointer<QEventLoop>(&hold)] {
            *ready = true;
            if (loop) {
                loop->quit();
            }
        });
        if (!*ready) {
            QTimer::singleShot(HoldBoundMs, &hold, &QEventLoop::quit);
            hold.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    m_capture.renderFrames(sample - m_sample);
    m_sample = sample;
    if (!m_failed && !m_writer->addAudio(m_capture.captured().data(), m_capture.capturedFrames())) {
        m_failed = true;
    }
    m_capture.clear();
}

} // namespace video
