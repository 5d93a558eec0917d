#pragma once
// The executable's name and folder: the name is the model shown on the panel
// and names the settings file and the sound channels.

#include <QString>
#include <QStringList>

namespace platform {

// Base name without folder and extension ("kobrela").
QString ExeBaseName();
// The executable's folder, without a trailing separator.
QString ExeFolder();
// Where the settings file and the program's own side files live: for an
// installed program (see InstalledSamplesFolder) the user's configuration
// folder; otherwise (a build tree, a portable folder) the executable's folder
// while it can be written, else the user's configuration folder. No trailing
// separator.
QString SettingsFolder();
// The settings file "<base name><suffix>" (".in4", ".conf", ...) in the
// settings folder. Where an installed program has none there yet but one
// stands beside the executable, left by an earlier version, it is copied
// over first.
QString SettingsFile(const QString& suffix);
// ${XDG_CONFIG_HOME:-~/.config}/kobrela, whether or not it exists.
QString UserConfigFolder();
// Where a file the user keeps beside the routes (readings, names) is looked
// for, in order: the fare folder (the current folder when empty, as for the
// route files), beside the executable, then the user's configuration folder.
// A folder named twice comes once.
QStringList UserFileCandidates(const QString& fareFolder, const QString& fileName);
// Creates the settings folder where it is missing, before a save; false when
// it cannot be made (the save then reports why it failed).
bool MakeSettingsFolder();
// The samples of an installed program (share/kobrela beside its bin
// folder), or empty where there are none, as in a build tree.
QString InstalledSamplesFolder();
// Makes the program believe it runs as this file; an empty path undoes it.
void SetExecutablePath(const QString& path);
// The path set by SetExecutablePath, empty when none is.
QString ExecutablePathOverride();

// Appends the platform's separator to a folder text unless it is empty or
// already ends in one.
QString WithTrailingSeparator(const QString& folder);

} // namespace platform
