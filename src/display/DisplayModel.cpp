#include "display/DisplayModel.h"

namespace display {
namespace {

// Label 1's word for the styles that begin with one; the half-width spaces
// in "な し" and "無 券" are part of the word.
QString FirstWord(int style) {
    switch (style) {
    case 2:
    case 3:
        return QStringLiteral("な し");
    case 4:
    case 5:
        return QStringLiteral("無 券");
    case 6:
    case 7:
        return QStringLiteral("券なし");
    case 8:
    case 9:
        return QStringLiteral("券無し");
    default:
        return QString();
    }
}

// The number in decimal, "00" when padded, in full-width digits.
QString NumberText(int n, bool pad) {
    QString text = QString::number(n);
    if (pad && text.size() < 2) {
        text.prepend(QLatin1Char('0'));
    }
    for (QChar& c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            c = QChar(char16_t(0xFF10 + (c.unicode() - u'0')));
        }
    }
    return text;
}

} // namespace

bool TicketLabelIsWord(int style, int column) {
    return style >= 2 && column == 1;
}

QString TicketLabelText(int style, bool pad, int column) {
    if (TicketLabelIsWord(style, column)) {
        return FirstWord(style);
    }
    // Style 0 counts from 1, style 1 from 0; the others keep label 1's word
    // and go on from 1 (even styles) or from 2 (odd ones).
    const int offset = style == 0 || (style >= 2 && style % 2 == 1) ? 0 : -1;
    return NumberText(column + offset, pad);
}

DisplayModel::DisplayModel(QObject* parent) : QObject(parent) {}

void DisplayModel::setFrame(int k, const Frame& f) {
    Frame& at = m_frames.at(size_t(k));
    // A value given again is drawn again: the digit may show it differently
    // after a change of format.
    at = f;
    emit frameChanged(k);
}

void DisplayModel::lightAll() {
    for (int k = 1; k <= FrameCount; ++k) {
        setFrame(k, Frame{Frame::Kind::AllLit, {}});
    }
}

void DisplayModel::blankAll() {
    for (int k = 1; k <= FrameCount; ++k) {
        setFrame(k, Frame{Frame::Kind::Blank, {}});
    }
}

bool DisplayModel::lampTest() const {
    for (int k = 1; k <= FrameCount; ++k) {
        if (m_frames[size_t(k)].kind != Frame::Kind::AllLit) {
            return false;
        }
    }
    return true;
}

void DisplayModel::setFormat(int k, const settings::DigitFormat& f) {
    settings::DigitFormat& at = m_formats.at(size_t(k - 1));
    if (at == f) {
        return;
    }
    at = f;
    emit formatChanged(k);
}

void DisplayModel::setFormats(const settings::DigitFormats& formats) {
    for (int k = 1; k <= FrameCount; ++k) {
        setFormat(k, formats[size_t(k - 1)]);
    }
}

void DisplayModel::setDigitColors(const DigitColors& c) {
    if (c == m_digitColors) {
        return;
    }
    m_digitColors = c;
    emit digitColorsChanged();
}

void DisplayModel::setClockColors(const DigitColors& c) {
    if (c == m_clockColors) {
        return;
    }
    m_clockColors = c;
    emit clockColorsChanged();
}

void DisplayModel::setFareDigits(int positions) {
    positions = positions == 4 ? 4 : 3;
    if (positions == m_fareDigits) {
        return;
    }
    m_fareDigits = positions;
    emit fareDigitsChanged();
}

void DisplayModel::setLabels(const TicketLabels& l) {
    if (l == m_labels) {
        return;
    }
    m_labels = l;
    emit labelsChanged();
}

void DisplayModel::setLabelStyle(int style, bool pad) {
    // Given again, the texts are written again.
    m_labels.style = style;
    m_labels.pad = pad;
    emit labelsChanged();
}

void DisplayModel::setLabelsVisible(bool visible) {
    TicketLabels l = m_labels;
    l.visible = visible;
    setLabels(l);
}

