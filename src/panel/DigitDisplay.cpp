/*
 * Shows a number or text as a right-aligned row of segment digits over unlit "8"s. DrawDigits
 * fixes the text with ShownText and leaves it in m_pending; renderPending puts it on the surface,
 * at once while the widget is visible, otherwise at the next paint or call of surface(). Rendering
 * copies cached cell images where the cells fall on whole device pixels, and prints glyph by glyph
 * elsewhere. Fonts and cells are shared by all instances in one cache without a lock, so drawing
 * has to stay on one thread.
 */
#include "panel/DigitDisplay.h"

#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "platform/Bgr.h"
#include "dialogs/Dialogs.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHashFunctions>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>

namespace {

// Design size of a new instance, in twips.
constexpr int DesignWidthTw = 780;
// With the width this makes four cells of size class 0, 4 x 195 by 300, as applySize would give
// for four positions.
constexpr int DesignHeightTw = 300;

// A type outside this list, bool for one, is never read as a number: the zero modes pass it by and
// AsText falls back on toString().
bool IsNumberKind(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool IsTextKind(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

// The number a value reads as: numbers, and texts that read as one.
std::optional<double> NumericValue(const QVariant& v) {
    if (IsNumberKind(v))
        return v.toDouble();
    if (!IsTextKind(v))
        return std::nullopt;
    // Static, so the pattern is built once. "12.", ".5", " -3 " and "1e3" match; "1,200" does not
    // and stays a text.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    const QString s = v.toString();
    // The pattern needs a digit and takes digits alone: the usual values,
    // "0" to "9999" and the blank " ", are settled without it.
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (std::none_of(s.begin(), s.end(), digit))
        return std::nullopt;
    if (!std::all_of(s.begin(), s.end(), digit) && !number.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    // A number too large for a double, such as "1e999", clears ok and is then shown as the text it
    // is.
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString AsText(const QVariant& v) {
    if (IsTextKind(v))
        return v.toString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // Whole values below 1e15 fit a long long, so 1200.0 gives "1200" and -0.0 gives "0". The
        // isfinite test keeps infinities and NaN away from the cast.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<long long>(d));
        return QString::number(d, 'g', 15);
    }
    if (IsNumberKind(v))
        return QString::number(v.toLongLong());
    return v.toString();
}

// At least `digits` digits with leading zeros, rounded to a whole number,
// the minus sign kept in front.
QString WithLeadingZeros(double d, int digits) {
    // The sign is taken after rounding, so -0.4 gives no minus. It is not counted in `digits`
    // either: -5 with 3 digits becomes "-005".
    const double r = std::round(d);
    const bool negative = r < 0;
    QString body = QString::number(std::fabs(r), 'f', 0);
    if (body.size() < digits)
        body.prepend(QString(digits - body.size(), QLatin1Char('0')));
    return negative ? QLatin1Char('-') + body : body;
}

// Texts count too: "0", "000" and " 0 " are zero. An empty text has no number, which is why
// ShownText asks IsEmptyText as well.
bool IsZero(const QVariant& v) {
    const auto n = NumericValue(v);
    return n && *n == 0.0;
}
bool IsMinusOne(const QVariant& v) {
    const auto n = NumericValue(v);
    return n && *n == -1.0;
}
// A single space is not empty and not zero, so it passes through every zero mode unchanged and
// lights nothing.
bool IsEmptyText(const QVariant& v) {
    return IsTextKind(v) && v.toString().isEmpty();
}

// The digit font of a face, size class and weight, and how its glyphs are
// fitted into a cell: the faces are wider and taller than the cells they
// were chosen for, so each glyph is scaled into its cell. Every character,
// the space and the minus sign included, then takes exactly one cell and
// the value lines up with the unlit "8"s.
struct DigitFace {
    QString family;
    int16_t sizeClass = 0;
    bool bold = false;
    QFont font;
    // The cell's size in window pixels; the device pixel ratio comes in only when a cell image is
    // made.
    int cellW = 0;
    int cellH = 0;
    double sx = 1.0;
    double sy = 1.0;
    // Distance from the cell's top to the glyph's baseline, after scaling.
    double baseline = 0.0;
};

// One rendered position: the background, the unlit "8" if the position has
// one, and the lit character over it.
struct CellKey {
    // Index into GlyphCaches::list, which stands for family, size class and weight together.
    int face;
    uint32_t back;
    uint32_t unlit;
    uint32_t lit;
    char16_t ch; // a space lights nothing
    bool under;
    // Device pixels per window pixel, in thousandths.
    int ratio;
    bool operator==(const CellKey&) const = default;
};

// Hashes the same fields that operator== compares. A field added to the key belongs here too, or
// cells differing only in it crowd into one bucket.
size_t qHash(const CellKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.face, k.back, k.unlit, k.lit, k.ch, k.under, k.ratio);
}

struct GlyphCaches {
    // Faces are only ever appended: the indices held in cell keys stay good, and a deque's
    // push_back leaves references to earlier elements valid.
    std::deque<DigitFace> list;
    // Colours come from the operator, so the cells kept are bounded; a panel
    // needs a dozen or so at a time.
    QCache<CellKey, QImage> cells{512};
};

GlyphCaches* g_caches = nullptr;

GlyphCaches& Faces() {
    if (!g_caches) {
        g_caches = new GlyphCaches;
        // Fonts must not outlive the application object.
        qAddPostRoutine([] {
            // Clearing the pointer lets a later application object start with a new cache, which
            // registers its own clean-up.
            delete g_caches;
            g_caches = nullptr;
        });
    }
    return *g_caches;
}

int FaceIndex(const QString& family, int16_t size, bool bold) {
    // Sizes outside 1 to 3 fold into class 0, as in CellTwips and FontPoints, so that they share
    // one entry.
    const int16_t sizeClass = (size >= 1 && size <= 3) ? size : int16_t(0);
    std::deque<DigitFace>& list = Faces().list;
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k].sizeClass == sizeClass && list[k].bold == bold && list[k].family == family)
            return static_cast<int>(k);

    DigitFace f;
    f.family = family;
    f.sizeClass = sizeClass;
    f.bold = bold;
    f.font = platform::PointFont(family, DigitDisplay::FontPoints(sizeClass), bold);
    const QSize cellTw = DigitDisplay::CellTwips(sizeClass);
    f.cellW = platform::Px(cellTw.width());
    f.cellH = platform::Px(cellTw.height());
    const QFontMetricsF fm(f.font);
    const double advance = fm.horizontalAdvance(QLatin1Char('8'));
    const QRectF ink = fm.tightBoundingRect(QStringLiteral("8"));
    // The advance of "8" is stretched to the cell's width and its ink to the height less 2, which
    // leaves a pixel above and below. With a cell 20 high and ink from -24 to 0, sy is 18 / 24 =
    // 0.75 and the baseline is 1 + 18 = 19, so the ink runs from 1 to 19. The tests for zero cover
    // a font that gives no measure.
    f.sx = advance > 0 ? f.cellW / advance : 1.0;
    f.sy = ink.height() > 0 ? std::max(1.0, f.cellH - 2.0) / ink.height() : 1.0;
    f.baseline = (f.cellH - ink.height() * f.sy) / 2.0 - ink.top() * f.sy;
    list.push_back(f);
    return static_cast<int>(list.size() - 1);
}

const DigitFace& FaceFor(const QString& family, int16_t size, bool bold) {
    return Faces().list[std::size_t(FaceIndex(family, size, bold))];
}

void PrepareForGlyphs(QPainter& p, const DigitFace& face) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(face.font);
}

