#pragma once
// The executable's name and folder: the name is the model shown on the panel
// and names the settings file and the sound channels.

#include <QString>

namespace platform {

// Base name without folder and extension ("kobrela").
QString ExeBaseName();
// The executable's folder, without a trailing separator.
QString ExeFolder();
// Makes the program believe it runs as this file; an empty path undoes it.
void SetExecutablePath(const QString& path);

// Appends the platform's separator to a folder text unless it is empty or
// already ends in one.
QString WithTrailingSeparator(const QString& folder);

} // namespace platform
