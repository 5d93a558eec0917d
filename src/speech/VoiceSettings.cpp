/*
 * Converts the voice settings to and from key=value text and keeps that text in a file. Loading
 * reads a bounded file and parses it over the defaults, so a value that cannot be used leaves its
 * default standing. Saving formats the settings and writes them to this executable's own file.
 * Numbers are limited to their ranges on reading only; formatting writes them as they are.
 */
#include "speech/VoiceSettings.h"

#include "platform/AppInfo.h"
#include "platform/Files.h"
#include "platform/SideSettings.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace speech {
namespace {

// The file holds a handful of short lines.
constexpr qint64 MaxFileBytes = 64 * 1024;
constexpr qsizetype MaxPathChars = 4096;

// Leaves the target alone when the value is no number. Infinity and NaN parse as numbers, and NaN
// would pass through the clamp unchanged, hence the test for finite values. A speed of 3 becomes
// 2.0, but values are not rounded to the range's step.
void ReadNumber(const QString& value, const Range& range, double& into) {
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (ok && std::isfinite(v)) {
        into = std::clamp(v, range.min, range.max);
    }
}

// An overlong path is ignored whole, since a cut one would name another place.
void ReadPath(const QString& value, QString& into) {
    if (value.size() <= MaxPathChars) {
        into = value;
    }
}

} // namespace

VoiceSettings ParseVoiceSettings(const QByteArray& text) {
    VoiceSettings s;
    // The cut limits the work for callers that pass bytes directly, without LoadVoiceSettings and
    // its own limit.
    const platform::SideSettings lines = platform::SideSettings::Parse(text.left(MaxFileBytes));
    const auto number = [&](const char* key, const Range& range, double& into) {
        ReadNumber(lines.Stored(QLatin1String(key)), range, into);
    };
    number("speed", SpeedRange, s.speed);
    number("pitch", PitchRange, s.pitch);
    number("volume", VolumeRange, s.volume);
    ReadPath(lines.Stored(QStringLiteral("voice"), s.voice), s.voice);
    ReadPath(lines.Stored(QStringLiteral("dictionary"), s.dictionary), s.dictionary);
    const QString english = lines.Stored(QStringLiteral("english")).trimmed();
    // Anything but 0 or 1, such as "true", leaves the default.
    if (english == u"0" || english == u"1") {
        s.english = english == u"1";
    }
    return s;
}

QByteArray FormatVoiceSettings(const VoiceSettings& s) {
    platform::SideSettings lines;
    const auto number = [&](const char* key, double value) {
        // The shortest digits that read back as the same double, so 0.05 is written as 0.05 and a
        // saved value compares equal when loaded again.
        lines.SetStored(QLatin1String(key),
                        QString::number(value, 'g', QLocale::FloatingPointShortest));
    };
    number("speed", s.speed);
    number("pitch", s.pitch);
    number("volume", s.volume);
    lines.SetStored(QStringLiteral("voice"), s.voice);
    lines.SetStored(QStringLiteral("dictionary"), s.dictionary);
    lines.SetStored(QStringLiteral("english"), s.english ? QStringLiteral("1") : QStringLiteral("0"));
    return lines.Format(QStringLiteral("Announcer voice: speed (rate), pitch (half-tones), volume (dB)"));
}

QString VoiceSettingsPath(const QString& program) {
    if (program.isEmpty()) {
        return platform::SettingsFile(QStringLiteral(".voice"));
    }
    return platform::SettingsFolder() + QLatin1Char('/') + program + QStringLiteral(".voice");
}

// Each kind of read failure gives the defaults, and the caller is not told which it was.
VoiceSettings LoadVoiceSettings(const QString& path) {
    // Only an ordinary file: a pipe in its place would hold the start.
    QByteArray bytes;
    if (platform::ReadOrdinaryFile(path.isEmpty() ? VoiceSettingsPath() : path, MaxFileBytes,
                                   bytes) !=
        platform::ReadFailure::None) {
        return {};
    }
    return ParseVoiceSettings(bytes);
}

bool SaveVoiceSettings(const VoiceSettings& settings, QString* problem) {
    // The folder has to exist before the file can be written in it.
    platform::MakeSettingsFolder();
    return platform::WriteWholeFile(VoiceSettingsPath(), FormatVoiceSettings(settings), nullptr,
                                    problem);
}

} // namespace speech
