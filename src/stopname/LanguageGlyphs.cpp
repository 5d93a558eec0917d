#include "stopname/LanguageGlyphs.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace stopname {
namespace {

// Ideographs and Hangul fill rows 0 to 15 and Latin capitals rows 2 to 14,
// with room below for descenders.
constexpr int PixelSize = 17;
constexpr int Baseline = 14;

} // namespace

QString LanguageFace(const QString& language) {
    if (language == u"zh-Hans") {
        return QStringLiteral("Noto Sans CJK SC");
    }
    if (language == u"zh-TW" || language == u"zh-Hant") {
        return QStringLiteral("Noto Sans CJK TC");
    }
    if (language == u"ko") {
        return QStringLiteral("Noto Sans CJK KR");
    }
    return QStringLiteral("Noto Sans CJK JP");
}

QImage LanguageDots(const QString& text, const QString& language, bool bold) {
    QFont font(LanguageFace(language));
    font.setPixelSize(PixelSize);
    font.setBold(bold);
    // Only pure black pixels light a dot; smoothing would thin the strokes,
    // and a board has one font whatever the scale.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    const int width = std::max(1, QFontMetrics(font).horizontalAdvance(text) + 1);
    QImage dots(width, CellDots, QImage::Format_RGB32);
    dots.fill(Qt::white);
    QPainter p(&dots);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(0, Baseline), text);
    return dots;
}

} // namespace stopname
