#pragma once
// Controls drawn from pictures. A caption is rendered once into an image of
// its ink, and a button's face into an image of the face; the picture store
// keeps both across runs, and paints use them after that. A start whose
// pictures are all held loads no font and draws no bevel.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

namespace platform {

// One piece of text as a control paints it: QPainter::drawText(rect, flags,
// text) with a pen of the colour.
struct TextRun {
    QRect rect;
    int flags = 0;
    QString text;
    QColor color;
    // A framed label's indent, which the toolkit takes as half the width of
    // an "x" less the margin, on each side the text is aligned to. Left to
    // the drawing, so that describing a run needs no font metrics.
    bool indentByX = false;
    int margin = 0;
};

// The rectangle a run's text is laid out in.
QRect TextRect(const QFont& font, const TextRun& run);

// Draws a run where drawText would: from its picture under a plain painter
// (whole-pixel offsets, full opacity, ordinary blending, one device pixel per
// pixel), directly otherwise. Composing the picture rounds once more than
// drawing, so a pixel may come out one level off the direct drawing.
void DrawTextRun(QPainter& p, const QFont& font, const TextRun& run);

// The width of `text` and the height of the font's lines, as QFontMetrics
// gives them, kept in the picture store.
QSize StoredTextSize(const QFont& font, const QString& text);

// The key a picture or a measurement is kept under: its kind, then numbers,
// texts and a palette's colours in order. Texts go in with their length, so
// that two keys cannot run into each other. A palette with a brush that is
// not a plain colour, or refuse(), leaves the key empty, and an empty key
// draws directly.
class PictureKey {
public:
    explicit PictureKey(const char* kind);
    PictureKey& add(qint64 v);
    PictureKey& add(const QString& s);
    // The colours of the palette's current group.
    PictureKey& add(const QPalette& palette);
    // What of the font decides how its text comes out.
    PictureKey& add(const QFont& font);
    PictureKey& refuse();
    QByteArray bytes() const { return m_refused ? QByteArray() : m_bytes; }

private:
    QByteArray m_bytes;
    bool m_refused = false;
};

// A size measured once and kept in the picture store under `key`; measured
// each time when the key is empty.
QSize StoredSize(const QByteArray& key, const std::function<QSize()>& measure);

// Draws a picture of what `draw` paints on a transparent image of `size`,
// kept under `key` (which must hold everything the drawing depends on), at
// `at`. False, having drawn nothing, where pictures cannot stand in for
// drawing (see DrawTextRun).
bool DrawControlPicture(QPainter& p, QPoint at, QSize size, const QByteArray& key,
                        const std::function<void(QPainter&)>& draw);

// Controls draw directly while this is off (for tests).
void SetControlPictures(bool on);

} // namespace platform
