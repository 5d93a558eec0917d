#include "audio/SoundFile.h"

#include <QFile>

namespace audio {

std::optional<SoundKind> SoundKindOfName(const QString& path) {
    const QString ending = path.right(3).toUpper().trimmed();
    if (ending == QLatin1String("WAV")) {
        return SoundKind::Wave;
    }
    if (ending == QLatin1String("MID")) {
        return SoundKind::Midi;
    }
    return std::nullopt;
}

bool ReadSoundFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& problem) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("cannot open the file");
        return false;
    }
    if (f.size() > maxBytes) {
        problem = QStringLiteral("file too large");
        return false;
    }
    bytes = f.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        problem = QStringLiteral("file too large");
        return false;
    }
    return true;
}

} // namespace audio
