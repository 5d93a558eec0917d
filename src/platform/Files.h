#pragma once
// Questions about files that several parts ask in the same way.

#include <QString>

namespace platform {

// True only for an existing ordinary file that is not hidden; folders and an
// empty path name none.
bool FileExists(const QString& path);

} // namespace platform
