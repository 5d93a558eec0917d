#include "settings/SettingsIo.h"

#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "records/RefusedValue.h"
#include "records/SampleSettings.h"
#include "records/SettingsFile.h"
#include "records/SettingsValue.h"

#include <QFile>

namespace SettingsIo {
namespace {

settings::CustomColors g_customColors{};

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

// Applies what the file's records make of the settings in force, in the
// order of the file's blocks.
void Apply(SettingsWindows& windows, const settings_file::Loaded& l) {
    g_customColors = l.file.customColors;
    const settings::Options& o = l.file.options;
    const auto refused = [](const std::optional<RefusedValue>& e) {
        // What was applied before the refusal stays.
        ShowError(e->Number, e->Description);
    };
    try {
        windows.SetDigits(l.file.digitFormats, o.DigitBackColor, o.DigitBaseForeColor,
                          o.DigitForeColor);
        windows.SetClockColors(o.DigitBackColor, o.DigitBaseForeColor, o.DigitForeColor);
        windows.SetStripStyle(o.StopName);
        windows.SetOptions(l.options, l.picturesReached, !l.optionsRefused);
        if (l.optionsRefused) {
            refused(l.optionsRefused);
            return;
        }
        windows.ApplyConsoleState(l.console, !l.consoleRefused);
        if (l.consoleRefused) {
            refused(l.consoleRefused);
            return;
        }
        windows.ApplyPanelState(l.file.panel);
        windows.ApplyOptions();
    } catch (const RefusedValue& e) {
        ShowError(e.Number, e.Description);
    }
}

} // namespace

QString SettingsFileName() {
    return platform::SettingsFile(QStringLiteral(".in4"));
}

settings::CustomColors& CustomColorTable() {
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
            const settings::Value inForce = windows.InForce();
            settings_file::Loaded l = settings_file::FromRecords(
                settings_file::SampleSettings(samples, platform::Now().date()), inForce);
            l.console = inForce.console;
            l.file.panel = inForce.panel;
            Apply(windows, l);
        }
        return;
    default:
        // A file that cannot be opened leaves the built-in defaults.
        return;
    }

    Apply(windows, settings_file::FromRecords(settings_file::Read(bytes), windows.InForce()));
}

void SaveSettings(SettingsWindows& windows) {
    settings::Value v = windows.InForce();
    v.customColors = g_customColors;
    const settings_file::SettingsData d = settings_file::ToRecords(v);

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
