// The program's own start-up, exactly as main() runs it, up to the first
// paint of both the panel and the console.
//
// "--keep-pictures" writes the picture store before the process ends, as the
// program does a little after its start; "--forget-pictures" starts with an
// empty store, as the very first start on a machine does.

#include "FirstPaint.h"
#include "app/AppMain.h"
#include "app/Kobrela.h"
#include "console/frmCtl.h"
#include "panel/Form1.h"
#include "platform/PictureStore.h"

#include <cstring>

int main(int argc, char* argv[]) {
    bool keep = false, forget = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep-pictures") == 0) {
            keep = true;
        } else if (std::strcmp(argv[i], "--forget-pictures") == 0) {
            forget = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    FirstPaintReporter reporter;
    if (keep) {
        reporter.beforeExit([] { platform::SavePictureStore(); });
    }
    return RunKobrela(argc, argv, [&reporter, forget](Kobrela& k) {
        if (forget) {
            platform::ClearPictureStore();
        }
        reporter.watch(&k.panel());
        reporter.watch(k.console());
    });
}
