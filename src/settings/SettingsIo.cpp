#include "settings/SettingsIo.h"

#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "records/RefusedValue.h"
#include "records/SampleSettings.h"
#include "records/SettingsFile.h"

#include <QFile>

namespace SettingsIo {
namespace {

CustomColors g_customColors{};

struct Failure {
    int number;
    QString description;
};

void ShowError(int number, const QString& description) {
    platform::MsgBox(QStringLiteral("エラー Code:") + QString::number(number) +
                         QStringLiteral("\r\n内容:") + description,
                     platform::MsgButtons::Ok, platform::MsgIcon::None, platform::AppTitle());
}

// The numbers of the platform's file errors, with a description naming the file.
Failure FileError(QFileDevice::FileError error, const QString& description,
                  const QString& name) {
    const QString detail =
        QStringLiteral("（") + name + QStringLiteral(": ") + description + QStringLiteral("）");
    switch (error) {
    case QFileDevice::ResourceError:
        return {61, QStringLiteral("ディスクの空き容量が不足しています。") + detail};
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
        return {57, QStringLiteral("デバイス I/O エラーです。") + detail};
    default:
        return {75, QStringLiteral("パス名が無効です。") + detail};
    }
}

// Pushes the settings into the windows, in the order the file's blocks are applied.
void Apply(SettingsWindows& windows, const settings_file::SettingsData& d) {
    g_customColors = d.customColors;
    const Options& o = d.options;
    try {
        windows.SetDigits(d.digitFormats, o.DigitBackColor, o.DigitBaseForeColor, o.DigitForeColor);
        windows.SetClockColors(o.DigitBackColor, o.DigitBaseForeColor, o.DigitForeColor);
        windows.SetStripStyle(o.StopNameStyle);
        windows.SetOptionInfo(o);
        windows.ApplyConsoleState(d.console);
        windows.ApplyPanelState(d.panel);
        windows.ApplyToPanel();
    } catch (const RefusedValue& e) {
        // What was applied before the refusal stays.
        ShowError(e.Number, e.Description);
    }
}

} // namespace

QString SettingsFileName() {
    return platform::SettingsFile(QStringLiteral(".in4"));
}

CustomColors& CustomColorTable() {
    return g_customColors;
}

void LoadSettings(SettingsWindows& windows) {
    const QString name = SettingsFileName();
    // No file of this layout is longer, so nothing past it is read; only an
    // ordinary file is opened, so that a pipe in its place cannot hold the
    // start.
    QByteArray bytes;
    switch (platform::ReadOrdinaryFile(name, settings_file::MaxFileBytes, bytes,
                                       platform::LongerFile::Cut)) {
    case platform::ReadFailure::None:
        break;
    case platform::ReadFailure::ReadError:
        ShowError(57, QStringLiteral("デバイス I/O エラーです。（") + name + QStringLiteral("）"));
        return;
    case platform::ReadFailure::NotFound:
    case platform::ReadFailure::PathNotFound:
        // The first run of an installed program starts with its samples, as
        // ./run starts the build tree's; the windows stay where start-up put them.
        if (const QString samples = platform::InstalledSamplesFolder(); !samples.isEmpty()) {
            settings_file::SettingsData d =
                settings_file::SampleSettings(samples, platform::Now().date());
            windows.GetConsoleState(d.console);
            windows.GetPanelState(d.panel);
            Apply(windows, d);
        }
        return;
    default:
        // A file that cannot be opened leaves the built-in defaults.
        return;
    }

    Apply(windows, settings_file::Read(bytes));
}

void SaveSettings(SettingsWindows& windows) {
    settings_file::SettingsData d;
    for (int k = 1; k <= 24; ++k) {
        d.digitFormats[size_t(k - 1)] = windows.FareDigitFormat(k);
    }
    windows.GetOptionInfo(d.options);
    windows.GetConsoleState(d.console);
    windows.GetPanelState(d.panel);
    d.customColors = g_customColors;

    QString tooLong;
    const auto bytes = settings_file::Write(d, &tooLong);
    if (!bytes) {
        ShowError(6, QStringLiteral("オーバーフローしました。（") + tooLong + QStringLiteral("）"));
        return;
    }

    // Written beside the old file and renamed over it only once whole, so a
    // failed save keeps the previous settings.
    platform::MakeSettingsFolder();
    const QString name = SettingsFileName();
    QFileDevice::FileError error = QFileDevice::NoError;
    QString description;
    if (!platform::WriteWholeFile(name, *bytes, &error, &description)) {
        const Failure e = FileError(error, description, name);
        ShowError(e.number, e.description);
    }
}

} // namespace SettingsIo
