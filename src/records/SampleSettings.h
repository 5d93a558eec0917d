#pragma once
// The settings a first run starts with when the samples are at hand: the
// build tree's ./run writes them as a file, an installed program takes them
// when it finds no settings file.

#include "records/SettingsFile.h"

#include <QDate>
#include <QString>

namespace settings_file {

// The sample routes and announcements as the fare and tape folders, the
// sample chimes, the dated ticket plug-in printing `today`, amber LEDs on
// black, and the back-lit panel pictures of the samples for ON1 and ON2.
// The windows' places are left at their defaults.
SettingsData SampleSettings(const QString& samplesFolder, const QDate& today);

} // namespace settings_file
