#pragma once
// The audio engine: one mixed stream of four independent sound channels and
// a voice kept for speech, sent to an output (AudioOutput.h).
//
// Control calls come from one thread (the GUI thread); a real output mixes on
// its own thread. Channels are numbered 0 to ChannelCount - 1.

#include "audio/AudioOutput.h"
#include "audio/SoundCache.h"
#include "audio/SoundFile.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace audio {

class AudioEngine {
public:
    static constexpr int ChannelCount = 4;

    explicit AudioEngine(std::unique_ptr<AudioOutput> output);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    AudioOutput& output() const;
    int sampleRate() const;

    // Loads the file onto the channel, which is stopped at its start. A file
    // that cannot be played leaves the channel open and silent; the returned
    // info says why. Files are decoded once and kept while they stay the
    // same (SoundCache.h).
    SoundInfo open(int channel, const QString& path, SoundKind kind);
    // Plays the open sound from its start and returns at once.
    void play(int channel);
    // Plays from the start and calls `ended` once, from the event loop, when
    // the sound has stopped: played to its end, stopped, closed or played
    // again (or, should the output stall, a while after its end was due).
    // When nothing sounds, `ended` is called at once, before this returns.
    void playThen(int channel, std::function<void()> ended);
    void stop(int channel);
    void close(int channel);
    void closeAll();

    bool isOpen(int channel) const;
    bool isPlaying(int channel) const;
    // What was last opened on the channel.
    SoundInfo info(int channel) const;
    // When the mixer first took a frame of the channel's latest play.
    std::optional<std::chrono::steady_clock::time_point> firstFrameTime(int channel) const;

    // The speech voice: interleaved 16-bit PCM, queued behind what is still
    // to be spoken; one call takes at most MaxSoundSeconds. Speech starts and
    // stops with the next buffer the output takes.
    void queueSpeech(const int16_t* samples, size_t frames, int channels, int rate);
    void stopSpeech();
    bool isSpeaking() const;
    // Milliseconds of queued speech still to be mixed.
    long long speechRemainingMs() const;

    // MIDI files are rendered with this General MIDI SoundFont; without one
    // they play as silence.
    void setSoundFontPath(const QString& path);
    QString soundFontPath() const;
    static QString DefaultSoundFontPath();
    // Loads the SoundFont in the background, and again for each channel that
    // takes a synthesizer, so that no MIDI play waits for a load.
    void preloadSoundFont();

    // Decodes the files in the background, so that their first play is as
    // quick as the next. Names that end in neither WAV nor MID are skipped.
    void prefetch(const QStringList& paths);
    // Forgets every decoded file; for when the chosen sound files change.
    void dropCache();
    SoundCache::Stats cacheStats() const;
    // Returns once the prefetches and loads asked for so far are done.
    void waitForBackgroundWork();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// The program's engine: the installed one, or else one on the system output
// made on first use, which starts loading the SoundFont at once.
AudioEngine& Audio();
void InstallAudioEngine(AudioEngine* engine);

} // namespace audio
