#include "app/AppMain.h"

#include "app/Kobrela.h"
#include "panel/Form1.h"
#include "platform/Fonts.h"

#include <QApplication>

int RunKobrela(int argc, char* argv[], const std::function<void(Kobrela&)>& created) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kobrela"));
    // The program ends only through the console's exit question.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::InstallFontSubstitutions();
    QApplication::setFont(platform::VbFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));

    Kobrela kobrela;
    if (created) {
        created(kobrela);
    }
    kobrela.Form1_Load();
    kobrela.panel().show();
    return QApplication::exec();
}
