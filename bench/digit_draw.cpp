// What one step costs the 24 fare digits: every digit gets a new fare and
// redraws, with the glyphs printed character by character and with the
// positions copied from cells rendered once. Prints the processor time per
// step for the drawing alone and with the repaint that follows it.
//
// Usage: digit_draw [steps per run, default 2000]
// Prints "measure: value unit" lines and "#" comment lines.
// It runs on the offscreen platform unless QT_QPA_PLATFORM names another.

#include "panel/DigitDisplay.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Panel {
    QWidget window;
    std::vector<DigitDisplay*> digits;

    explicit Panel(DigitDisplay::Drawing drawing) {
        window.resize(543, 282);
        for (int k = 0; k < 24; ++k) {
            // As the panel sets its fare digits up.
            auto* d = new DigitDisplay(&window);
            d->setDrawing(drawing);
            d->setPositions(3);
            d->setDigitSize(2);
            d->setDigitStyle(1);
            d->move(10 + (k % 8) * 65, 10 + (k / 8) * 90);
            digits.push_back(d);
        }
        window.show();
        QCoreApplication::processEvents();
    }

    // One step's fares: each digit a different value, all changing.
    void step(int n) {
        for (int k = 0; k < 24; ++k)
            digits[std::size_t(k)]->setValue(100 + (n * 10 + k * 37) % 900);
    }
};

// Processor time per step, in microseconds.
double perStep(DigitDisplay::Drawing drawing, int steps, bool repaint) {
    Panel panel(drawing);
    for (int n = 0; n < 50; ++n)
        panel.step(n);
    QCoreApplication::processEvents();
    const double t0 = cpuSeconds();
    for (int n = 0; n < steps; ++n) {
        panel.step(n);
        if (repaint)
            QCoreApplication::processEvents();
    }
    return (cpuSeconds() - t0) * 1e6 / steps;
}

struct Spread {
    double median, min, max;
};

Spread runs(DigitDisplay::Drawing drawing, int steps, bool repaint) {
    std::vector<double> v;
    for (int r = 0; r < 5; ++r)
        v.push_back(perStep(drawing, steps, repaint));
    std::sort(v.begin(), v.end());
    return {v[2], v.front(), v.back()};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    platform::InstallFontSubstitutions();
    const int steps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;

    std::printf("# 24 fare digits per step, %d steps per run, median of 5 runs, platform %s\n",
                steps, qPrintable(QGuiApplication::platformName()));
    for (const bool repaint : {false, true}) {
        const Spread printed = runs(DigitDisplay::Drawing::Printed, steps, repaint);
        const Spread blitted = runs(DigitDisplay::Drawing::Blitted, steps, repaint);
        const char* what = repaint ? "24 digits drawn and repainted" : "24 digits drawn";
        std::printf("%s, printed: %.1f us\n# %s, printed: %.1f-%.1f us\n", what, printed.median,
                    what, printed.min, printed.max);
        std::printf("%s, blitted: %.1f us\n# %s, blitted: %.1f-%.1f us\n", what, blitted.median,
                    what, blitted.min, blitted.max);
    }
    return 0;
}
