/*
 * Paints text and control faces from stored images where these can stand in for direct drawing,
 * and leaves the rest to be drawn directly. A request becomes a PictureKey of the inputs that
 * shape its pixels; the store is asked for that key and given a function that renders the picture.
 * Text is cropped to its ink, and the image's offset carries the position back to the run's
 * corner. A key must cover whatever its rendering reads, or one picture would be shown for
 * another.
 */
#include "platform/ControlPictures.h"

#include "platform/PictureStore.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

bool g_pictures = true;

// The margin counts only with indentByX; otherwise -1 goes in, so runs that differ in an unused
// margin share a picture.
QByteArray RunKey(const QFont& font, const TextRun& run) {
    // Where the run stands does not change its pixels: it is drawn at a
    // whole-pixel offset.
    return PictureKey("text")
        .add(font)
        .add(run.rect.width())
        .add(run.rect.height())
        .add(run.flags)
        .add(qint64(run.color.rgba64()))
        .add(run.indentByX ? run.margin : -1)
        .add(run.text)
        .bytes();
}

// Room around the run's rectangle for ink that drawText puts outside it
// (it clips only text that does not fit).
int MarginFor(const QFont& font) {
    // A font sized in points has no pixel size and is converted at 96 dpi: 9 points are 12 pixels,
    // giving a margin of 8.
    const qreal px = font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF() * 96 / 72;
    return int(std::ceil(px / 2)) + 2;
}

// The run's ink, its offset() taken from the run's top left corner; null
// when there is none.
QImage Render(const QFont& font, const TextRun& run) {
    const int m = MarginFor(font);
    QImage image(run.rect.size() + QSize(2 * m, 2 * m), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(run.color);
        // The shift puts the run's corner at (m, m), wherever the run stands on its painter.
        p.drawText(TextRect(font, run).translated(m - run.rect.x(), m - run.rect.y()), run.flags,
                   run.text);
    }
    // Only the ink is kept.
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A premultiplied pixel is 0 just where it is fully transparent. Rows are visited
            // downwards, so the last one with ink is the bottom.
            if (line[x] != 0) {
                top = std::min(top, y);
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    if (bottom < 0) {
        // Blank text still makes a picture, so that it is not drawn again.
        QImage none(1, 1, QImage::Format_ARGB32_Premultiplied);
        none.fill(Qt::transparent);
        return none;
    }
    QImage ink = image.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
    // With m = 8, ink starting at column 10, row 9 gets the offset (2, 1); ink left of the
    // rectangle gets a negative x.
    ink.setOffset(QPoint(left - m, top - m));
    return ink;
}

// Scaling or a fractional shift would resample the stored pixels, where drawText would rasterize
// the glyphs anew.
bool Composable(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
           t.dy() == std::floor(t.dy()) && p.opacity() == 1.0 &&
           p.compositionMode() == QPainter::CompositionMode_SourceOver && p.device() &&
           p.device()->devicePixelRatio() == 1.0;
}

} // namespace

QRect TextRect(const QFont& font, const TextRun& run) {
    QRect r = run.rect;
    if (!run.indentByX) {
        return r;
    }
    // An x 8 pixels wide and a margin of 1 give 4 - 1 = 3 pixels of indent. Zero or less leaves
    // the rectangle alone, as does centred text.
    const int m = QFontMetrics(font).horizontalAdvance(QLatin1Char('x')) / 2 - run.margin;
    if (m > 0) {
        if (run.flags & Qt::AlignLeft) {
            r.setLeft(r.left() + m);
        }
        if (run.flags & Qt::AlignRight) {
            r.setRight(r.right() - m);
        }
        if (run.flags & Qt::AlignTop) {
            r.setTop(r.top() + m);
        }
        if (run.flags & Qt::AlignBottom) {
            r.setBottom(r.bottom() - m);
        }
    }
    return r;
}

void DrawTextRun(QPainter& p, const QFont& font, const TextRun& run) {
    if (run.text.isEmpty()) {
        return;
    }
    if (g_pictures && !run.rect.isEmpty() && Composable(p)) {
        const QImage ink = StoredPicture(RunKey(font, run), [&] { return Render(font, run); });
        if (!ink.isNull()) {
            p.drawImage(run.rect.topLeft() + ink.offset(), ink);
            return;
        }
    }
    // Also the way out when no image could be made; unlike the picture route, it changes the
    // painter's font and pen.
    p.setFont(font);
    p.setPen(run.color);
    p.drawText(TextRect(font, run), run.flags, run.text);
}

