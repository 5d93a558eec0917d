/*
 * Draws a numeric display of Keta equal cells: a row of unlit "8"s with the value's characters
 * painted over them, aligned to the right. Setters store a property and announce it; those for
 * colour, size, style, position count and value also redraw, while those for the format (ZeroMode,
 * Shift, FillZero) do not. Drawing turns the value into text through ShownText, paints it into the
 * picture box's image and then asks for a repaint. Shift and FillZero are limited by Keta when
 * they are set, so Keta belongs first.
 */
#include "panel/Q_Degit.h"

#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "platform/VbColor.h"
#include "reslib/ZelkRes.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Design size of a new instance, in twips.
constexpr int DesignWidthTw = 780;
// The design size of 780 by 300 holds four cells of size class 0, each 195 by 300.
constexpr int DesignHeightTw = 300;

// Bool is not in the list, so a true value is not read as 1 and goes through toString as a word
// instead.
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
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    const QString s = v.toString();
    if (!number.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString AsText(const QVariant& v) {
    if (IsTextKind(v))
        return v.toString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // Whole doubles are written without a fraction or exponent, 3.0 as "3". Below 1e15 the
        // cast to long long is exact; larger values and fractions get up to 15 significant digits.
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
    const double r = std::round(d);
    // The sign is tested after rounding, so -0.4 gives plain zeros and no minus. The minus does
    // not count towards the digits: -7 with three digits becomes "-007".
    const bool negative = r < 0;
    QString body = QString::number(std::fabs(r), 'f', 0);
    if (body.size() < digits)
        body.prepend(QString(digits - body.size(), QLatin1Char('0')));
    return negative ? QLatin1Char('-') + body : body;
}

bool IsZero(const QVariant& v) {
    const auto n = NumericValue(v);
    return n && *n == 0.0;
}
bool IsMinusOne(const QVariant& v) {
    const auto n = NumericValue(v);
    return n && *n == -1.0;
}
// Only a text can be empty in this sense. An invalid QVariant is not, so no zero mode turns it
// into a zero.
bool IsEmptyText(const QVariant& v) {
    return IsTextKind(v) && v.toString().isEmpty();
}

} // namespace

Q_Degit::Profile Q_Degit::PlatformProfile() {
    // Only the old consumer family of one platform needed the spaced, thin
    // digits; everywhere else the digits are bold and unspaced.
    return Profile{0, true};
}

QString Q_Degit::FaceName(int16_t style) {
    switch (style) {
    case 1:
        return QStringLiteral("Q_DegitB");
    case 2:
        return QStringLiteral("Q_DegitC");
    default:
        return QStringLiteral("Q_DegitA");
    }
}

