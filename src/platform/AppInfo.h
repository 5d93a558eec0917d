#pragma once
// The executable's name and folder: the name is the model shown on the panel
// and names the settings file and the sound channels.

#include <QString>

namespace platform {

// Base name without folder and extension ("kobrela").
QString ExeBaseName();
// The executable's folder, without a trailing separator.
QString ExeFolder();
// Where the settings file and the program's own side files live: the
// executable's folder.
QString SettingsFolder();
// Makes the program believe it runs as this file; an empty path undoes it.
void SetExecutablePath(const QString& path);

// Appends the platform's separator to a folder text unless it is empty or
// already ends in one.
QString WithTrailingSeparator(const QString& folder);

} // namespace platform
