#pragma once
// The settings file that the start-up benchmark's stored-settings launches
// find beside the program: every option set, the sample chimes, pictures and
// ticket plug-in chosen, so that loading it runs every step a stored start runs.

#include <string>

// Writes the file; false when it cannot be written.
bool WriteStoredSettings(const std::string& file, const std::string& samples);