void PrintGlyph(QPainter& p, const DigitFace& face, QChar ch, double x, const QColor& color) {
    if (ch == QLatin1Char(' '))
        return; // all segments off
    p.save();
    // Set before the transform, so it is one whole cell in surface coordinates, and a glyph wider
    // than "8" cannot spill into its neighbour.
    p.setClipRect(QRectF(x, 0, face.cellW, face.cellH));
    p.translate(x, face.baseline);
    p.scale(face.sx, face.sy);
    p.setPen(color);
    p.drawText(QPointF(0, 0), QString(ch));
    p.restore();
}

// The cache owns the image. The reference holds only until the next insertion, which may evict it,
// so use it before asking for another cell.
const QImage& CellImage(const CellKey& key) {
    QCache<CellKey, QImage>& cells = Faces().cells;
    if (const QImage* cached = cells.object(key))
        return *cached;
    const DigitFace& face = Faces().list[std::size_t(key.face)];
    const double ratio = key.ratio / 1000.0;
    auto* cell = new QImage(int(std::lround(face.cellW * ratio)), int(std::lround(face.cellH * ratio)),
                            QImage::Format_RGB32);
    cell->setDevicePixelRatio(ratio);
    cell->fill(platform::FromBgr(key.back));
    {
        // The painter's scope ends before the image goes to the cache, so that painting is
        // finished when others can read it.
        QPainter p(cell);
        PrepareForGlyphs(p, face);
        if (key.under)
            PrintGlyph(p, face, QLatin1Char('8'), 0, platform::FromBgr(key.unlit));
        PrintGlyph(p, face, QChar(key.ch), 0, platform::FromBgr(key.lit));
    }
    // The cache takes ownership. An entry costs 1 of 512, so the new cell is never refused and the
    // lookup below finds it.
    cells.insert(key, cell);
    return *cells.object(key);
}

} // namespace

