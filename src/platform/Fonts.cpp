#include "platform/Fonts.h"

#include <QStringList>
#include <cmath>

namespace platform {

void InstallFontSubstitutions() {
    struct Map {
        const char16_t* design;
        const char* installed;
    };
    static const Map maps[] = {
        {u"ＭＳ ゴシック", "IPAGothic"},    {u"ＭＳ 明朝", "IPAMincho"},
        {u"ＭＳ Ｐゴシック", "IPAPGothic"}, {u"Q_DegitA", "DSEG7 Modern"},
        {u"Q_DegitB", "DSEG7 Classic"},     {u"Q_DegitC", "DSEG7 Classic Mini"},
        {u"Q_NumC2", "BIZ UDPGothic"},
    };
    for (const Map& m : maps) {
        const QString design = QString::fromUtf16(m.design);
        if (!QFont::substitutes(design).contains(QLatin1String(m.installed))) {
            QFont::insertSubstitution(design, QLatin1String(m.installed));
        }
    }
}

int PointsToPixels(double points) {
    return int(std::lround(points * 96.0 / 72.0));
}

QFont VbFont(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setPixelSize(PointsToPixels(points));
    f.setBold(bold);
    return f;
}

} // namespace platform
