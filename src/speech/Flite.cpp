/*
 * Finds flite, tells whether it can be run, and builds the arguments for one English line. The
 * announcer's worker asks CheckFlite again for each announcement with an English line, so if the
 * program has gone by then, the Japanese is said alone.
 */
#include "speech/Flite.h"

#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace speech {

FlitePaths FindFlite() {
    FlitePaths paths;
    paths.program = QStandardPaths::findExecutable(QStringLiteral("flite"));
    return paths;
}

QString CheckFlite(const FlitePaths& paths) {
    if (paths.program.isEmpty() || !QFileInfo(paths.program).isExecutable()) {
        return QStringLiteral("no English voice: install the package flite");
    }
    return {};
}

QStringList FliteArguments(const FlitePaths& paths, const VoiceSettings& voice, const QString& text,
                           const QString& wavPath) {
    // QString::number writes a decimal point in any locale, as in "duration_stretch=0.500".
    const auto number = [](double v) {
        return QString::number(v, 'f', 3);
    };
    // Stretch is the inverse of speed: speed 2 gives 0.5. The lower bound keeps the divisor off
    // zero.
    const double stretch = 1.0 / std::max(voice.speed, SpeedRange.min);
    // Twelve half-tones double the pitch: 12 gives 210 Hz, -12 gives 52.5.
    const double pitch = FliteBasePitchHz * std::pow(2.0, voice.pitch / 12.0);
    // A text that starts like an option is still the text: it follows -t.
    return {QStringLiteral("-voice"),
            paths.voice,
            QStringLiteral("--setf"),
            QStringLiteral("duration_stretch=") + number(stretch),
            QStringLiteral("--setf"),
            QStringLiteral("int_f0_target_mean=") + number(pitch),
            QStringLiteral("-o"),
            wavPath,
            QStringLiteral("-t"),
            text};
}

} // namespace speech
