// The LCD view: processor time of one step as the view takes it (the
// display model's frames, labels and stop name written, the stop's names in
// other languages looked up, and the window's repaint at 960x540 until the
// event loop is idle), and of drawing one whole face at 1920x540, the wide
// panel at its largest usual size.
//
// Usage: lcd_draw [repeats, default 400]
// Prints "measure: value unit" lines (medians).

#include "lcd/LcdFace.h"
#include "lcd/LcdWindow.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Stop i of a long route: fares rising by 10 a stop, four digits at the far end.
void Step(display::DisplayModel& m, int i) {
    for (int k = 1; k <= 24; ++k) {
        m.setFrameValue(k, k <= i % 25 ? 170 + 40 * (i % 25 - k) + (i % 3) * 400 : 0);
    }
    m.setLabelFirstColumn(1 + 24 * (i % 2));
    m.showStopName(QStringLiteral("市民病院・保健センター前%1").arg(i % 7), 1);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const int repeats = argc > 1 ? std::max(20, std::atoi(argv[1])) : 400;
    QApplication app(argc, argv);

    display::DisplayModel model;
    model.setRouteHeader({QStringLiteral("25"), QStringLiteral("若葉台"), QStringLiteral("市営バス")});
    model.setLabelsVisible(true);
    model.setFareDigits(4);
    model.setClock({true, true, 9, 5});
    fare::StopNameTable names;
    for (int i = 0; i < 7; ++i) {
        names.add(QStringLiteral("市民病院・保健センター前%1").arg(i), QStringLiteral("en"),
                  QStringLiteral("Civic Hospital %1").arg(i));
    }
    model.setStopNames(names);
    model.setStripLanguages({QStringLiteral("ja"), QStringLiteral("en")});
    LcdWindow window(model);
    window.resize(960, 540);
    window.show();
    QCoreApplication::processEvents();

    std::vector<double> steps;
    for (int i = 0; i < repeats; ++i) {
        const double t0 = CpuMs();
        Step(model, i);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        steps.push_back(CpuMs() - t0);
    }

    QImage image(1920, 540, QImage::Format_RGB32);
    std::vector<double> frames;
    for (int i = 0; i < repeats; ++i) {
        Step(model, i);
        const double t0 = CpuMs();
        QPainter p(&image);
        lcd::Paint(p, QSizeF(image.size()), model, window.NextStop());
        p.end();
        frames.push_back(CpuMs() - t0);
    }
    std::printf("lcd step: %.3f ms\n", Median(steps));
    std::printf("lcd frame 1920x540: %.3f ms\n", Median(frames));
    return 0;
}
