/*
 * Draws the passenger display: a header with route, destination, operator and clock, the next
 * stop, and a grid of ticket numbers with their fares. Paint takes the state from the display
 * model and the translated stop name and reading from NextStop, gets its rectangles from LayoutFor
 * and the fare strings from FareText, and draws from the background up. LayoutFor works in shares
 * of the given size, so the face scales to any panel. Colours are dimmed for the backlight before
 * ReadableOn picks black or white text for a box. Nothing is kept between calls.
 */
#include "lcd/LcdFace.h"

#include "fare/StopNames.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

namespace lcd {

namespace {

// Columns times Rows has to cover display::FrameCount, because LayoutFor derives the row from the
// frame number without a bound; a frame too many would land below the grid.
constexpr int Columns = 8;
constexpr int Rows = 3;

// Undoes the sRGB transfer curve for a channel of 0 to 255, since luminance has to be summed from
// linear light. The straight part near black applies up to channel value 10.
double Linear(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const QColor& c) {
    return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}

QColor ToColor(settings::Color c) {
    return QColor(c.red, c.green, c.blue);
}

// The face's type: one family of Debian's CJK faces for every script it shows.
QFont Face(double pixels, bool bold) {
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    // Rounded down so that a size computed to fit does not grow past its box, and kept at 1 or
    // more because Qt refuses a pixel size of 0.
    f.setPixelSize(std::max(1, int(std::floor(pixels))));
    f.setBold(bold);
    // Without hinting, glyph widths stay nearly proportional to the size, which the shrinking in
    // Text counts on.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Text in `r`, as large as `heightShare` of its height allows and narrow
// enough to fit its width.
void Text(QPainter& p, const QRectF& r, const QString& text, const QColor& color,
          Qt::Alignment align, double heightShare, bool bold) {
    if (text.isEmpty() || r.width() < 1 || r.height() < 1) {
        return;
    }
    QFont f = Face(r.height() * heightShare, bold);
    const double wide = QFontMetricsF(f).horizontalAdvance(text);
    if (wide > r.width()) {
        // One proportional step instead of a search: text 300 wide at 40 pixels in a box 200 wide
        // gets 26.7, rounded down to 26.
        f = Face(f.pixelSize() * r.width() / wide, bold);
    }
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, text);
}

void Box(QPainter& p, const QRectF& r, const QColor& fill, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, fill);
}

// Gives a whole number for numeric variants and for text that reads as an integer, else none.
// Numeric types are rounded with halves away from zero, so 12.5 gives 13, while the text "12.5"
// gives none and FareText then shows it as written.
std::optional<long long> Number(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return std::llround(v.toDouble());
    default:
        break;
    }
    bool ok = false;
    const QString s = v.toString().trimmed();
    const long long n = s.toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

QString Grouped(long long n) {
    QString digits = QString::number(std::llabs(n));
    // Works from the right, so an inserted comma does not shift the places still to come: 1234567
    // becomes 1234,567 and then 1,234,567. The sign is added afterwards, so it is never counted as
    // a digit.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, u',');
    }
    return n < 0 ? u'-' + digits : digits;
}

QRectF Inset(const QRectF& r, double dx, double dy) {
    return r.adjusted(dx, dy, -dx, -dy);
}

} // namespace

// The WCAG contrast ratio, from 1 for equal luminance to 21 for black on white. The lighter colour
// goes on top, so the order of the arguments does not matter.
double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Black wins a tie.
QColor ReadableOn(const QColor& back) {
    return ContrastRatio(back, Qt::black) >= ContrastRatio(back, Qt::white) ? QColor(Qt::black)
                                                                             : QColor(Qt::white);
}

QString FareText(const display::Frame& frame, const settings::DigitFormat& format, int positions) {
    using Kind = display::Frame::Kind;
    if (frame.kind == Kind::Blank) {
        return {};
    }
    if (frame.kind == Kind::AllLit) {
        // Five positions give "88888" and so "88,888", the separator included. At least one digit
        // is made, because std::stoll throws on an empty string; 19 eights still fit a long long.
        return Grouped(std::stoll(std::string(size_t(std::max(1, positions)), '8')));
    }
    const auto n = Number(frame.value);
    if (!n) {
        return frame.value.toString().trimmed();
    }
    // The digits' zero modes: 0 and an empty cell (-1) blank or read 0.
    if (*n == 0) {
        // Modes 1 and 3 print a zero fare; in the others the empty result makes Paint leave out
        // the yen sign as well.
        return format.ZeroMode == 1 || format.ZeroMode == 3 ? QStringLiteral("0") : QString();
    }
    if (*n == -1 && (format.ZeroMode == 2 || format.ZeroMode == 3)) {
        return QStringLiteral("0");
    }
    return Grouped(*n);
}

double Brightness(settings::Backlight backlight) {
    return backlight == settings::Backlight::Off ? 1.0 : 0.7;
}