// The size of one position. The widget's width is this times Keta, and FontPoints must know the
// same size classes.
QSize Q_Degit::CellTwips(int16_t size) {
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

// The point size sets only the starting size of the glyphs, as DrawDegit scales them to the cell.
int Q_Degit::FontPoints(int16_t size) {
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

Q_Degit::Q_Degit(QWidget* parent) : VbPictureBox(parent, DegitProperties().BackColor) {
    m_profile = PlatformProfile();
    resize(platform::TwipsSize(DesignWidthTw, DesignHeightTw));
    fitImage();
    // With no positions yet this only clears the surface.
    DrawDegit(QStringLiteral("0"), m_baseForeColor, m_degitForeColor);
    const DegitProperties defaults;
    m_baseForeColor = defaults.BaseForeColor;
    m_degitForeColor = defaults.DegitForeColor;
    m_fillZero = defaults.FillZero;
    m_zeroMode = defaults.ZeroMode;
    m_shift = defaults.Shift;
    m_keta = defaults.Keta;
    m_degitSize = defaults.DegitSize;
    m_degitStyle = defaults.DegitStyle;
    m_value = defaults.Value;
    m_userSet = defaults.UserSet;
}

Q_Degit::Q_Degit(const DegitProperties& saved, QWidget* parent)
    : VbPictureBox(parent, DegitProperties().BackColor) {
    // The position count is still unset during this first draw; the saved properties come last,
    // and nothing is drawn after them. The caller sets the geometry, and the next drawing setter
    // shows the value.
    m_profile = PlatformProfile();
    resize(platform::TwipsSize(DesignWidthTw, DesignHeightTw));
    fitImage();
    DrawDegit(QStringLiteral("0"), m_baseForeColor, m_degitForeColor);
    ReadProperties(saved);
}

// Takes the saved values as they are, without the setters' limits, notices or redraws, and without
// fitting the widget to Keta and DegitSize.
void Q_Degit::ReadProperties(const DegitProperties& saved) {
    m_baseForeColor = saved.BaseForeColor;
    m_degitForeColor = saved.DegitForeColor;
    m_fillZero = saved.FillZero;
    m_zeroMode = saved.ZeroMode;
    m_shift = saved.Shift;
    m_keta = saved.Keta;
    m_degitSize = saved.DegitSize;
    m_degitStyle = saved.DegitStyle;
    m_value = saved.Value;
    m_userSet = saved.UserSet;
    // The base version is called by name, because this class's own setBackColor would also emit a
    // notice and draw.
    VbPictureBox::setBackColor(saved.BackColor);
}

DegitProperties Q_Degit::WriteProperties() const {
    DegitProperties p;
    p.BaseForeColor = m_baseForeColor;
    p.DegitForeColor = m_degitForeColor;
    p.FillZero = m_fillZero;
    p.ZeroMode = m_zeroMode;
    p.Shift = m_shift;
    p.Keta = m_keta;
    p.DegitSize = m_degitSize;
    p.DegitStyle = m_degitStyle;
    p.Value = m_value;
    p.UserSet = m_userSet;
    p.BackColor = BackColor();
    return p;
}

void Q_Degit::setBaseForeColor(uint32_t color) {
    m_baseForeColor = color;
    emit PropertyChanged(QStringLiteral("BaseForeColor"));
    DrawDegit(m_value, m_baseForeColor, m_degitForeColor);
}

void Q_Degit::setDegitForeColor(uint32_t color) {
    m_degitForeColor = color;
    emit PropertyChanged(QStringLiteral("DegitForeColor"));
    DrawDegit(m_value, m_baseForeColor, m_degitForeColor);
}

void Q_Degit::setFillZero(int16_t v) {
    // Only the upper end is limited; zero or less passes and means no filling, as ShownText tests
    // for more than 0.
    m_fillZero = v > m_keta ? m_keta : v;
    emit PropertyChanged(QStringLiteral("FillZero"));
}

void Q_Degit::setZeroMode(int16_t v) {
    // Values from 4 up fall back to 0. A negative one is kept and matches no case in ShownText,
    // which then leaves the value as it is.
    m_zeroMode = v >= 4 ? int16_t(0) : v;
    emit PropertyChanged(QStringLiteral("ZeroMode"));
}

void Q_Degit::setShift(int16_t v) {
    // One position always remains for the value: with Keta 3 a shift of 5 becomes 2. The lower
    // limit comes second so that a Keta of 0 gives 0 and not -1.
    if (v > m_keta - 1)
        v = static_cast<int16_t>(m_keta - 1);
    if (v < 0)
        v = 0;
    m_shift = v;
    emit PropertyChanged(QStringLiteral("Shift"));
}

void Q_Degit::setKeta(int16_t v) {
    // Accepts 1 to 15 positions and takes anything else as 4.
    m_keta = (v <= 0 || v >= 16) ? int16_t(4) : v;
    emit PropertyChanged(QStringLiteral("Keta"));
    applySize();
    DrawDegit(m_value, m_baseForeColor, m_degitForeColor);
}

void Q_Degit::setDegitSize(int16_t v) {
    m_degitSize = (v >= 1 && v <= 3) ? v : int16_t(0);
    emit PropertyChanged(QStringLiteral("DegitSize"));
    applySize();
    DrawDegit(m_value, m_baseForeColor, m_degitForeColor);
}

void Q_Degit::setDegitStyle(int16_t v) {
    m_degitStyle = v;
    emit PropertyChanged(QStringLiteral("DegitStyle"));
    DrawDegit(m_value, m_baseForeColor, m_degitForeColor);
}

void Q_Degit::setValue(const QVariant& v) {
    // There is no check for an unchanged value, and callers rely on that: setting the same value
    // again is how a new format gets drawn.
    m_value = v;
    emit PropertyChanged(QStringLiteral("Value"));
    DrawDegit(m_value, m_baseForeColor, m_degitForeColor);
}

void Q_Degit::setUserSet(bool v) {
    m_userSet = v;
    emit PropertyChanged(QStringLiteral("UserSet"));
}

void Q_Degit::setBackColor(uint32_t color) {
    VbPictureBox::setBackColor(color);
    emit PropertyChanged(QStringLiteral("BackColor"));
    DrawDegit(m_value, m_baseForeColor, m_degitForeColor);
}

int Q_Degit::ShowSetDlg() {
    int16_t zeroMode = m_zeroMode;
    int16_t shift = m_shift;
    int16_t fillZero = m_fillZero;
    // The dialog works on copies, which are then stored whatever the result is. The caller uses
    // the result only to decide whether to pass the format on.
    const int result = ZelkRes::Call_dlg100(this, m_keta, zeroMode, shift, fillZero);
    // Taken as the dialog left them: no limits, no change notice.
    m_zeroMode = zeroMode;
    m_shift = shift;
    m_fillZero = fillZero;
    DrawDegit(m_value, m_baseForeColor, m_degitForeColor);
    return result;
}

void Q_Degit::ResetDegit(bool lit) {
    const int16_t shift = m_shift;
    const int16_t zeroMode = m_zeroMode;
    const int16_t fillZero = m_fillZero;
    // The format is switched off while the value is set, otherwise it would alter the test
    // pattern: with Keta 3 and a shift of 1, "888" would show as "88 ", and zero mode 1 would turn
    // the empty text into a 0.
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(lit ? QString(std::max<int>(0, m_keta), QLatin1Char('8')) : QString());
    // Restoring the format does not draw, so the pattern stays as it is until the next redraw,
    // which applies the format again.
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

void Q_Degit::applySize() {
    const QSize cell = CellTwips(m_degitSize);
    resize(platform::TwipsSize(cell.width() * m_keta, cell.height()));
    fitImage();
}

// Works in a fixed order: zero mode, leading zeros, shift, then cutting to Keta. With Keta 4,
// FillZero 3 and Shift 1, the value 12 becomes "012" and then "012 ".
QString Q_Degit::ShownText(const QVariant& value) const {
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
    // Mode 2 tells two cases apart: 0 and empty text show nothing, while -1 stands for a zero that
    // is to be seen.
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
    // A blank is not a number, so it gets no zeros and stays blank. Filling also rounds: 2.5 with
    // FillZero 1 shows "3", without filling "2.5", whose point takes a cell of its own.
    if (number && m_fillZero > 0)
        text = WithLeadingZeros(*number, m_fillZero);
    else
        text = AsText(t);

    if (m_shift >= 1)
        text += QString(m_shift, QLatin1Char(' '));
    const int keta = std::max<int>(0, m_keta);
    // The right end is kept, so text that is too long loses its leading characters: 1234 in three
    // positions shows "234", and "045 " shows "45 ".
    return text.size() > keta ? text.right(keta) : text;
}

void Q_Degit::DrawDegit(const QVariant& value, uint32_t unlit, uint32_t lit) {
    QFont font =
        platform::VbFont(FaceName(m_degitStyle), FontPoints(m_degitSize), m_profile.digitBold);
    const QString shown = ShownText(value);

    // The image is fitted to the widget before clearing, so painting starts on a blank surface of
    // the current size.
    fitImage();
    Cls();
    const int keta = std::max<int>(0, m_keta);
    if (keta > 0) {
        // The faces are wider and taller than the cells they were chosen
        // for, so each glyph is scaled into its cell: every character, the
        // space and the minus sign included, then takes exactly one cell and
        // the value lines up with the unlit "8"s.
        const QSize cellTw = CellTwips(m_degitSize);
        const double cellW = platform::Px(cellTw.width());
        const double cellH = platform::Px(cellTw.height());
        const double pitch = cellW + m_profile.charExtra;
        const QFontMetricsF fm(font);
        const double advance = fm.horizontalAdvance(QLatin1Char('8'));
        const QRectF ink = fm.tightBoundingRect(QStringLiteral("8"));
        const double sx = advance > 0 ? cellW / advance : 1.0;
        // Two pixels of the height are left free, one above and one below. With a cell of 20 and
        // an "8" reaching from -30 to 0, sy is 18 / 30 = 0.6 and the baseline 1 + 18 = 19, so the
        // glyph spans 1 to 19.
        const double sy = ink.height() > 0 ? std::max(1.0, cellH - 2.0) / ink.height() : 1.0;
        const double baseline = (cellH - ink.height() * sy) / 2.0 - ink.top() * sy;

        QPainter p(&Image());
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        auto glyph = [&](QChar ch, double x, const QColor& color) {
            if (ch == QLatin1Char(' '))
                return; // all segments off
            p.save();
            // The clip is set before the translation, so it is in image coordinates; it keeps a
            // glyph wider than the "8" out of the next cell. save and restore stop the scaling
            // from adding up over the glyphs.
            p.setClipRect(QRectF(x, 0, cellW, cellH));
            p.translate(x, baseline);
            p.scale(sx, sy);
            p.setPen(color);
            p.drawText(QPointF(0, 0), QString(ch));
            p.restore();
        };
        const QColor unlitColor = platform::FromVbColor(unlit);
        // The unlit row goes first so that the lit characters cover it.
        for (int k = 0; k < keta; ++k)
            glyph(QLatin1Char('8'), k * pitch, unlitColor);
        const QColor litColor = platform::FromVbColor(lit);
        const double w = static_cast<double>(shown.size()) * pitch;
        // Lit characters are placed from the right edge: "45" on three cells starts at the second.
        // They meet the unlit row only if the width is Keta cells, as applySize makes it.
        for (qsizetype j = 0; j < shown.size(); ++j)
            glyph(shown[j], width() - w + static_cast<double>(j) * pitch, litColor);
    }
    update();
}

void Q_Degit::mouseDoubleClickEvent(QMouseEvent* e) {
    // Accepting the event keeps it from travelling on to the parent; what a double-click does is
    // left to the receiver of the signal.
    e->accept();
    emit DblClick();
}