QSize StoredTextSize(const QFont& font, const QString& text) {
    return StoredSize(PictureKey("size").add(font).add(text).bytes(), [&] {
        // Built inside the function, so that a size already held needs no font metrics.
        const QFontMetrics fm(font);
        return QSize(fm.horizontalAdvance(text), fm.height());
    });
}

PictureKey::PictureKey(const char* kind) : m_bytes(kind) {
    // The zero byte ends the kind, so it cannot merge with what follows.
    m_bytes.append('\0');
}

// Keys are compared byte for byte and never leave this machine: numbers go
// in as they lie in memory.
PictureKey& PictureKey::add(qint64 v) {
    m_bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    return *this;
}

PictureKey& PictureKey::add(const QString& s) {
    // The length keeps "ab", "c" apart from "a", "bc".
    add(s.size());
    m_bytes.append(reinterpret_cast<const char*>(s.constData()),
                   s.size() * qsizetype(sizeof(QChar)));
    return *this;
}

PictureKey& PictureKey::add(const QPalette& palette) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        if (role == QPalette::NoRole) {
            continue;
        }
        const QBrush& brush = palette.brush(QPalette::ColorRole(role));
        // A gradient or texture has no single colour to put in the key.
        if (brush.style() != Qt::SolidPattern) {
            return refuse();
        }
        add(qint64(brush.color().rgba64()));
    }
    return *this;
}

// In numbers and names as they stand: QFont::key() writes the same out as
// text, which took longer than drawing from the picture it was to find.
PictureKey& PictureKey::add(const QFont& font) {
    // The bit pattern keeps fractions that a cast to integer would drop: 9.25 and 9.5 points would
    // both become 9.
    const auto bits = [](double v) {
        qint64 b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    const QStringList families = font.families();
    add(families.size());
    for (const QString& family : families) {
        add(family);
    }
    add(font.styleName())
        .add(bits(font.pointSizeF()))
        .add(font.pixelSize())
        .add(font.weight())
        .add(font.style())
        .add(font.stretch())
        .add(font.underline())
        .add(font.overline())
        .add(font.strikeOut())
        .add(font.fixedPitch())
        .add(font.kerning())
        .add(font.capitalization())
        .add(font.letterSpacingType())
        .add(bits(font.letterSpacing()))
        .add(bits(font.wordSpacing()))
        .add(font.hintingPreference())
        .add(font.styleHint())
        .add(font.styleStrategy());
    return *this;
}

PictureKey& PictureKey::refuse() {
    // Stays set whatever is added later, so bytes() remains empty.
    m_refused = true;
    return *this;
}

QSize StoredSize(const QByteArray& key, const std::function<QSize()>& measure) {
    if (key.isEmpty()) {
        return measure();
    }
    const QByteArray bytes = StoredBytes(key, [&] {
        const QSize size = measure();
        const qint32 v[2] = {size.width(), size.height()};
        return QByteArray(reinterpret_cast<const char*>(v), sizeof v);
    });
    // Anything but two 32-bit numbers is not a size as written above, and is measured afresh.
    if (bytes.size() != 8) {
        return measure();
    }
    qint32 v[2];
    std::memcpy(v, bytes.constData(), sizeof v);
    return {v[0], v[1]};
}

bool DrawControlPicture(QPainter& p, QPoint at, QSize size, const QByteArray& key,
                        const std::function<void(QPainter&)>& draw) {
    if (!g_pictures || size.isEmpty() || key.isEmpty() || !Composable(p)) {
        return false;
    }
    const QImage picture = StoredPicture(key, [&] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        if (!image.isNull()) {
            image.fill(Qt::transparent);
            // This painter ends with the block, before the image is returned, so the picture is
            // complete and no longer being painted on.
            QPainter ip(&image);
            draw(ip);
        }
        return image;
    });
    if (picture.isNull()) {
        return false;
    }
    p.drawImage(at, picture);
    return true;
}

void SetControlPictures(bool on) {
    g_pictures = on;
}

} // namespace platform