Layout LayoutFor(const QSizeF& size) {
    Layout l;
    const double w = size.width();
    const double h = size.height();
    // A 1920 by 540 panel has a ratio of 3.56 and puts the grid beside the stop information; 1024
    // by 768 has 1.33 and puts it underneath. The height test guards the division.
    l.wide = h > 0 && w / h > 2.4;
    QRectF info;
    QRectF grid;
    if (l.wide) {
        info = QRectF(0, 0, w * 0.44, h);
        grid = QRectF(w * 0.45, h * 0.04, w * 0.54, h * 0.92);
        l.header = QRectF(0, 0, info.width(), h * 0.24);
    } else {
        info = QRectF(0, 0, w, h * 0.46);
        grid = QRectF(w * 0.01, h * 0.48, w * 0.98, h * 0.51);
        l.header = QRectF(0, 0, w, h * 0.14);
    }
    const QRectF hd = l.header;
    const double pad = hd.height() * 0.12;
    // The clock and route boxes are placed first, because the destination and operator share the
    // width left between them.
    l.clock = QRectF(hd.right() - hd.width() * 0.22, hd.top() + pad, hd.width() * 0.21,
                     hd.height() - 2 * pad);
    l.route = QRectF(hd.left() + pad, hd.top() + pad, hd.width() * 0.16, hd.height() - 2 * pad);
    const double destLeft = l.route.right() + pad * 2;
    const QRectF middle(destLeft, hd.top(), l.clock.left() - destLeft - pad, hd.height());
    l.destination = QRectF(middle.left(), middle.top(), middle.width(), middle.height() * 0.68);
    // This box starts at 62 percent of the header's height while the destination's ends at 68.
    // Both texts are centred and smaller than their boxes, which keeps the lines apart.
    l.company = QRectF(middle.left(), middle.top() + middle.height() * 0.62, middle.width(),
                       middle.height() * 0.34);

    const QRectF next(info.left(), hd.bottom(), info.width(), info.bottom() - hd.bottom());
    const double np = next.height() * 0.06;
    l.nextLabel = QRectF(next.left() + np, next.top() + next.height() * 0.36, next.width() * 0.17,
                         next.height() * 0.4);
    const double nameLeft = l.nextLabel.right() + np * 2;
    const double nameWidth = next.right() - np - nameLeft;
    // The reading and the name stack without a gap: in an area 100 high they take 6 to 30 and 30
    // to 94, leaving the same margin of 6 above and below.
    l.reading = QRectF(nameLeft, next.top() + np, nameWidth, next.height() * 0.24);
    l.name = QRectF(nameLeft, l.reading.bottom(), nameWidth, next.height() * 0.64);

    const double cw = grid.width() / Columns;
    const double ch = grid.height() / Rows;
    const double gap = std::max(1.0, std::min(cw, ch) * 0.05);
    for (int k = 1; k <= display::FrameCount; ++k) {
        // Frames count from 1 and fill a row before the next begins: frame 10 lands in column 1 of
        // row 1, both counted from 0. Element 0 of number and fare stays unset.
        const int col = (k - 1) % Columns;
        const int row = (k - 1) / Columns;
        // Half the gap comes off each side, so neighbouring cells stand a full gap apart.
        const QRectF cell = Inset(QRectF(grid.left() + col * cw, grid.top() + row * ch, cw, ch),
                                  gap / 2, gap / 2);
        l.number[size_t(k)] = QRectF(cell.left(), cell.top(), cell.width(), cell.height() * 0.4);
        l.fare[size_t(k)] = QRectF(cell.left(), cell.top() + cell.height() * 0.4, cell.width(),
                                   cell.height() * 0.6);
    }
    return l;
}

