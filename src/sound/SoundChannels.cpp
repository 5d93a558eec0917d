#include "sound/SoundChannels.h"

#include "audio/AudioEngine.h"
#include "platform/Files.h"
#include "platform/Pause.h"

#include <iterator>

namespace SoundChannels {
namespace {

// The engine's channel of each of ours.
int EngineChannel(Channel channel) {
    static_assert(std::size(AllChannels) <= size_t(audio::AudioEngine::ChannelCount));
    return int(channel);
}

} // namespace

void PlaySound(const QString& path, Channel channel, int16_t synchronous, int16_t waitMs) {
    if (!platform::FileExists(path)) {
        return;
    }
    const int c = EngineChannel(channel);
    audio::AudioEngine& audio = audio::Audio();
    audio.close(c);
    const auto kind = audio::SoundKindOfName(path);
    if (!kind) {
        return;
    }
    audio.open(c, path, *kind);
    if (synchronous != 0) {
        audio.playAndWait(c);
        platform::Sleep(waitMs);
    } else {
        audio.stop(c);
        audio.play(c);
        platform::Sleep(0);
    }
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