void DisplayModel::setLabelColor(settings::Color color) {
    TicketLabels l = m_labels;
    l.color = color;
    setLabels(l);
}

void DisplayModel::setLabelFirstColumn(int column) {
    TicketLabels l = m_labels;
    l.firstColumn = column;
    setLabels(l);
}

QString DisplayModel::labelText(int k) const {
    const TicketLabels& l = m_labels;
    // A style outside the list names no numbers; label 1 still shows its
    // word where the style has one.
    const int column = l.firstColumn + k - 1;
    if (TicketLabelIsWord(l.style, column)) {
        return TicketLabelText(l.style, l.pad, column);
    }
    if (l.style < 0 || l.style > 11) {
        return QString();
    }
    return TicketLabelText(l.style, l.pad, column);
}

namespace {

// The strip knows the modes 0 to 2; any other draws no prefix.
int PrefixModeOf(int mode) {
    return mode < 0 || mode > 2 ? 0 : mode;
}

} // namespace

void DisplayModel::showStopName(const QString& name, int prefixMode, int keptMode) {
    m_strip = Strip{name, PrefixModeOf(prefixMode), PrefixModeOf(keptMode)};
    m_turn = StripTurn{};
    if (!name.isEmpty()) {
        // A language without a name for the stop is left out of the turn.
        for (const QString& language : m_languages) {
            const QString n = m_names.nameIn(name, language);
            if (!n.isEmpty()) {
                m_turn.passes.append({language, n});
            }
        }
        // Japanese alone is the strip as it always was, and so is a name
        // that none of the languages has.
        if (m_turn.passes.size() == 1 && m_turn.passes.front().language == u"ja") {
            m_turn.passes.clear();
        }
    }
    emit stopNameShown();
}

void DisplayModel::setStripLanguages(const QStringList& languages) {
    m_languages = languages;
}

void DisplayModel::setStopNames(const fare::StopNameTable& names) {
    m_names = names;
}

void DisplayModel::nextStripPass() {
    if (m_turn.passes.size() < 2) {
        return;
    }
    m_turn.pass = (m_turn.pass + 1) % int(m_turn.passes.size());
    emit stripPassChanged();
}

void DisplayModel::setKeptPrefixMode(int mode) {
    mode = PrefixModeOf(mode);
    if (mode == m_strip.keptMode) {
        return;
    }
    m_strip.keptMode = mode;
    emit keptPrefixModeChanged();
}

void DisplayModel::setStripStyle(const settings::StopNameStyle& style) {
    // Given again, the strip takes it again.
    m_stripStyle = style;
    emit stripStyleChanged();
}

void DisplayModel::setScroll(const StripScroll& s) {
    m_scroll = s;
    emit scrollChanged();
}

void DisplayModel::setBacklight(settings::Backlight b) {
    if (b == m_backlight) {
        return;
    }
    m_backlight = b;
    emit backlightChanged();
}

void DisplayModel::setClock(const ClockFace& c) {
    if (c == m_clock) {
        return;
    }
    m_clock = c;
    emit clockChanged();
}

void DisplayModel::setCleared(bool cleared) {
    if (cleared == m_cleared) {
        return;
    }
    m_cleared = cleared;
    emit clearedChanged();
}

void DisplayModel::setRouteHeader(const RouteHeader& r) {
    if (r == m_route) {
        return;
    }
    m_route = r;
    emit routeHeaderChanged();
}

QString DestinationOf(const QString& welcome, const QString& lastStop) {
    static const QString lead = QStringLiteral("このバスは、");
    const qsizetype from = welcome.indexOf(lead);
    if (from >= 0) {
        const qsizetype start = from + lead.size();
        const qsizetype end = welcome.indexOf(QStringLiteral("行き"), start);
        // A place named in a sentence of its own, not one ending further on.
        if (end > start && !welcome.mid(start, end - start).contains(u'。')) {
            return welcome.mid(start, end - start);
        }
    }
    return lastStop;
}

} // namespace display
