#pragma once
// The settings a first run starts with when the samples are at hand: the
// build tree's ./run writes them as a file, an installed program takes them
// when it finds no settings file.

#include "records/SettingsFile.h"

#include <QDate>
#include <QString>

namespace settings_file {

// The sample routes and announcements as the fare and tape folders, the
// sample chimes, the dated ticket plug-in printing `today`, and amber LEDs
// on black. The windows' places are left at their defaults.
SettingsData SampleSettings(const QString& samplesFolder, const QDate& today);

} // namespace settings_file
