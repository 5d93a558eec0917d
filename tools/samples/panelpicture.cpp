// panelpicture: writes the built-in panel picture as a binary PPM and, as a
// PGM of the same size, the parts a backlight must leave alone (255: the
// digit windows and the stop-name strip, 0: the face). make_panels.py reads
// both.

#include "panel/BuiltInPanel.h"
#include "panel/PanelLayout.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

// Writes the header, then the rows from top to bottom with no padding between them, as binary PPM
// and PGM require. Returns false when the file cannot be opened or a write takes fewer bytes than
// it was given.
bool Write(const QString& path, const QByteArray& header, const QImage& img, int channels) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(header) != header.size()) {
        return false;
    }
    QByteArray row(img.width() * channels, '\0');
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (channels == 3) {
                row[3 * x] = char(qRed(p));
                row[3 * x + 1] = char(qGreen(p));
                row[3 * x + 2] = char(qBlue(p));
            } else {
                // For the mask's pure black and white, qGray gives exactly 0 and 255.
                row[x] = char(qGray(p));
            }
        }
        if (f.write(row) != row.size()) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: panelpicture PICTURE.ppm KEEP.pgm\n");
        return 2;
    }
    // Drawing needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Must be set before QGuiApplication is constructed, which picks the platform plug-in. A
        // value already in the environment is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    platform::InstallFontSubstitutions();

    const QImage picture = BuiltInPanelPicture().toImage().convertToFormat(QImage::Format_RGB32);
    QImage keep(picture.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the face has to be filled before the windows are
    // drawn.
    keep.fill(Qt::black);
    {
        using namespace PanelLayout;
        using platform::TwipsRect;
        // The block ends the painter before keep is read for writing.
        QPainter p(&keep);
        p.fillRect(TwipsRect(StripLeft, StripTop, StripWidth, StripHeight), Qt::white);
        // Each top is paired with each left, so the windows form a full grid.
        for (int top : DigitTop) {
            for (int left : DigitLeft) {
                p.fillRect(TwipsRect(left, top, DigitWidth, DigitHeight), Qt::white);
            }
        }
    }

    // Both headers share this part: a 640 by 480 picture gives "640 480", then 255 as the highest
    // sample value.
    const QByteArray size = QByteArray::number(picture.width()) + ' ' +
                            QByteArray::number(picture.height()) + "\n255\n";
    // The mask is not written when the picture fails.
    if (!Write(QString::fromLocal8Bit(argv[1]), "P6\n" + size, picture, 3) ||
        !Write(QString::fromLocal8Bit(argv[2]), "P5\n" + size, keep, 1)) {
        std::fprintf(stderr, "panelpicture: cannot write the pictures\n");
        return 1;
    }
    return 0;
}
