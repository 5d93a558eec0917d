// The program's own start-up, exactly as main() runs it, up to the first
// paint of both the panel and the console.

#include "FirstPaint.h"
#include "app/AppMain.h"
#include "app/Kobrela.h"
#include "console/ConsoleWindow.h"
#include "panel/FareDisplayWindow.h"

int main(int argc, char* argv[]) {
    FirstPaintReporter reporter;
    return RunKobrela(argc, argv, [&reporter](Kobrela& k) {
        reporter.watch(&k.panel());
        reporter.watch(k.console());
    });
}
