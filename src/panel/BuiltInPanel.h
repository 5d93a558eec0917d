#pragma once

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

// The built-in picture of the unit's face, 544 x 282 logical pixels, drawn
// at the screen's device pixels. It is drawn once a run and kept; the first
// call waits for a drawing that StartDrawingBuiltInPanelPicture began.
QPixmap BuiltInPanelPicture();
// Begins drawing the picture at this device pixel ratio on a worker thread,
// so that start-up can go on while its fonts load.
void StartDrawingBuiltInPanelPicture(double ratio = 1);
// Draws the picture now, on the calling thread, with the face already filled.
void PaintBuiltInPanel(QPainter& p);
QImage DrawBuiltInPanelPicture(double ratio = 1);
// The panel window's icon.
QIcon BuiltInPanelIcon();
