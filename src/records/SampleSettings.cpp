#include "records/SampleSettings.h"

#include <QDir>
#include <QFileInfo>

namespace settings_file {

SettingsData SampleSettings(const QString& samplesFolder, const QDate& today) {
    const QDir samples(QFileInfo(samplesFolder).absoluteFilePath());
    const auto file = [&](const QString& name) {
        return QDir::toNativeSeparators(samples.filePath(name));
    };
    const auto sound = [&](const char* name) {
        return file(QStringLiteral("sound/") + QLatin1String(name));
    };

    SettingsData data;
    Options& o = data.options;
    o.FareDataFolder = QDir::toNativeSeparators(samples.absolutePath());
    o.BroadcastDataFolder = o.FareDataFolder;
    o.RouteSetSound = sound("route_set.wav");
    o.ResetSound = sound("reset.wav");
    o.StepSound.File = sound("step.wav");
    o.StepSound.File1 = sound("step1.wav");
    o.StepSound.File2 = sound("step2.wav");
    o.StepSound.File3 = sound("step3.wav");
    o.PreBroadcastSound.File = sound("pre_broadcast.wav");
    o.PreBroadcastSound.File1 = sound("pre_broadcast.wav");
    o.PreBroadcastSound.File2 = sound("pre_broadcast.wav");
    o.PreBroadcastSound.File3 = sound("pre_broadcast.wav");
    // An amber strip and digits on black, as a unit's LEDs look.
    o.StopNameStyle.BackColor = 0x101010;
    o.StopNameStyle.ForeColor = 0x00B4FF;
    o.StopNameStyle.PrefixColor = 0x40E040;
    o.DigitBackColor = 0x101010;
    o.DigitBaseForeColor = 0x202838;
    o.DigitForeColor = 0x30A8FF;
    o.StopNameStyle.FontMode = 0;
    // The built-in panel picture prints "次は" beside the strip already.
    o.StopNameStyle.PrefixMode = 0;
    o.StopNameStyle.PrefixFontMode = 0;
    // The two lit states of a unit: ON1 a warm lamp behind the face, ON2 a
    // cool one, with ticket numbers in the lamp's white; OFF shows the
    // unlit face.
    o.PanelAssignAuto = NotChosen;
    o.PanelAssignIndividual = Chosen;
    o.PanelImage[BacklightOn1] = {NotChosen, Chosen, file(QStringLiteral("panels/on1.png"))};
    o.PanelImage[BacklightOn2] = {NotChosen, Chosen, file(QStringLiteral("panels/on2.png"))};
    o.TicketNumberColor = {0xFFFFFF, 0xB8E4FF, 0xFFE4C8};
    o.UseTicketPreview = 1;
    o.TicketPluginPath = file(QStringLiteral("plugins/dated.4SP"));
    o.TicketFixedDate = today.toString(QStringLiteral("yyyy/MM/dd"));
    return data;
}

} // namespace settings_file
