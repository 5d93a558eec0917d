#pragma once
// A key of the console's numeric keypad: only a rounded area of its face shows.

#include "platform/FaceButton.h"

#include <QRegion>

class KeypadKey : public platform::FaceButton {
    Q_OBJECT
public:
    KeypadKey(const QString& caption, QWidget* parent);

    // The rounded area from (2, 2) to (28, 25) with 2 x 2 corners that every
    // key is cut to.
    static QRegion KeyRegion();

protected:
    void paintEvent(QPaintEvent* e) override;
};
