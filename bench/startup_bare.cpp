// The start-up benchmark's baseline: a bare window of the toolkit, built with
// the program's flags, up to its first paint.

#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(320, 240);
    FirstPaintReporter reporter;
    reporter.watch(&window);
    window.show();
    return QApplication::exec();
}
