#pragma once
// Four independent sound channels playing WAV and MIDI files.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace SoundChannels {

// The channels, one of the audio engine's each: S1 the route setting's and the
// reset's sound, S2 the step's and the tape's "戻し" chime, S3 the tape's
// "送り" chime; S4 is free.
enum class Channel { S1, S2, S3, S4 };
inline constexpr Channel AllChannels[] = {Channel::S1, Channel::S2, Channel::S3, Channel::S4};

// Plays path on the channel; synchronous plays to the end before returning,
// then pauses waitMs. An empty or missing path leaves the channel as it is.
void PlaySound(const QString& path, Channel channel, int16_t synchronous, int16_t waitMs);
// Closes all four channels.
void CloseAllSounds();

// The sound files the options name now: they are decoded ahead, and files
// named before are forgotten, so that the first chime plays as quickly as
// the next.
void PrepareSoundFiles(const QStringList& paths);

} // namespace SoundChannels
