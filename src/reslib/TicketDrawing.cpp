/*
 * Paints a parsed plug-in onto an image for one set of ticket values. DrawTicket fills the
 * background and visits the elements in list order, so a later one covers an earlier one; the
 * visit picks the Draw overload for the element's type. Text and barcode elements first pass
 * through Expand, which puts values in place of the template's fields, and are then fitted into
 * their box. Each element is drawn between a save and a restore of the painter, so an overload may
 * change pen, clip or transform without undoing it.
 */
#include "reslib/TicketDrawing.h"

#include "reslib/Barcode.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>

namespace reslib::ticket {

namespace {

// A part stays -1 when the date has neither known form; FieldText turns a negative number into an
// empty text.
struct DateParts {
    int year = -1;
    int month = -1;
    int day = -1;
};

// The display update hands over mm-dd-yyyy, or yyyy/mm/dd for a fixed date.
DateParts SplitDate(const QString& date) {
    // The patterns are static, so they are compiled once, at the first date split, and not again
    // for each field of each ticket.
    static const QRegularExpression yearLast(
        QStringLiteral("^(\\d{1,2})[-/](\\d{1,2})[-/](\\d{4})$"));
    static const QRegularExpression yearFirst(
        QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})$"));
    DateParts d;
    const QString s = date.trimmed();
    if (const QRegularExpressionMatch m = yearLast.match(s); m.hasMatch()) {
        // The month is captured first in this form, so the captures are reordered to year, month,
        // day. Only the shape is matched, not the calendar.
        d = {m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt()};
    } else if (const QRegularExpressionMatch n = yearFirst.match(s); n.hasMatch()) {
        d = {n.captured(1).toInt(), n.captured(2).toInt(), n.captured(3).toInt()};
    }
    return d;
}

// index is 0 for the hour, 1 for the minute and 2 for the second; capture 0 is the whole match,
// hence the + 1. "08:05:30" with index 1 gives 5, and a template gets the zero back by asking for
// {minute:02}.
int TimePart(const QString& time, int index) {
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch m = form.match(time.trimmed());
    return m.hasMatch() ? m.captured(index + 1).toInt() : -1;
}

// Pads on the left and never cuts: a text already as wide as asked comes back whole, and width 0
// means no padding. With zeros the sign stays in front: "-5" at width 4 becomes "-005".
QString Padded(const QString& text, int width, bool zeroPad) {
    if (text.size() >= width)
        return text;
    if (zeroPad && text.startsWith(u'-'))
        return u'-' + text.mid(1).rightJustified(width - 1, u'0');
    return text.rightJustified(width, zeroPad ? u'0' : u' ');
}

QString FieldText(Field f, const TicketValues& v, const QStringList& companies) {
    auto number = [](int n) { return n < 0 ? QString() : QString::number(n); };
    switch (f) {
    case Field::Stop:
        return v.stop;
    case Field::Date:
        return v.date;
    case Field::Time:
        return v.time;
    case Field::Route:
        return QString::number(v.route);
    case Field::Ticket:
        return QString::number(v.ticket);
    case Field::Row:
        return QString::number(v.row);
    case Field::Company:
        return v.company >= 0 && v.company < companies.size() ? companies.at(v.company) : QString();
    case Field::Year:
        return number(SplitDate(v.date).year);
    case Field::Month:
        return number(SplitDate(v.date).month);
    case Field::Day:
        return number(SplitDate(v.date).day);
    case Field::Hour:
        return number(TimePart(v.time, 0));
    case Field::Minute:
        return number(TimePart(v.time, 1));
    case Field::Second:
        return number(TimePart(v.time, 2));
    }
    return QString();
}

// Characters that lie on their side in vertical writing.
bool TurnsInVerticalText(char32_t c) {
    // Whole code points are compared, which suits DrawVertical, as it splits its text into UCS-4.
    static constexpr char32_t turned[] = {
        U'ー', U'－', U'‐',  U'―',  U'—',  U'～', U'〜', U'…',  U'‥',  U'-',  U'~',  U'(',
        U')',  U'（', U'）', U'「', U'」', U'『', U'』', U'【', U'】', U'〔', U'〕', U'［',
        U'］', U'〈', U'〉', U'《', U'》', U'[',  U']',  U'=',  U'＝', U'→',  U'←',
    };
    return std::find(std::begin(turned), std::end(turned), c) != std::end(turned);
}

QFont TextFont(const TextElement& e) {
    QFont f(e.face);
    // Pixels, not points, so the text does not grow or shrink with the resolution recorded in the
    // target image.
    f.setPixelSize(e.size);
    f.setWeight(QFont::Weight(e.weight));
    return f;
}

// A text too long for its box is first squeezed along its line, down to
// half its width; past that the face gets smaller as well, so that a long
// stop name stays legible.
template <typename Length>
double FitAlong(QFont& font, double room, bool fit, const Length& length) {
    // Returns the scale to apply along the line and may also shrink the caller's font. With a 20
    // pixel font, room 100 and length 400 the ratio is 0.25, so the font drops to 10 pixels and
    // the scale ends near 0.5. With length 125 the font stays and the scale is 0.8.
    const double full = length(font);
    if (!fit || full <= room || full <= 0)
        return 1.0;
    constexpr double mostSqueeze = 0.5;
    const double ratio = room / full;
    if (ratio < mostSqueeze) {
        const int smaller = int(font.pixelSize() * ratio / mostSqueeze);
        // The face stops at 4 pixels; a text still too long then gets a scale below one half.
        font.setPixelSize(std::max(smaller, 4));
    }
    // Measured again because the font may have changed, and widths need not shrink in exact
    // proportion to the size.
    const double now = length(font);
    return now > room ? room / now : 1.0;
}

void DrawHorizontal(QPainter& p, const TextElement& e, const QString& text) {
    QFont font = TextFont(e);
    const QRectF box(e.box);
    const double squeeze = FitAlong(font, box.width(), e.fit, [&](const QFont& f) {
        return QFontMetricsF(f).horizontalAdvance(text);
    });
    // The metrics must be taken after FitAlong, which may have made the font smaller.
    const QFontMetricsF fm(font);
    // Alignment uses the squeezed width. When fit is off and the text is wider than its box,
    // centring starts it left of the box and the clip cuts both ends.
    const double drawn = fm.horizontalAdvance(text) * squeeze;
    double x = box.left();
    if (e.align == HAlign::Center)
        x += (box.width() - drawn) / 2;
    else if (e.align == HAlign::Right)
        x += box.width() - drawn;
    // drawText takes the baseline, not the top edge. For a box 40 high with ascent 15 and descent
    // 5, the middle case puts it 10 + 15 = 25 below the top.
    double baseline = box.top() + fm.ascent();
    if (e.valign == VAlign::Middle)
        baseline = box.top() + (box.height() - fm.ascent() - fm.descent()) / 2 + fm.ascent();
    else if (e.valign == VAlign::Bottom)
        baseline = box.bottom() - fm.descent();
    p.setFont(font);
    // Moving before scaling keeps the start of the baseline fixed, so the squeeze works from there
    // to the right.
    p.translate(x, baseline);
    p.scale(squeeze, 1.0);
    p.drawText(QPointF(0, 0), text);
}

// One character a cell of one em, top to bottom.
void DrawVertical(QPainter& p, const TextElement& e, const QString& text) {
    QFont font = TextFont(e);
    const QRectF box(e.box);
    // Split by code point, so a surrogate pair takes one cell and not two.
    const QList<uint> chars = text.toUcs4();
    const double count = double(chars.size());
    const double squeeze =
        FitAlong(font, box.height(), e.fit, [&](const QFont& f) { return f.pixelSize() * count; });
    const QFontMetricsF fm(font);
    const double em = font.pixelSize();
    // Only the height of a cell is squeezed. Ten characters of 20 pixels in a box 150 high give a
    // squeeze of 0.75 and cells of 15.
    const double cell = em * squeeze;
    double centre = box.center().x();
    if (e.align == HAlign::Left)
        centre = box.left() + em / 2;
    else if (e.align == HAlign::Right)
        centre = box.right() - em / 2;
    double top = box.top();
    if (e.valign == VAlign::Middle)
        top += (box.height() - cell * count) / 2;
    else if (e.valign == VAlign::Bottom)
        top += box.height() - cell * count;
    p.setFont(font);
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t code = char32_t(chars[i]);
        const QString ch = QString::fromUcs4(&code, 1);
        p.save();
        // The origin goes to the middle of the cell, so that both the squeeze and the quarter turn
        // work about the character's centre.
        p.translate(centre, top + cell * double(i) + cell / 2);
        // Set before the rotation so that the squeeze stays along the column for a turned
        // character too.
        p.scale(1.0, squeeze);
        if (TurnsInVerticalText(code))
            p.rotate(90);
        const double advance = fm.horizontalAdvance(ch);
        p.drawText(QPointF(-advance / 2, (fm.ascent() - fm.descent()) / 2), ch);
        p.restore();
    }
}

