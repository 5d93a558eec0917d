#pragma once
// Four independent sound channels playing WAV and MIDI files.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace SoundChannels {

// The channels, one of the audio engine's each: S1 the route setting's and the
// reset's sound, S2 the step's and the tape's "戻し" chime, S3 the tape's
// "送り" chime; S4 is free.
enum class Channel { S1, S2, S3, S4 };
inline constexpr Channel AllChannels[] = {Channel::S1, Channel::S2, Channel::S3, Channel::S4};

// Plays path on the channel. What must follow a synchronous play (then)
// runs once the sound has ended and waitMs more have passed, from the event
// loop; after an asynchronous play, or when nothing sounds, it runs at once,
// before this returns. An empty or missing path leaves the channel as it is.
void PlaySound(const QString& path, Channel channel, int16_t synchronous, int16_t waitMs,
               std::function<void()> then = {});
// Stops what the channel plays; what follows a synchronous play runs.
void StopSound(Channel channel);
// Closes all four channels.
void CloseAllSounds();

// The sound files the options name now: they are decoded ahead, and files
// named before are forgotten, so that the first chime plays as quickly as
// the next.
void PrepareSoundFiles(const QStringList& paths);

} // namespace SoundChannels
