#pragma once
// The virtual time of a recording. While it lives it is the program's clock
// (the time of day and its timers) and the strip's scroll clock, and time
// moves only as frames are made: each step takes the picture of the moment,
// then mixes the sound of the frame's length through a capture output of the
// audio engine, firing the timers that fall due on the way, and both go to
// the writer.

#include "platform/Clock.h"
#include "platform/SteppedTimers.h"
#include "video/VideoWriter.h"

#include <QDateTime>
#include <QImage>
#include <functional>
#include <vector>

namespace audio {
class CaptureAudioOutput;
}

namespace video {

class FrameClock final : public platform::ClockService {
public:
    // start is what the clock reads at the first frame; the capture output
    // runs at rate. Time stands still until a writer is given.
    FrameClock(QDateTime start, int fps, int rate, audio::CaptureAudioOutput& capture);
    ~FrameClock() override;
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // Sets what the first frame's clock reads; before any frame only.
    void setStart(QDateTime start) { m_start = std::move(start); }
    void setWriter(VideoWriter& writer) { m_writer = &writer; }
    int fps() const { return m_fps; }

    // The picture of the moment; called once for each frame.
    std::function<QImage()> picture;
    // Calls its argument once a sound the program has started is ready to
    // be heard (the voice has made the announcement's first words), at once
    // when none is being made: time waits for it, up to a bound, so that it
    // is heard where the program meant it.
    std::function<void(std::function<void()>)> whenSoundReady;

    // Makes the next frame and moves time on by one frame.
    void step();
    // Milliseconds since the first frame, and the frames made.
    long long elapsedMs() const;
    long long frames() const { return m_frames; }
    // Whether the writer has failed.
    bool failed() const { return m_failed; }

    QDateTime now() const override;
    std::unique_ptr<platform::ClockTimer> makeTimer() override;

    class Scroll;

private:
    long long frameSample(long long frame) const;
    void mixTo(long long sample);
    void fireDue();

    QDateTime m_start;
    VideoWriter* m_writer = nullptr;
    audio::CaptureAudioOutput& m_capture;
    int m_fps;
    int m_rate;
    long long m_sample = 0; // time, in samples of the mix
    long long m_frames = 0;
    bool m_failed = false;
    std::vector<Scroll*> m_scrolls;
    // On the samples of the mix.
    platform::SteppedTimers m_timers;
};

} // namespace video
