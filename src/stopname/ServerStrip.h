#pragma once
// The strip's frames shown from a copy of its picture that the display
// server keeps, where the platform allows it (X11). A frame is then one copy
// made by the server: no pixels are sent and nothing waits for the server,
// where a paint through the toolkit sends the frame's pixels, or shares them,
// and waits for the server to release the last ones first.

#include <QImage>
#include <QPoint>
#include <functional>
#include <memory>

class QWidget;

namespace stopname {

class ServerStrip {
public:
    virtual ~ServerStrip() = default;

    // Shows in frame the strip's image with its top-left corner at stripAt,
    // on the background colour. False when it cannot (the window is not on
    // screen, is scaled or translucent, or its pixels are laid out otherwise):
    // the caller then paints through the toolkit.
    virtual bool showFrame(QWidget& frame, const QImage& strip, QPoint stripAt,
                           QRgb background) = 0;
    // Puts the picture into the server unless it is there already, so that
    // showing a frame is only the copy; false as for showFrame.
    virtual bool prepare(QWidget& frame, const QImage& strip, QPoint stripAt,
                         QRgb background) = 0;
    // The copy in the server is no longer needed.
    virtual void release() = 0;

    // Called when the server lost what a window showed and the toolkit puts
    // back what it last painted there, which lacks the frames shown here.
    std::function<void()> lost;
};

// Null where the platform keeps no pictures for the program.
std::unique_ptr<ServerStrip> MakeServerStrip();

} // namespace stopname
