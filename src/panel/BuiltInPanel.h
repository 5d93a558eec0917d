#pragma once

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

// The built-in picture of the unit's face, 544 x 282 pixels. It is drawn
// once a run and kept; the first call waits for a drawing that
// StartDrawingBuiltInPanelPicture began.
QPixmap BuiltInPanelPicture();
// Begins drawing the picture on a worker thread, so that start-up can go on
// while its fonts load.
void StartDrawingBuiltInPanelPicture();
// Draws the picture now, on the calling thread, with the face already filled.
void PaintBuiltInPanel(QPainter& p);
QImage DrawBuiltInPanelPicture();
// The panel window's icon.
QIcon BuiltInPanelIcon();