void Draw(QPainter& p, const LineElement& e, const TicketValues&, const QStringList&) {
    // A line whose two ends are the same point counts as across and comes out one pixel long.
    const bool across = e.from.y() == e.to.y();
    if (!across && e.from.x() != e.to.x()) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(e.color, e.width, e.style, Qt::SquareCap));
        p.drawLine(e.from, e.to);
        return;
    }
    // Rules across or down the ticket are laid on whole pixels, both ends
    // included, the thickness centred on the line (an even one leans down or
    // right).
    const int start = across ? std::min(e.from.x(), e.to.x()) : std::min(e.from.y(), e.to.y());
    const int end = across ? std::max(e.from.x(), e.to.x()) : std::max(e.from.y(), e.to.y());
    // A width of 3 at y 10 covers rows 9 to 11, a width of 4 rows 9 to 12.
    const int side = (across ? e.from.y() : e.from.x()) - (e.width - 1) / 2;
    // For a solid rule one run covers the whole length and the loop below ends after it.
    int on = end - start + 1, off = 0;
    if (e.style == Qt::DashLine) {
        on = 4 * e.width;
        off = 2 * e.width;
    } else if (e.style == Qt::DotLine) {
        on = e.width;
        off = 2 * e.width;
    }
    for (int at = start; at <= end; at += on + off) {
        // The last run is cut at the end point. Dashes of width 2 from 0 to 14 fill 0 to 7 and
        // then 12 to 14.
        const int run = std::min(on, end - at + 1);
        p.fillRect(across ? QRect(at, side, run, e.width) : QRect(side, at, e.width, run), e.color);
    }
}

