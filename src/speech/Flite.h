#pragma once
// The English voice: Debian's flite with its 16 kHz voice kal16, run as a
// child process for each line as the Japanese synthesiser is. It was chosen
// by measurement (see the README).

#include "speech/VoiceSettings.h"

#include <QString>
#include <QStringList>

namespace speech {

struct FlitePaths {
    QString program; // the flite executable
    QString voice = QStringLiteral("kal16");
};

// flite from the program's search path; program stays empty without one.
FlitePaths FindFlite();
// Why it cannot speak, or empty when it can.
QString CheckFlite(const FlitePaths& paths);
// The English voice's average pitch in Hz at the settings' pitch (its own is
// this at 0 half-tones).
inline constexpr double FliteBasePitchHz = 105.0;
// What one line is made with: the settings' speed and pitch as flite's
// duration stretch and target pitch, the text as an argument.
QStringList FliteArguments(const FlitePaths& paths, const VoiceSettings& voice, const QString& text,
                           const QString& wavPath);

} // namespace speech
