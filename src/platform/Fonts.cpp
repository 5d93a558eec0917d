#include "platform/Fonts.h"

#include <QStringList>
#include <cmath>

#ifdef KOBRELA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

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

void LoadFontConfiguration() {
#ifdef KOBRELA_HAVE_FONTCONFIG
    FcInit();
#endif
}

int PointsToPixels(double points) {
    return int(std::lround(points * 96.0 / 72.0));
}

QFont PointFont(const QString& family, double points, bool bold) {
    // The face is asked for by its installed name: a design name that the
    // font database does not hold sends the first use of each script through
    // the toolkit's search for fallback faces, as costly as loading the face
    // itself. A character the face lacks still finds its fallback when drawn.
    QFont f(QFont::substitute(family));
    f.setPixelSize(PointsToPixels(points));
    f.setBold(bold);
    return f;
}

} // namespace platform
