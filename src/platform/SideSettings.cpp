/*
 * Keeps key=value settings in two ordered lists, one loaded from and saved to a file and one
 * holding values for this run. Text() and Number() look in the run list first, while Stored(),
 * StoredNumber() and Format() see only the stored list, so a run value cannot reach the file.
 * RunSideSettings() loads the shared copy on first use, and SaveSideSettings() writes it back
 * unless that load found a file it could not read.
 */
#include "platform/SideSettings.h"

#include "platform/AppInfo.h"
#include "platform/Files.h"

#include <QString>
#include <algorithm>
#include <optional>

namespace platform {
namespace {

constexpr qint64 MaxFileBytes = 64 * 1024;

std::optional<QString> Find(const QList<QPair<QString, QString>>& list, const QString& key) {
    for (const auto& [k, v] : list) {
        if (k == key) {
            return v;
        }
    }
    return std::nullopt;
}

// Replaces in place, so a key occurs once in a list and keeps the position it first had.
void Put(QList<QPair<QString, QString>>& list, const QString& key, const QString& value) {
    for (auto& entry : list) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    list.append({key, value});
}

// A key or value with a line break or an "=" in the key could not be read back.
bool Writable(const QString& key, const QString& value) {
    const auto breaks = [](const QString& s) {
        return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
    };
    return !key.isEmpty() && !key.contains(QLatin1Char('=')) && !breaks(key) && !breaks(value);
}

std::optional<SideSettings> g_settings;
// A file that is there but could not be read is never written over: it may
// hold what the user wants kept.
bool g_unread = false;

} // namespace

QString SideSettingsPath() {
    return SettingsFile(QStringLiteral(".conf"));
}

SideSettings SideSettings::Parse(const QByteArray& text) {
    SideSettings s;
    for (const QString& raw : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        // Trimming also takes off the '\r' left by a CRLF line end.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // `eq` is -1 without an "=" and 0 with an empty key; neither line can be stored.
        if (eq <= 0) {
            continue;
        }
        // Only the first "=" splits: "a = b=c" gives key "a" and value "b=c". Where a key is
        // repeated, the last value wins.
        Put(s.stored_, line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return s;
}

QByteArray SideSettings::Format() const {
    return Format(QStringLiteral("The program's own settings, key=value a line"));
}

QByteArray SideSettings::Format(const QString& comment) const {
    QString out = QStringLiteral("# ") + comment + QLatin1Char('\n');
    for (const auto& [k, v] : stored_) {
        if (Writable(k, v)) {
            out += k + QLatin1Char('=') + v + QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

QString SideSettings::Text(const QString& key, const QString& fallback) const {
    if (const auto run = Find(run_, key)) {
        return *run;
    }
    return Stored(key, fallback);
}

namespace {
double NumberOf(const QString& text, double fallback, double min, double max) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    // NaN is the one value unequal to itself; clamp would let it through. `fallback` is returned
    // as given, not clamped.
    if (!ok || value != value) {
        return fallback;
    }
    // The caller must pass `min` no greater than `max`. With 0 and 10, a text of "12" gives 10.
    return std::clamp(value, min, max);
}
} // namespace

double SideSettings::Number(const QString& key, double fallback, double min, double max) const {
    return NumberOf(Text(key), fallback, min, max);
}

double SideSettings::StoredNumber(const QString& key, double fallback, double min,
                                  double max) const {
    return NumberOf(Stored(key), fallback, min, max);
}

QString SideSettings::Stored(const QString& key, const QString& fallback) const {
    // A line "a=" is stored with an empty value, so it yields empty text here, not `fallback`.
    return Find(stored_, key).value_or(fallback);
}

void SideSettings::SetStored(const QString& key, const QString& value) {
    if (value.isEmpty()) {
        stored_.removeIf([&](const auto& e) { return e.first == key; });
        return;
    }
    Put(stored_, key, value);
}

void SideSettings::SetRunValue(const QString& key, const QString& value) {
    Put(run_, key, value);
}

SideSettings& RunSideSettings() {
    if (!g_settings) {
        QByteArray bytes;
        const ReadFailure failure = ReadOrdinaryFile(SideSettingsPath(), MaxFileBytes, bytes);
        // A missing file or folder is no obstacle to saving; any other failure blocks it until
        // ReloadSideSettings().
        g_unread = failure != ReadFailure::None && failure != ReadFailure::NotFound &&
                   failure != ReadFailure::PathNotFound;
        g_settings = SideSettings::Parse(bytes);
    }
    return *g_settings;
}

void ReloadSideSettings() {
    g_settings.reset();
    g_unread = false;
}

bool SaveSideSettings(QString* problem) {
    // Loads the file if nothing has yet, because g_unread means nothing before that.
    RunSideSettings();
    if (g_unread) {
        if (problem) {
            *problem = SideSettingsPath() + QStringLiteral(": could not be read, so it is not written over");
        }
        return false;
    }
    MakeSettingsFolder();
    return WriteWholeFile(SideSettingsPath(), RunSideSettings().Format(), nullptr, problem);
}

} // namespace platform
