#pragma once
// The program names its fonts as the original design does; the names are
// mapped once, at start-up, onto faces installed here.

#include <QFont>
#include <QString>

namespace platform {

// Maps the design's face names onto installed faces; idempotent.
void InstallFontSubstitutions();

// Reads the system's font configuration and its caches, the slowest part of
// the first text; may run on any thread before the application object
// exists. Does nothing where the toolkit does not use fontconfig.
void LoadFontConfiguration();

// A font of the given design face and point size, sized in pixels as at
// 96 dpi so that the layout does not depend on the screen's resolution
// (14.25 points give a 19-pixel em).
QFont PointFont(const QString& family, double points, bool bold = false);

int PointsToPixels(double points);

} // namespace platform
