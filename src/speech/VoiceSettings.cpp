#include "speech/VoiceSettings.h"

#include "platform/AppInfo.h"
#include "platform/Files.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace speech {
namespace {

// The file holds a handful of short lines.
constexpr qint64 MaxFileBytes = 64 * 1024;
constexpr qsizetype MaxPathChars = 4096;

void ReadNumber(const QString& value, const Range& range, double& into) {
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (ok && std::isfinite(v)) {
        into = std::clamp(v, range.min, range.max);
    }
}

void ReadPath(const QString& value, QString& into) {
    if (value.size() <= MaxPathChars) {
        into = value;
    }
}

} // namespace

VoiceSettings ParseVoiceSettings(const QByteArray& text) {
    VoiceSettings s;
    const QString all = QString::fromUtf8(text.left(MaxFileBytes));
    for (const QString& raw : all.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char('#')) || eq <= 0) {
            continue;
        }
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("speed")) {
            ReadNumber(value, SpeedRange, s.speed);
        } else if (key == QLatin1String("pitch")) {
            ReadNumber(value, PitchRange, s.pitch);
        } else if (key == QLatin1String("volume")) {
            ReadNumber(value, VolumeRange, s.volume);
        } else if (key == QLatin1String("voice")) {
            ReadPath(value, s.voice);
        } else if (key == QLatin1String("dictionary")) {
            ReadPath(value, s.dictionary);
        }
    }
    return s;
}

QByteArray FormatVoiceSettings(const VoiceSettings& s) {
    QString out =
        QStringLiteral("# Announcer voice: speed (rate), pitch (half-tones), volume (dB)\n");
    const auto number = [&](const char* key, double value) {
        out += QLatin1String(key) + QLatin1Char('=') +
               QString::number(value, 'g', QLocale::FloatingPointShortest) + QLatin1Char('\n');
    };
    number("speed", s.speed);
    number("pitch", s.pitch);
    number("volume", s.volume);
    // A path with a line break could not be read back; leave it out.
    const auto path = [&](const char* key, const QString& value) {
        if (!value.isEmpty() && !value.contains(QLatin1Char('\n')) &&
            !value.contains(QLatin1Char('\r'))) {
            out += QLatin1String(key) + QLatin1Char('=') + value + QLatin1Char('\n');
        }
    };
    path("voice", s.voice);
    path("dictionary", s.dictionary);
    return out.toUtf8();
}

QString VoiceSettingsPath() {
    return platform::SettingsFolder() + QLatin1Char('/') + platform::ExeBaseName() +
           QStringLiteral(".voice");
}

VoiceSettings LoadVoiceSettings() {
    // Only an ordinary file: a pipe in its place would hold the start.
    QByteArray bytes;
    if (platform::ReadOrdinaryFile(VoiceSettingsPath(), MaxFileBytes, bytes) !=
        platform::ReadFailure::None) {
        return {};
    }
    return ParseVoiceSettings(bytes);
}

bool SaveVoiceSettings(const VoiceSettings& settings, QString* problem) {
    platform::MakeSettingsFolder();
    return platform::WriteWholeFile(VoiceSettingsPath(), FormatVoiceSettings(settings), nullptr,
                                    problem);
}

} // namespace speech