void Paint(QPainter& p, const QSizeF& size, const display::DisplayModel& model, const NextStop& next) {
    // Saved so that the caller's pen, font and render hints come back; each way out below needs
    // its matching restore.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF all(QPointF(0, 0), size);
    // The backlight dims every colour alike; a text chosen for its box is
    // chosen against the box as dimmed.
    const double light = Brightness(model.backlight());
    // A factor of 0.7 turns a channel of 200 into 140. Text colours from ReadableOn are not passed
    // through this again.
    const auto S = [light](const QColor& c) {
        return QColor::fromRgbF(float(c.redF() * light), float(c.greenF() * light),
                                float(c.blueF() * light));
    };
    p.fillRect(all, S(colors::Background));
    // A cleared display shows nothing at all.
    if (model.cleared()) {
        p.restore();
        return;
    }
    const Layout l = LayoutFor(size);
    const double radius = std::max(1.0, l.header.height() * 0.06);

    // The header: the route and where it goes, the operator, the clock.
    p.fillRect(l.header, S(colors::Header));
    const display::RouteHeader& route = model.routeHeader();
    if (!route.route.isEmpty()) {
        Box(p, l.route, S(colors::RouteBox), radius);
        Text(p, Inset(l.route, l.route.height() * 0.1, 0), route.route, ReadableOn(S(colors::RouteBox)),
             Qt::AlignHCenter, 0.8, true);
    }
    if (!route.destination.isEmpty()) {
        Text(p, l.destination, route.destination + QStringLiteral(" 行き"), S(colors::Text),
             Qt::AlignLeft, route.company.isEmpty() ? 0.62 : 0.7, true);
    }
    Text(p, l.company, route.company, S(colors::Reading), Qt::AlignLeft, 0.8, false);
    const display::ClockFace& clock = model.clock();
    // The clock is drawn when both parts are known. Minutes are padded to two digits and hours are
    // not, as in 9:05.
    if (clock.shown && clock.hours && clock.minutes) {
        Text(p, l.clock,
             QStringLiteral("%1:%2").arg(*clock.hours).arg(*clock.minutes, 2, 10, QLatin1Char('0')),
             S(colors::Text), Qt::AlignRight, 0.78, true);
    }

    // The next stop: "次は" (or its words in the language shown), the
    // reading small above the name.
    const display::Strip& strip = model.strip();
    if (!strip.name.isEmpty()) {
        const bool japanese = next.language == QLatin1String("ja");
        // A stop without a name in the chosen language keeps its Japanese one, though the words
        // before it still follow that language.
        const QString name = japanese || next.name.isEmpty() ? strip.name : next.name;
        // The words stand on the face as the panel's picture has them, for
        // every stop but the notice of a reset.
        if (strip.name != QStringLiteral("系統選別中")) {
            Box(p, l.nextLabel, S(colors::NextBox), radius);
            const QString words = japanese ? QStringLiteral("次は") : fare::NextPrefix(next.language);
            Text(p, Inset(l.nextLabel, l.nextLabel.height() * 0.12, 0),
                 words.isEmpty() ? QStringLiteral("Next") : words, ReadableOn(S(colors::NextBox)),
                 Qt::AlignHCenter, 0.62, true);
        }
        if (japanese) {
            Text(p, l.reading, next.reading, S(colors::Reading), Qt::AlignLeft, 0.8, false);
        }
        Text(p, l.name, name, S(colors::Text), Qt::AlignLeft, 0.82, true);
    }

    // The grid: each ticket number in the labels' colour, its fare below.
    const QColor labelBack = S(ToColor(model.labels().color));
    const QColor labelText = ReadableOn(labelBack);
    // Every fare in one size, the widest the digits can show fitting its cell.
    QFont fareFont;
    {
        // Any cell would do for measuring, since all fare boxes have the same size. Going through
        // FareText counts the thousands separators in the width.
        const QRectF f = l.fare[1];
        const QString widest = FareText(display::Frame{display::Frame::Kind::AllLit, {}}, {},
                                        model.fareDigits());
        fareFont = Face(f.height() * 0.7, true);
        const double wide = QFontMetricsF(fareFont).horizontalAdvance(widest);
        // The 0.72 is the share of the cell that the digits get below; the two must change
        // together, or the widest fare no longer fits its box.
        if (wide > f.width() * 0.72) {
            fareFont = Face(fareFont.pixelSize() * f.width() * 0.72 / wide, true);
        }
    }
    for (int k = 1; k <= display::FrameCount; ++k) {
        const QRectF num = l.number[size_t(k)];
        const QRectF fare = l.fare[size_t(k)];
        const double r = std::max(1.0, num.height() * 0.12);
        // The whole cell is filled first and the number's box painted over its upper part, so the
        // order of these two calls matters.
        Box(p, num.united(fare), S(colors::FareBox), r);
        Box(p, num, labelBack, r);
        Text(p, Inset(num, num.width() * 0.06, 0), model.labelText(k), labelText, Qt::AlignHCenter,
             0.78, true);
        const QString text = FareText(model.frame(k), model.format(k), model.fareDigits());
        if (!text.isEmpty()) {
            // In a cell 100 wide the digits take 4 to 76 and the yen sign 78 to 98. Digits are
            // right-aligned, so the last one stands in the same place in each cell whatever the
            // fare's length.
            const QRectF digits(fare.left() + fare.width() * 0.04, fare.top(),
                                fare.width() * 0.72, fare.height());
            const QRectF yen(digits.right() + fare.width() * 0.02, fare.top(),
                             fare.width() * 0.2, fare.height());
            // Drawn directly instead of through Text, which would shrink long fares one by one and
            // break the common size. The font is set again for each fare because Text leaves its
            // own font in the painter.
            p.setFont(fareFont);
            p.setPen(S(colors::Text));
            p.drawText(digits, int(Qt::AlignRight | Qt::AlignVCenter) | Qt::TextSingleLine, text);
            // The yen sign is smaller than the digits, after them.
            Text(p, yen, QStringLiteral("円"), S(colors::Text), Qt::AlignLeft, 0.4, false);
        }
    }

    p.restore();
}

} // namespace lcd
