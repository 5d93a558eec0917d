#pragma once

#include <QIcon>
#include <QPixmap>

// The built-in picture of the unit's face, 544 x 282 pixels.
QPixmap BuiltInPanelPicture();
// The panel window's icon.
QIcon BuiltInPanelIcon();
