#include "sound/BroadcastFile.h"

#include "platform/AppInfo.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <limits>

namespace Tape {
namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// The text field: quoted, it runs to the closing quote and the quotes are
// not part of it; unquoted, to the first comma with leading blanks dropped.
// Returns the position after the field's comma, or -1 at the line's end, or
// -2 when something other than a comma follows a closing quote.
qsizetype ReadText(const QString& line, QString& text) {
    qsizetype i = 0;
    while (i < line.size() && IsBlank(line[i])) {
        ++i;
    }
    if (i < line.size() && line[i] == u'"') {
        const qsizetype close = line.indexOf(u'"', i + 1);
        if (close < 0) {
            text = line.mid(i + 1);
            return -1;
        }
        text = line.mid(i + 1, close - i - 1);
        i = close + 1;
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        if (i == line.size()) {
            return -1;
        }
        return line[i] == u',' ? i + 1 : -2;
    }
    const qsizetype comma = line.indexOf(u',', i);
    text = line.mid(i, comma < 0 ? -1 : comma - i);
    return comma < 0 ? -1 : comma + 1;
}

// A whole number in the 16-bit range, 0 for anything that is not a number;
// false for a number outside the range.
bool ReadFlag(QString field, int16_t& flag) {
    field = field.trimmed();
    if (field.size() >= 2 && field.front() == u'"' && field.back() == u'"') {
        field = field.mid(1, field.size() - 2).trimmed();
    }
    qsizetype i = 0;
    if (i < field.size() && (field[i] == u'-' || field[i] == u'+')) {
        ++i;
    }
    if (i == field.size()) {
        flag = 0;
        return true;
    }
    for (qsizetype k = i; k < field.size(); ++k) {
        if (field[k] < u'0' || field[k] > u'9') {
            flag = 0;
            return true;
        }
    }
    bool ok = false;
    const long long v = field.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()) {
        return false;
    }
    flag = int16_t(v);
    return true;
}

bool ParseLine(const QString& line, BroadcastEntry& e) {
    const qsizetype rest = ReadText(line, e.AnnounceText);
    if (rest < 0) {
        return false;
    }
    const QStringList flags = line.mid(rest).split(u',');
    return flags.size() == 2 && ReadFlag(flags[0], e.StepFlag) && ReadFlag(flags[1], e.SoundFlag);
}

} // namespace

bool ParseBroadcastFile(const QByteArray& bytes, std::vector<BroadcastEntry>& entries) {
    entries.clear();
    if (bytes.isEmpty() || bytes.size() > MaxBroadcastFileBytes) {
        return false;
    }
    // CR LF, or a lone CR or LF; the last line needs no line end.
    // Code page 932 never uses these bytes, nor the comma and the quote,
    // inside a character, so the text splits the same before decoding.
    QString text = platform::cp932::decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.endsWith(u'\n')) {
        text.chop(1);
    }
    const QStringList lines = text.split(u'\n');
    entries.reserve(size_t(lines.size()));
    for (const QString& line : lines) {
        BroadcastEntry e;
        if (!ParseLine(line, e)) {
            entries.clear();
            return false;
        }
        entries.push_back(std::move(e));
    }
    return true;
}

QByteArray FormatBroadcastFile(const std::vector<BroadcastEntry>& entries) {
    QByteArray out;
    for (const BroadcastEntry& e : entries) {
        QString text = e.AnnounceText;
        text.replace(u'"', u'＂');
        out += '"' + platform::cp932::encode(text) + "\"," + QByteArray::number(e.StepFlag) + ',' +
               QByteArray::number(e.SoundFlag) + "\r\n";
    }
    return out;
}

QString BroadcastFilePath(const QString& folder, const QString& route) {
    const QString name = route + QStringLiteral("tp.csv");
    const QString exact = platform::WithTrailingSeparator(folder) + name;
    if (QFileInfo::exists(exact)) {
        return exact;
    }
    QDirIterator it(folder.isEmpty() ? QStringLiteral(".") : folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString candidate = it.nextFileInfo().fileName();
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) {
            return platform::WithTrailingSeparator(folder) + candidate;
        }
    }
    return exact;
}

} // namespace Tape
