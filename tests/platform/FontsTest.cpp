// The design's faces draw as the font substitution maps them, glyph for
// glyph, including a character the installed face lacks.

#include "platform/Fonts.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage Drawn(const QFont& font, const QString& text) {
    QImage image(240, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, image.width(), image.height()), Qt::AlignLeft | Qt::AlignVCenter,
               text);
    return image;
}

} // namespace

TEST(PointFont, DrawsAsTheDesignFaceThroughItsSubstitution) {
    struct Case {
        const char16_t* face;
        double points;
        bool bold;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"ＭＳ Ｐゴシック", 9, false, u"系統設定 ｽｸﾛｰﾙ速度 リセット abc"},
        {u"ＭＳ ゴシック", 14.25, true, u"整理券／運賃 次は"},
        {u"Q_NumC2", 12, false, u"１２ 券なし (無地)"},
        {u"Q_DegitB", 27, false, u"123-"},
        // Arabic and Hangul are in none of the Japanese faces: a fallback
        // face draws them, or the same missing glyph does either way.
        {u"ＭＳ Ｐゴシック", 9, false, u"شكرا 한글"},
    };
    for (const Case& c : cases) {
        const QString face = QString::fromUtf16(c.face);
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        QFont design(face);
        design.setPixelSize(platform::PointsToPixels(c.points));
        design.setBold(c.bold);
        EXPECT_EQ(Drawn(platform::PointFont(face, c.points, c.bold), text), Drawn(design, text));
    }
}
