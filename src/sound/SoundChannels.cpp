#include "sound/SoundChannels.h"

#include "platform/AppInfo.h"
#include "audio/AudioEngine.h"
#include "platform/Files.h"
#include "platform/Pause.h"

#include <optional>

namespace SoundChannels {
namespace {

const QString Channels[] = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"),
                            QStringLiteral("S4")};

// The engine's channel behind an alias; aliases compare without case.
int EngineChannel(const QString& alias) {
    for (int c = 0; c < audio::AudioEngine::ChannelCount; ++c) {
        if (alias.compare(ChannelAlias(Channels[c]), Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    return -1;
}

} // namespace

QString ChannelAlias(const QString& channel) {
    return platform::ExeBaseName() + channel;
}

void PlaySound(const QString& path, const QString& channel, int16_t synchronous, int16_t waitMs) {
    if (!platform::FileExists(path)) {
        return;
    }
    const int c = EngineChannel(ChannelAlias(channel));
    if (c < 0) {
        return;
    }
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
    for (const QString& channel : Channels) {
        audio.close(EngineChannel(ChannelAlias(channel)));
    }
}

} // namespace SoundChannels