// Looks at the pointer and not through Faces(), so that asking for the count does not create the
// caches.
int DigitDisplay::CachedCells() {
    return g_caches ? static_cast<int>(g_caches->cells.size()) : 0;
}

DigitDisplay::Profile DigitDisplay::PlatformProfile() {
    // Only the old consumer family of one platform needed the spaced, thin
    // digits; everywhere else the digits are bold and unspaced.
    return Profile{0, true};
}

QString DigitDisplay::FaceName(int16_t style) {
    switch (style) {
    case 1:
        return QStringLiteral("Q_DegitB");
    case 2:
        return QStringLiteral("Q_DegitC");
    default:
        return QStringLiteral("Q_DegitA");
    }
}

// The classes are not numbered by size: 3 is the smallest, then 0, 1 and 2. FontPoints goes by the
// same classes, and FaceIndex fits its font into these cells.
QSize DigitDisplay::CellTwips(int16_t size) {
    switch (size) {
    case 1:
        return {255, 390};
    case 2:
        return {285, 435};
    case 3:
        return {165, 225};
    default:
        return {195, 300};
    }
}

int DigitDisplay::FontPoints(int16_t size) {
    switch (size) {
    case 1:
        return 24;
    case 2:
        return 27;
    case 3:
        return 14;
    default:
        return 18;
    }
}

DigitDisplay::DigitDisplay(QWidget* parent) : PictureBox(parent, DigitDisplayProperties().BackColor) {
    setDeviceScaled(true);
    m_profile = PlatformProfile();
    resize(platform::TwipsSize(DesignWidthTw, DesignHeightTw));
    fitImage();
    // With no positions yet this only clears the surface.
    DrawDigits(QStringLiteral("0"), m_baseForeColor, m_digitForeColor);
    // The defaults go straight into the fields, without limits, notices or another draw.
    const DigitDisplayProperties defaults;
    m_baseForeColor = defaults.BaseForeColor;
    m_digitForeColor = defaults.DigitForeColor;
    m_fillZero = defaults.FillZero;
    m_zeroMode = defaults.ZeroMode;
    m_shift = defaults.Shift;
    m_positions = defaults.Positions;
    m_digitSize = defaults.DigitSize;
    m_digitStyle = defaults.DigitStyle;
    m_value = defaults.Value;
    m_userSet = defaults.UserSet;
}

DigitDisplay::DigitDisplay(const DigitDisplayProperties& saved, QWidget* parent)
    : PictureBox(parent, DigitDisplayProperties().BackColor) {
    setDeviceScaled(true);
    m_profile = PlatformProfile();
    resize(platform::TwipsSize(DesignWidthTw, DesignHeightTw));
    fitImage();
    DrawDigits(QStringLiteral("0"), m_baseForeColor, m_digitForeColor);
    ReadProperties(saved);
}

// Restores the fields as saved: the setters' limits are not applied, PropertyChanged is not sent
// and DrawDigits is not called.
void DigitDisplay::ReadProperties(const DigitDisplayProperties& saved) {
    m_baseForeColor = saved.BaseForeColor;
    m_digitForeColor = saved.DigitForeColor;
    m_fillZero = saved.FillZero;
    m_zeroMode = saved.ZeroMode;
    m_shift = saved.Shift;
    m_positions = saved.Positions;
    m_digitSize = saved.DigitSize;
    m_digitStyle = saved.DigitStyle;
    m_value = saved.Value;
    m_userSet = saved.UserSet;
    // Names the base class's setter to pass over this class's own, which would send a notice and
    // draw.
    PictureBox::setBackColor(saved.BackColor);
}