void Draw(QPainter& p, const BoxElement& e, const TicketValues&, const QStringList&) {
    if (e.radius == 0) {
        // Square boxes are filled pixel by pixel, the frame inside the box.
        if (e.fill)
            p.fillRect(e.rect, *e.fill);
        // A frame thicker than the box is limited to the box, which it then fills, instead of
        // sticking out.
        const int w = std::min({e.line, e.rect.width(), e.rect.height()});
        if (w > 0) {
            const QRect r = e.rect;
            p.fillRect(QRect(r.left(), r.top(), r.width(), w), e.color);
            // QRect's bottom and right are the last pixels inside, hence the + 1: with height 10
            // from 0 and a frame of 2, the strip starts at 8.
            p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), e.color);
            p.fillRect(QRect(r.left(), r.top(), w, r.height()), e.color);
            p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), e.color);
        }
        return;
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    const double half = e.line / 2.0;
    // A pen is centred on its path, so the path moves in by half the line to keep the outer edge
    // on the box.
    const QRectF r = QRectF(e.rect).adjusted(half, half, -half, -half);
    // A QPen of width 0 would still draw a one pixel line, so no frame needs NoPen.
    p.setPen(e.line > 0 ? QPen(e.color, e.line) : QPen(Qt::NoPen));
    p.setBrush(e.fill ? QBrush(*e.fill) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(r, e.radius, e.radius);
}

