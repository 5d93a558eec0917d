#pragma once
// The program's own settings that the .in4 layout has no room for (scale,
// fare digits, ticket pages, ...): "key=value" lines in "<base name>.conf"
// in the settings folder. Each part reads and writes its own keys; keys it
// does not know are kept as they were. Values given on the command line
// stand over the stored ones for one run and are never saved. The voice's
// own file is read and written in the same form.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace platform {

// "<settings folder>/<executable base name>.conf".
QString SideSettingsPath();

class SideSettings {
public:
    // Reads what it can: a missing, unreadable or oversized file, broken
    // lines and comments leave the keys they hold unset.
    static SideSettings Parse(const QByteArray& text);
    // The stored values a line each, in the order they were first set, under
    // a comment line; a value that could not be read back is left out.
    QByteArray Format() const;
    QByteArray Format(const QString& comment) const;

    // This run's value: a command-line value, else the stored one, else `fallback`.
    QString Text(const QString& key, const QString& fallback = {}) const;
    // As Text, read as a number and clamped to [min, max]; `fallback` where
    // the text is not a number.
    double Number(const QString& key, double fallback, double min, double max) const;
    // The stored value only (what an options dialog shows).
    QString Stored(const QString& key, const QString& fallback = {}) const;
    double StoredNumber(const QString& key, double fallback, double min, double max) const;

    // Changes the stored value; an empty value removes the key.
    void SetStored(const QString& key, const QString& value);
    // Sets a value for this run only.
    void SetRunValue(const QString& key, const QString& value);

private:
    QList<QPair<QString, QString>> stored_;
    QList<QPair<QString, QString>> run_;
};

// The settings of this run, read from SideSettingsPath() on first use.
SideSettings& RunSideSettings();
// Reads the file again, dropping run values (for tests and a new executable path).
void ReloadSideSettings();
// Writes the stored values through WriteWholeFile.
bool SaveSideSettings(QString* problem = nullptr);

} // namespace platform
