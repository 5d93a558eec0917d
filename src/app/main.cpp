#include "app/Kobrela.h"
#include "panel/Form1.h"
#include "platform/Fonts.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kobrela"));
    // The program ends only through the console's exit question.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::InstallFontSubstitutions();
    QApplication::setFont(platform::VbFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));

    Kobrela kobrela;
    kobrela.Form1_Load();
    kobrela.panel().show();
    return QApplication::exec();
}