// The mirror of ReadProperties: a property added to one has to be added to the other, or it is
// lost between saving and loading.
DigitDisplayProperties DigitDisplay::WriteProperties() const {
    DigitDisplayProperties p;
    p.BaseForeColor = m_baseForeColor;
    p.DigitForeColor = m_digitForeColor;
    p.FillZero = m_fillZero;
    p.ZeroMode = m_zeroMode;
    p.Shift = m_shift;
    p.Positions = m_positions;
    p.DigitSize = m_digitSize;
    p.DigitStyle = m_digitStyle;
    p.Value = m_value;
    p.UserSet = m_userSet;
    p.BackColor = BackColor();
    return p;
}

void DigitDisplay::setBaseForeColor(uint32_t color) {
    m_baseForeColor = color;
    // Sent before the redraw, here as in the other setters: a slot called directly reads the new
    // value while the surface still shows the old picture.
    emit PropertyChanged(QStringLiteral("BaseForeColor"));
    DrawDigits(m_value, m_baseForeColor, m_digitForeColor);
}

void DigitDisplay::setDigitForeColor(uint32_t color) {
    m_digitForeColor = color;
    emit PropertyChanged(QStringLiteral("DigitForeColor"));
    DrawDigits(m_value, m_baseForeColor, m_digitForeColor);
}

void DigitDisplay::setFillZero(int16_t v) {
    // Only the upper end is limited; zero or less means no filling to ShownText. Nothing is drawn
    // here, so the new format shows from the next DrawDigits on.
    m_fillZero = v > m_positions ? m_positions : v;
    emit PropertyChanged(QStringLiteral("FillZero"));
}

void DigitDisplay::setZeroMode(int16_t v) {
    // 4 and above fall back to 0. A negative mode is kept, and ShownText then leaves the value as
    // it is.
    m_zeroMode = v >= 4 ? int16_t(0) : v;
    emit PropertyChanged(QStringLiteral("ZeroMode"));
}

void DigitDisplay::setShift(int16_t v) {
    // At least one position is left for the value: with 4 positions a shift of 9 becomes 3. The
    // lower limit comes second because with no positions the upper one is -1.
    if (v > m_positions - 1)
        v = static_cast<int16_t>(m_positions - 1);
    if (v < 0)
        v = 0;
    m_shift = v;
    emit PropertyChanged(QStringLiteral("Shift"));
}

void DigitDisplay::setPositions(int16_t v) {
    m_positions = (v <= 0 || v >= 16) ? int16_t(4) : v;
    emit PropertyChanged(QStringLiteral("Positions"));
    // The size has to be right before the draw, since both ways of drawing place the lit
    // characters from the right edge.
    applySize();
    DrawDigits(m_value, m_baseForeColor, m_digitForeColor);
}

void DigitDisplay::setDigitSize(int16_t v) {
    m_digitSize = (v >= 1 && v <= 3) ? v : int16_t(0);
    emit PropertyChanged(QStringLiteral("DigitSize"));
    applySize();
    DrawDigits(m_value, m_baseForeColor, m_digitForeColor);
}

void DigitDisplay::setDigitStyle(int16_t v) {
    // Kept as given; FaceName takes anything but 1 and 2 as the default face.
    m_digitStyle = v;
    emit PropertyChanged(QStringLiteral("DigitStyle"));
    DrawDigits(m_value, m_baseForeColor, m_digitForeColor);
}

// Draws even if the value is the same, so setting it again brings a changed FillZero, ZeroMode or
// Shift onto the picture.
void DigitDisplay::setValue(const QVariant& v) {
    m_value = v;
    emit PropertyChanged(QStringLiteral("Value"));
    DrawDigits(m_value, m_baseForeColor, m_digitForeColor);
}

void DigitDisplay::setUserSet(bool v) {
    m_userSet = v;
    emit PropertyChanged(QStringLiteral("UserSet"));
}

void DigitDisplay::setBackColor(uint32_t color) {
    PictureBox::setBackColor(color);
    emit PropertyChanged(QStringLiteral("BackColor"));
    DrawDigits(m_value, m_baseForeColor, m_digitForeColor);
}

int DigitDisplay::ShowSetDlg() {
    int16_t zeroMode = m_zeroMode;
    int16_t shift = m_shift;
    int16_t fillZero = m_fillZero;
    const int result = dialogs::AskDigitFormat(this, m_positions, zeroMode, shift, fillZero);
    // Taken as the dialog left them: no limits, no change notice.
    m_zeroMode = zeroMode;
    m_shift = shift;
    m_fillZero = fillZero;
    // The fields were set without their setters, which would not have drawn either, so the new
    // format is brought onto the picture here.
    DrawDigits(m_value, m_baseForeColor, m_digitForeColor);
    return result;
}

