#pragma once
// Four independent sound channels, "S1" to "S4", playing WAV and MIDI files.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace SoundChannels {

// Plays path on the channel; synchronous plays to the end before returning,
// then pauses waitMs. An empty or missing path leaves the channel as it is.
void PlaySound(const QString& path, const QString& channel, int16_t synchronous, int16_t waitMs);
// Closes all four channels.
void CloseAllSounds();

// The sound files the options name now: they are decoded ahead, and files
// named before are forgotten, so that the first chime plays as quickly as
// the next.
void PrepareSoundFiles(const QStringList& paths);

// The channel's alias: the executable's base name followed by the channel,
// unique to this program.
QString ChannelAlias(const QString& channel);

} // namespace SoundChannels
