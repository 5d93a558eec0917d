#include "panel/BuiltInPanel.h"

#include <QPainter>

QPixmap BuiltInPanelPicture() {
    QPixmap pm(544, 282);
    pm.fill(QColor(64, 64, 64));
    return pm;
}
