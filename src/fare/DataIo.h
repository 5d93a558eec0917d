#pragma once
// Loading a route's fare file into the fare table.

#include "fare/FareTable.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace DataIo {

// folder + separator (unless empty or already there) + route name + ".hy3".
QString RouteFilePath(const QString& folder, const QString& routeName);

// Empties all 301 rows.
void ClearFareTable(FareData& data);

// The rows of a route file's bytes for a route set at the given section,
// checked as a load checks them; on failure the operator's message is in error.
bool ParseRouteFile(const QByteArray& bytes, int16_t section, std::vector<FareRow>& rows,
                    QString& error);

// Loads the route file for a route set at the given section. On failure the
// message to show the operator is in error, and the table and both counters
// are as they were.
bool LoadRouteFile(FareData& data, const QString& folder, const QString& routeName, int16_t section,
                   QString& error);

} // namespace DataIo
