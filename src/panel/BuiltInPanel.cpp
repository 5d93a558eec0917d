#include "panel/BuiltInPanel.h"

#include "panel/PanelLayout.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>

namespace {

// Everything here is laid out around the widgets that the panel window places
// over the picture: the stop-name strip, the fare digits and the
// ticket-number labels above them (PanelLayout).
constexpr int PictureWidth = 544;
constexpr int PictureHeight = 282;

// Outer frame of the fare grid (2 px wide, drawn inwards from these edges)
// and its 1-px inner rules, each in the gap between neighbouring cells.
constexpr int GridLeft = 2;
constexpr int GridTop = 100;
constexpr int GridRight = 533;  // exclusive
constexpr int GridBottom = 256; // exclusive
constexpr int CaptionRule = 33;
constexpr int ColumnRule[7] = {94, 157, 219, 282, 344, 406, 469};
constexpr int RowRule[2] = {152, 203};

// The "next stop" box: a 2-px frame two pixels clear of the strip above and
// below, as wide as the grid, with a 1-px rule between the caption and the
// strip.
constexpr QRect NextBox(GridLeft, 14, GridRight - GridLeft, 64); // outer edge
constexpr int NextRule = 77;

const QColor Face(46, 48, 50);
const QColor Rule(238, 238, 238);
const QColor Caption(250, 250, 250);
const QColor DigitWindow(22, 22, 22);
const QColor UnlitSegment(60, 60, 60);

QFont PixelFont(const QString& family, int pixels, bool bold = false) {
    QFont f = platform::PointFont(family, 9, bold);
    f.setPixelSize(pixels);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// A rectangular frame of the given width, drawn inside r.
void Frame(QPainter& p, const QRect& r, int width, const QColor& c) {
    p.fillRect(r.left(), r.top(), r.width(), width, c);
    p.fillRect(r.left(), r.bottom() - width + 1, r.width(), width, c);
    p.fillRect(r.left(), r.top(), width, r.height(), c);
    p.fillRect(r.right() - width + 1, r.top(), width, r.height(), c);
}

void DrawNextStopBox(QPainter& p) {
    Frame(p, NextBox, 2, Rule);
    p.fillRect(NextRule, NextBox.top(), 1, NextBox.height(), Rule);

    p.setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 30, true));
    p.setPen(Caption);
    const QRect captionArea(NextBox.left() + 2, NextBox.top() + 2, NextRule - NextBox.left() - 2,
                            NextBox.height() - 4);
    p.drawText(captionArea, Qt::AlignCenter, QStringLiteral("次は"));
}

void DrawFareGrid(QPainter& p) {
    const QRect grid(GridLeft, GridTop, GridRight - GridLeft, GridBottom - GridTop);
    Frame(p, grid, 2, Rule);
    p.fillRect(CaptionRule, GridTop, 1, grid.height(), Rule);
    for (int x : ColumnRule) {
        p.fillRect(x, GridTop, 1, grid.height(), Rule);
    }
    for (int y : RowRule) {
        p.fillRect(CaptionRule, y, GridRight - CaptionRule, 1, Rule);
    }

    // Unlit segments, as the digits look before a fare is shown. The face is
    // a little too wide for the window at full height, so it is narrowed to
    // fit with a 2-px margin either side.
    QFont seg(QStringLiteral("DSEG7 Classic"));
    seg.setPixelSize(26);
    const QString unlit = QStringLiteral("888");
    const QRectF ink = QFontMetricsF(seg).tightBoundingRect(unlit);
    const int digitWidth = platform::Px(PanelLayout::DigitWidth);
    const int digitHeight = platform::Px(PanelLayout::DigitHeight);
    const qreal squeeze = qMin(1.0, (digitWidth - 4) / ink.width());
    p.setFont(seg);
    p.setPen(UnlitSegment);
    for (int top : PanelLayout::DigitTop) {
        for (int left : PanelLayout::DigitLeft) {
            const QRect window(platform::Px(left), platform::Px(top), digitWidth, digitHeight);
            p.fillRect(window, DigitWindow);
            p.save();
            p.translate(window.right() + 1 - 2, window.top() + (digitHeight - ink.height()) / 2);
            p.scale(squeeze, 1.0);
            p.drawText(QPointF(-ink.right(), -ink.top()), unlit);
            p.restore();
        }
    }

    // The caption runs down the free column, one character under another.
    const QString caption = QStringLiteral("整理券／運賃");
    p.setFont(PixelFont(QStringLiteral("ＭＳ ゴシック"), 20, true));
    p.setPen(Caption);
    const int column = GridLeft + 2;
    const int columnWidth = CaptionRule - column;
    const int step = 24;
    int y = GridTop + (grid.height() - step * int(caption.size())) / 2;
    for (QChar ch : caption) {
        p.drawText(QRect(column, y, columnWidth, step), Qt::AlignCenter, QString(ch));
        y += step;
    }
}

