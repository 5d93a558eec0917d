#pragma once
// Route files that the console tests write for themselves.

#include "fare/RouteFile.h"

#include <QFile>
#include <QString>
#include <vector>

// Writes the rows as a route file; false when it could not be written.
inline bool WriteRouteFile(const QString& path, const std::vector<FareRow>& rows) {
    QByteArray bytes;
    if (!RouteFile::Serialize(rows, bytes))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
