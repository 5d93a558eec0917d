#pragma once
// Loading a route's fare file into the fare table.

#include "fare/FareTable.h"

#include <QString>
#include <cstdint>

namespace DataIo {

// folder + separator (unless empty or already there) + route name + ".hy3".
QString RouteFilePath(const QString& folder, const QString& routeName);

// Empties all 301 rows.
void ClearFareTable(FareData& data);

// Loads the route file for a route set at the given section. On failure the
// message to show the operator is in error, and the table and both counters
// are as they were.
bool LoadRouteFile(FareData& data, const QString& folder, const QString& routeName,
                   int16_t section, QString& error);

} // namespace DataIo
