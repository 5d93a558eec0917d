#include "app/AppMain.h"

#include "app/Kobrela.h"
#include "console/frmCtl.h"
#include "audio/LibraryLoading.h"
#include "panel/BuiltInPanel.h"
#include "panel/Form1.h"
#include "platform/Fonts.h"
#include "platform/PictureStore.h"

#include <QApplication>
#include <QTimer>
#include <thread>

int RunKobrela(int argc, char* argv[], const std::function<void(Kobrela&)>& created) {
    // Fonts are the slowest part of start-up. What needs no window runs
    // beside the GUI thread: the font configuration while the toolkit
    // connects to the display, the panel's picture while the windows are built.
    std::thread fontConfiguration(platform::LoadFontConfiguration);
    // The audio libraries open once the windows are on the screen, unless a
    // sound is asked for before.
    audio::HoldLibraryLoading();
    QApplication app(argc, argv);
    fontConfiguration.join();
    QApplication::setApplicationName(QStringLiteral("Kobrela"));
    // The program ends only through the console's exit question.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::InstallFontSubstitutions();
    QApplication::setFont(platform::VbFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    // Captions and digits drawn by an earlier run are painted from its
    // pictures; what this run draws anew is written back a little after,
    // away from the first paint.
    platform::OpenPictureStore(platform::DefaultPictureStorePath(), platform::DrawingFingerprint());
    platform::SetPictureStoreChangeHandler([] {
        QTimer::singleShot(2000, qApp, [] { platform::SavePictureStoreInBackground(); });
    });
    qAddPostRoutine(platform::FinishPictureStore);
    StartDrawingBuiltInPanelPicture();

    // The hidden digit lists are built once both windows are on the screen.
    frmCtl::SetDeferredLists(true);
    Kobrela kobrela;
    if (created) {
        created(kobrela);
    }
    kobrela.Form1_Load();
    kobrela.panel().show();
    return QApplication::exec();
}
