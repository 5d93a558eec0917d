#pragma once
// Zip archives made in memory, for the feed tests and the fuzz seeds.

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>

namespace testing_support {

// The files, name -> bytes, as a zip archive: deflated, or stored
// uncompressed; nothing when libzip refuses.
std::optional<QByteArray> Zipped(const std::map<QString, QByteArray>& files, bool stored = false);

} // namespace testing_support