// Lights every position with "8" or none, with the format neutral meanwhile: a shift of 1 would
// turn "8888" into "888 ", and zero mode 1 would show an empty value as "0". The value itself is
// replaced and not put back.
void DigitDisplay::ResetDigits(bool lit) {
    const int16_t shift = m_shift;
    const int16_t zeroMode = m_zeroMode;
    const int16_t fillZero = m_fillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(lit ? QString(std::max<int>(0, m_positions), QLatin1Char('8')) : QString());
    // These setters do not draw, and DrawDigits has already fixed the text, so the picture stands
    // although the format returns. The next draw applies that format to the value set above.
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

void DigitDisplay::applySize() {
    const QSize cell = CellTwips(m_digitSize);
    // The total is converted in one go. Should rounding make it no whole number of cell widths,
    // blitDigits declines and the digits are printed.
    resize(platform::TwipsSize(cell.width() * m_positions, cell.height()));
    fitImage();
}

// Works in a fixed order: zero mode, leading zeros, shift, then the cut to the positions. With
// FillZero 3, Shift 1 and 4 positions, 50 becomes "050" and then "050 ".
QString DigitDisplay::ShownText(const QVariant& value) const {
    QVariant t = value;
    const QVariant blank = QString();
    const QVariant zero = 0;
    switch (m_zeroMode) {
    case 0:
        if (IsZero(t) || IsEmptyText(t))
            t = blank;
        break;
    case 1:
        if (IsZero(t) || IsEmptyText(t))
            t = zero;
        break;
    // Here -1 stands for a zero that is to be seen, while a real zero goes blank.
    case 2:
        if (IsZero(t) || IsEmptyText(t))
            t = blank;
        else if (IsMinusOne(t))
            t = zero;
        break;
    case 3:
        if (IsZero(t) || IsMinusOne(t) || IsEmptyText(t))
            t = zero;
        break;
    default:
        break;
    }

    QString text;
    const auto number = NumericValue(t);
    // Number texts are filled too, so "7" with 3 gives "007". A value blanked above has no number
    // and stays blank, but a zero kept by its mode becomes "000".
    if (number && m_fillZero > 0)
        text = WithLeadingZeros(*number, m_fillZero);
    else
        text = AsText(t);

    if (m_shift >= 1)
        text += QString(m_shift, QLatin1Char(' '));
    const int keta = std::max<int>(0, m_positions);
    // The cut keeps the right-hand end: 12345 on 4 positions shows "2345", and 1234 with a shift
    // of 1 shows "234 ".
    return text.size() > keta ? text.right(keta) : text;
}

void DigitDisplay::DrawDigits(const QVariant& value, uint32_t unlit, uint32_t lit) {
    // What is shown is decided now, with the format in force now.
    m_pending = Pending{ShownText(value), unlit, lit};
    // While hidden, a later request simply replaces the pending one, so only the last is ever
    // rendered.
    if (isVisible()) {
        renderPending();
    }
    update();
}

void DigitDisplay::renderPending() {
    if (!m_pending) {
        return;
    }
    const Pending p = *m_pending;
    m_pending.reset();
    // Kept so that surfaceRatioChanged can draw the same text and colours again.
    m_shown = p;
    fitImage();
    // Needed by both ways of drawing: printing lays down glyphs without a ground, and blitting
    // skips empty cells beyond the positions.
    Cls();
    // blitDigits declines before it writes anything, so printing still starts on a cleared
    // surface.
    if (m_positions > 0 && !(m_drawing == Drawing::Blitted && blitDigits(p.shown, p.unlit, p.lit)))
        printDigits(p.shown, p.unlit, p.lit);
}

QImage DigitDisplay::surface() const {
    // Rendering is put off even for a hidden widget, so it is caught up here; otherwise the caller
    // would get the picture before the last change.
    const_cast<DigitDisplay*>(this)->renderPending();
    return Image();
}

void DigitDisplay::paintEvent(QPaintEvent* e) {
    renderPending();
    PictureBox::paintEvent(e);
}

void DigitDisplay::surfaceRatioChanged() {
    if (!m_pending) {
        // The last rendered text is repeated, not worked out again from the value, which may by
        // now read differently under a changed format. A newer pending request goes first.
        m_pending = m_shown;
    }
    renderPending();
}

void DigitDisplay::printDigits(const QString& shown, uint32_t unlit, uint32_t lit) {
    const DigitFace& face = FaceFor(FaceName(m_digitStyle), m_digitSize, m_profile.digitBold);
    const double pitch = face.cellW + m_profile.charExtra;
    QPainter p(&Image());
    PrepareForGlyphs(p, face);
    const QColor unlitColor = platform::FromBgr(unlit);
    for (int k = 0; k < m_positions; ++k)
        PrintGlyph(p, face, QLatin1Char('8'), k * pitch, unlitColor);
    const QColor litColor = platform::FromBgr(lit);
    // Unlit digits run from the left edge, lit ones end at the right. With a pitch of 13 and a
    // width of 52, two characters start at 26 and 39, over the third and fourth "8".
    const double w = static_cast<double>(shown.size()) * pitch;
    for (qsizetype j = 0; j < shown.size(); ++j)
        PrintGlyph(p, face, shown[j], width() - w + static_cast<double>(j) * pitch, litColor);
}

// Each position is one cell of the unlit "8" with the lit character over
// it, so a redraw is a copy per position once the surface divides into
// whole cells; otherwise the characters are printed.
bool DigitDisplay::blitDigits(const QString& shown, uint32_t unlit, uint32_t lit) {
    QImage& surface = Image();
    const int faceIndex = FaceIndex(FaceName(m_digitStyle), m_digitSize, m_profile.digitBold);
    const DigitFace& face = Faces().list[std::size_t(faceIndex)];
    const int pitch = face.cellW + m_profile.charExtra;
    // A width of whole pitches makes the left-hand and right-hand grids coincide. The format
    // matters because rows are copied as raw 32-bit pixels.
    if (pitch <= 0 || width() % pitch != 0 || surface.format() != QImage::Format_RGB32)
        return false;
    // Cells are copied in device pixels, so they must start on whole ones.
    const double ratio = surface.devicePixelRatio();
    const double devicePitch = pitch * ratio;
    // A cell 13 wide is 26 device pixels at ratio 2 and can be copied; at 1.5 it is 19.5 and
    // cannot.
    if (std::abs(devicePitch - std::round(devicePitch)) > 1e-9 ||
        std::abs(face.cellW * ratio - std::round(face.cellW * ratio)) > 1e-9)
        return false;
    // A whole number, so that keys compare and hash exactly: 1.25 becomes 1250.
    const int ratioKey = int(std::lround(ratio * 1000));

    const int cells = width() / pitch;
    const int n = static_cast<int>(shown.size());
    // With 4 cells and 2 characters this is 2. It is negative when the text is longer than the
    // row.
    const int first = cells - n; // cell of the first lit character
    auto put = [&](int c) {
        const bool under = c >= 0 && c < m_positions;
        const int j = c - first;
        const QChar ch = (j >= 0 && j < n) ? shown[j] : QLatin1Char(' ');
        // Past the positions an empty cell has nothing to show and keeps the cleared ground.
        if (!under && ch == QLatin1Char(' '))
            return;
        const CellKey key{faceIndex, BackColor(), unlit, lit, ch.unicode(), under, ratioKey};
        const QImage& cell = CellImage(key);
        const int x = c * int(std::lround(devicePitch));
        // The copy is clipped to the surface on both sides; a cell starting left of it is read
        // from column x0 - x.
        const int x0 = std::max(0, x);
        const int x1 = std::min(surface.width(), x + cell.width());
        if (x0 >= x1)
            return;
        // Heights are rounded separately and the widget may be another height than its cells, so
        // the smaller one bounds the rows.
        const int rows = std::min(surface.height(), cell.height());
        const auto bytes = static_cast<std::size_t>(x1 - x0) * sizeof(QRgb);
        for (int y = 0; y < rows; ++y) {
            auto* to = reinterpret_cast<QRgb*>(surface.scanLine(y)) + x0;
            const auto* from = reinterpret_cast<const QRgb*>(cell.constScanLine(y)) + (x0 - x);
            std::memcpy(to, from, bytes);
        }
    };
    // The unlit positions and the lit ones, each cell once.
    for (int c = std::min(0, first); c < m_positions; ++c)
        put(c);
    for (int c = std::max<int>(m_positions, first); c < cells; ++c)
        put(c);
    return true;
}

void DigitDisplay::mouseDoubleClickEvent(QMouseEvent* e) {
    // Accepted so that it does not go on to the parent. The base handler is left out; QWidget's
    // own would treat the double click as another press.
    e->accept();
    emit DblClick();
}
