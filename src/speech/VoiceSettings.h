#pragma once
// The announcer's voice: speed, pitch and volume, and where its voice and
// dictionary are when they are not in the usual places. Kept as key=value
// lines in "<executable>.voice" beside the settings file, whose own layout
// has no room for them.

#include <QByteArray>
#include <QString>

namespace speech {

struct Range {
    double min, max, step;
};

// Speaking rate (Open JTalk -r), 1 is the voice's own.
inline constexpr Range SpeedRange{0.5, 2.0, 0.05};
// Half-tones added to the voice's pitch (-fm).
inline constexpr Range PitchRange{-12.0, 12.0, 0.5};
// Gain in dB over the voice's own level.
inline constexpr Range VolumeRange{-20.0, 10.0, 0.5};

struct VoiceSettings {
    double speed = 1.0;
    double pitch = 0.0;
    // A little below the voice's own level; no clause is raised past the
    // speech ceiling (Clauses.h) whatever the value.
    double volume = -4.0;
    // An .htsvoice file and a dictionary folder chosen by hand; empty means
    // the places the announcer searches.
    QString voice;
    QString dictionary;
    // An English line follows each announcement that names a stop, in the
    // English voice, where one is installed.
    bool english = true;

    bool operator==(const VoiceSettings&) const = default;
};

// Reads what it understands and keeps the defaults for the rest: unknown
// keys, broken lines and numbers out of range (clamped) never fail.
VoiceSettings ParseVoiceSettings(const QByteArray& text);
QByteArray FormatVoiceSettings(const VoiceSettings& settings);

// The simulator's executable, whose voice file the tools beside it read.
inline const QString SimulatorProgram = QStringLiteral("kobrela");

// "<settings folder>/<program>.voice", by default this executable's base name.
QString VoiceSettingsPath(const QString& program = QString());
// The defaults when the file (by default VoiceSettingsPath()) is missing,
// unreadable or too big.
VoiceSettings LoadVoiceSettings(const QString& path = QString());
// Writes beside the old file and renames it over, so a failed save keeps it.
bool SaveVoiceSettings(const VoiceSettings& settings, QString* problem = nullptr);

} // namespace speech
