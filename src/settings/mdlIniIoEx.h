#pragma once
// The settings file beside the executable, read once at the end of start-up
// and written once at exit.

namespace mdlIniIoEx {

void LoadSettings();
void SaveSettings();

} // namespace mdlIniIoEx