void Draw(QPainter& p, const TextElement& e, const TicketValues& v, const QStringList& companies) {
    const QString text = Expand(e.text, v, companies);
    if (text.isEmpty())
        return;
    // Intersecting keeps the ticket's clip from DrawTicket in force; replacing it would let a box
    // that reaches past the ticket paint on the rest of the image.
    p.setClipRect(e.box, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(e.color);
    if (e.vertical)
        DrawVertical(p, e, text);
    else
        DrawHorizontal(p, e, text);
}

// Maps the symbol's own frame (bars along x) onto the box, turned clockwise.
QTransform SymbolFrame(const QRect& box, int rotate) {
    const double l = box.left(), t = box.top();
    // One past the last pixel, since the transform maps edges and not pixel numbers.
    const double r = box.right() + 1, b = box.bottom() + 1;
    switch (rotate) {
    case 90:
        // The symbol's x runs down and its y runs left from the top right corner. For a box at 10,
        // 20 of 30 by 80, the point 5, 0 lands on 40, 25.
        return QTransform(0, 1, -1, 0, r, t);
    case 180:
        return QTransform(-1, 0, 0, -1, r, b);
    case 270:
        return QTransform(0, -1, 1, 0, l, b);
    default:
        return QTransform(1, 0, 0, 1, l, t);
    }
}

void Draw(QPainter& p, const BarcodeElement& e, const TicketValues& v,
          const QStringList& companies) {
    const QByteArray data = Expand(e.data, v, companies).toUtf8();
    const std::optional<BarcodeModules> symbol = EncodeBarcode(e.symbology, data, e.check, e.ecc);
    if (!symbol)
        return;
    const bool sideways = e.rotate == 90 || e.rotate == 270;
    // The box is given as it lies on the ticket, so its sides swap roles when the symbol is turned
    // by a quarter.
    const int along = sideways ? e.box.height() : e.box.width();
    const int across = sideways ? e.box.width() : e.box.height();
    // Rounded down to whole pixels: 200 pixels for 67 columns give modules of 2, a symbol 134 wide
    // and 66 pixels left for alignment.
    int module = along / symbol->columns;
    if (!symbol->linear())
        module = std::min(module, across / symbol->rows);
    // The element's module is an upper limit; 0 leaves the largest size that fits.
    if (e.module > 0)
        module = std::min(module, e.module);
    // A symbol squeezed below one pixel a module could not be read.
    if (module < 1)
        return;
    const int width = module * symbol->columns;
    const int height = symbol->linear() ? across : module * symbol->rows;
    int x0 = (along - width) / 2;
    if (e.align == HAlign::Left)
        x0 = 0;
    else if (e.align == HAlign::Right)
        x0 = along - width;
    const int y0 = (across - height) / 2;

    p.setClipRect(e.box, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Set after the clip, because the clip's box is in ticket coordinates and would otherwise be
    // turned as well.
    p.setTransform(SymbolFrame(e.box, e.rotate), true);
    const int rowHeight = symbol->linear() ? height : module;
    for (int r = 0; r < symbol->rows; ++r) {
        for (int c = 0; c < symbol->columns;) {
            if (!symbol->at(r, c)) {
                ++c;
                continue;
            }
            // Dark neighbours in a row are joined into one rectangle, which saves a fill for each
            // module.
            int run = 1;
            while (c + run < symbol->columns && symbol->at(r, c + run))
                ++run;
            p.fillRect(QRect(x0 + c * module, y0 + r * rowHeight, run * module, rowHeight),
                       e.color);
            c += run;
        }
    }
}

} // namespace

QString Expand(const Template& t, const TicketValues& values, const QStringList& companies) {
    QString out;
    for (const TemplatePart& part : t) {
        if (part.field)
            out += Padded(FieldText(*part.field, values, companies), part.width, part.zeroPad);
        else
            out += part.literal;
        // Checked after each part, so the text stops growing at the limit. MostCharacters in the
        // plug-in reader counts on this same limit when it estimates the drawing cost.
        if (CharacterCount(out) >= MaxExpandedChars)
            return FirstCharacters(out, MaxExpandedChars);
    }
    return out;
}

void DrawTicket(QImage& target, const Plugin& plugin, const TicketValues& values) {
    if (target.isNull())
        return;
    // The part of the ticket that the image can hold; pixels of the image outside it are left as
    // they were.
    const QRect ticket =
        QRect(0, 0, plugin.info.PreviewWidth, plugin.info.PreviewHeight) & target.rect();
    if (ticket.isEmpty())
        return;
    QPainter p(&target);
    p.fillRect(ticket, plugin.background);
    for (const Element& element : plugin.elements) {
        p.save();
        p.setClipRect(ticket);
        // The Draw overloads share one parameter list, unused values included, so that this one
        // call fits each element type.
        std::visit([&](const auto& e) { Draw(p, e, values, plugin.companies); }, element);
        p.restore();
    }
}

} // namespace reslib::ticket
