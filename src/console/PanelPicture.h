#pragma once
// Loading an operator's panel picture for a backlight state, with the error
// codes the backlight's message shows.

#include <QPixmap>
#include <QString>

struct PanelPictureLoad {
    QPixmap Picture;
    // 0 when the picture was loaded.
    int ErrorCode = 0;
};

// Any picture the toolkit's reader knows (BMP, GIF, JPEG, PNG...), at its own
// size and without scaling.
PanelPictureLoad LoadPanelPicture(const QString& path);

// The backlight's message for a failed picture: the code and, for the codes
// it knows, what they mean.
QString PanelPictureErrorText(int code);