void DrawNote(QPainter& p) {
    p.setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 13));
    p.setPen(Caption);
    const QRect area(GridLeft, GridBottom + 4, GridRight - GridLeft - 2,
                     PictureHeight - GridBottom - 8);
    p.drawText(area, Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("小児半額（但し端数は10円単位に切り上げ）"));
}

std::mutex g_pictureMutex;
std::future<QImage> g_drawing;
QImage g_picture;

} // namespace

void PaintBuiltInPanel(QPainter& p) {
    // Rules are filled rectangles on whole pixels, so they stay crisp; only
    // the type is smoothed.
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::Antialiasing, true);
    DrawFareGrid(p);
    DrawNextStopBox(p);
    DrawNote(p);
}

QImage DrawBuiltInPanelPicture(double ratio) {
    // An image, not a pixmap: it may be drawn away from the GUI thread. It
    // is drawn at the screen's device pixels and keeps its logical size.
    ratio = std::clamp(ratio, 1.0, 8.0);
    QImage image(int(std::lround(PictureWidth * ratio)), int(std::lround(PictureHeight * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Face);
    QPainter p(&image);
    PaintBuiltInPanel(p);
    return image;
}

void StartDrawingBuiltInPanelPicture(double ratio) {
    std::lock_guard lock(g_pictureMutex);
    if (g_picture.isNull() && !g_drawing.valid()) {
        g_drawing = std::async(std::launch::async, [ratio] { return DrawBuiltInPanelPicture(ratio); });
    }
}

QPixmap BuiltInPanelPicture() {
    QImage picture;
    {
        std::lock_guard lock(g_pictureMutex);
        if (g_picture.isNull()) {
            g_picture = g_drawing.valid() ? g_drawing.get()
                                          : DrawBuiltInPanelPicture(qApp->devicePixelRatio());
        }
        picture = g_picture;
    }
    return QPixmap::fromImage(picture);
}

QIcon BuiltInPanelIcon() {
    // A tiny face of the unit: the name strip on top, a row of lit fares below.
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QImage face(size, size, QImage::Format_ARGB32_Premultiplied);
        face.fill(Qt::transparent);
        QPainter p(&face);
        p.setRenderHint(QPainter::Antialiasing, true);
        const qreal u = size / 16.0;
        p.setPen(QPen(Rule, u * 0.75));
        p.setBrush(Face);
        p.drawRoundedRect(QRectF(0.5 * u, 1.5 * u, 15 * u, 13 * u), 1.5 * u, 1.5 * u);
        p.fillRect(QRectF(2 * u, 3.5 * u, 12 * u, 3 * u), QColor(255, 190, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(248, 210, 114));
        for (int i = 0; i < 3; ++i) {
            p.drawRect(QRectF((2 + 4.2 * i) * u, 8.5 * u, 3.2 * u, 4.5 * u));
        }
        p.end();
        icon.addPixmap(QPixmap::fromImage(face));
    }
    return icon;
}
