/*
 * Plays sounds through the audio engine, with each channel's number cast straight to an engine
 * channel. An asynchronous play runs its continuation before PlaySound returns; a synchronous one
 * leaves it to the engine, followed by a per-channel timer when a wait is asked for. Files can be
 * decoded ahead with PrepareSoundFiles, which drops the engine's cache first.
 */
#include "sound/SoundChannels.h"

#include "audio/AudioEngine.h"
#include "platform/Clock.h"
#include "platform/Files.h"

#include <array>
#include <iterator>

namespace SoundChannels {
namespace {

// The engine's channel of each of ours.
int EngineChannel(Channel channel) {
    static_assert(std::size(AllChannels) <= size_t(audio::AudioEngine::ChannelCount));
    return int(channel);
}

// The pause after a synchronous play, one per channel.
platform::Timer& PauseAfter(int channel) {
    static std::array<platform::Timer, audio::AudioEngine::ChannelCount> pauses;
    return pauses[size_t(channel)];
}

} // namespace

void PlaySound(const QString& path, Channel channel, int16_t synchronous, int16_t waitMs,
               std::function<void()> then) {
    const auto next = [&then] {
        if (then) {
            then();
        }
    };
    if (!platform::FileExists(path)) {
        next();
        return;
    }
    const int c = EngineChannel(channel);
    audio::AudioEngine& audio = audio::Audio();
    // Closing comes before the kind is known, so an existing file of an unknown kind silences the
    // channel, whereas a missing file has returned above and left it alone.
    audio.close(c);
    const auto kind = audio::SoundKindOfName(path);
    if (!kind) {
        next();
        return;
    }
    audio.open(c, path, *kind);
    if (synchronous == 0) {
        audio.stop(c);
        audio.play(c);
        next();
        return;
    }
    if (waitMs <= 0) {
        audio.playThen(c, std::move(then));
        return;
    }
    // The wait counts from the end of the sound, because the timer is started only in the end
    // callback. The lambda is mutable so that the continuation can be moved on.
    audio.playThen(c, [c, waitMs, then = std::move(then)]() mutable {
        PauseAfter(c).start(waitMs, std::move(then));
    });
}

void StopSound(Channel channel) {
    audio::Audio().stop(EngineChannel(channel));
}

void PrepareSoundFiles(const QStringList& paths) {
    audio::AudioEngine& engine = audio::Audio();
    engine.dropCache();
    QStringList files;
    for (const QString& p : paths) {
        if (platform::FileExists(p) && !files.contains(p)) {
            files << p;
        }
    }
    engine.prefetch(files);
}

void CloseAllSounds() {
    audio::AudioEngine& audio = audio::Audio();
    for (const Channel channel : AllChannels) {
        audio.close(EngineChannel(channel));
    }
}

} // namespace SoundChannels
