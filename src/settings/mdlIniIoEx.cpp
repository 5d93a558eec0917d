#include "settings/mdlIniIoEx.h"

namespace mdlIniIoEx {

// The settings file is not read or written yet: every run starts from the
// built-in defaults.
void LoadSettings() {}

void SaveSettings() {}

} // namespace mdlIniIoEx
