#include "startup_settings.h"

#include "records/SettingsFile.h"

#include <QDir>
#include <QFile>

bool WriteStoredSettings(const std::string& file, const std::string& samplesFolder) {
    const QDir samples(QString::fromStdString(samplesFolder));
    const auto sample = [&](const char* name) {
        return QDir::toNativeSeparators(samples.filePath(QLatin1String(name)));
    };

    settings_file::SettingsData data;
    Options& o = data.options;
    o.FareDataFolder = samples.path();
    o.BroadcastDataFolder = samples.path();
    o.AutoTicketNumbers = 1;
    o.TicketNumberColor = {0xE0E0E0, 0xA0FFA0, 0x80FF80};
    o.TicketNumberStyle = 3;
    o.PadTicketNumbers = 1;
    // Pictures chosen per state; the start is in OFF, which keeps the built-in one.
    o.PanelAssignAuto = NotChosen;
    o.PanelAssignIndividual = Chosen;
    o.PanelImage[BacklightOff] = {Chosen, NotChosen, sample("panels/on1.png")};
    o.PanelImage[BacklightOn1] = {NotChosen, Chosen, sample("panels/on1.png")};
    o.PanelImage[BacklightOn2] = {NotChosen, Chosen, sample("panels/on2.png")};
    o.DigitBackColor = 0x101010;
    o.DigitBaseForeColor = 0x202838;
    o.DigitForeColor = 0x30A8FF;
    o.InfoDigits = {1, 20, 1, 1, 21, 1, 22, 1, 4, 23};
    o.StopNameStyle = {0x101010, 0x00B4FF, 2, 1, 1, 0x40E040, 1, 1};
    o.RouteSetSound = sample("sound/route_set.wav");
    o.ResetSound = sample("sound/reset.wav");
    o.StepSound = {NotChosen,
                   Chosen,
                   Chosen,
                   NotChosen,
                   sample("sound/step.wav"),
                   2,
                   sample("sound/step1.wav"),
                   sample("sound/step2.wav"),
                   sample("sound/tune.mid")};
    o.PreBroadcastSound = {NotChosen,
                           Chosen,
                           NotChosen,
                           Chosen,
                           sample("sound/pre_broadcast.wav"),
                           sample("sound/pre_broadcast.wav"),
                           sample("sound/step1.wav"),
                           sample("sound/step2.wav")};
    o.UseTicketPreview = 1;
    o.TicketPluginPath = sample("plugins/barcode.4SP");
    o.TicketDateModeFlags = {NotChosen, NotChosen, Chosen};
    o.TicketFixedDate = QStringLiteral("2024/03/05");
    // The preview pane open, the second entry panel in front, the late-night
    // switch on; both windows where an operator would leave them.
    data.console = {1, 120, 800, 1, 1, 600 * 15, 700 * 15};
    data.panel = {15 * 15, 10 * 15};
    for (size_t i = 0; i < data.customColors.size(); ++i) {
        data.customColors[i] = 0x00101010u * uint32_t(i + 1);
    }
    for (size_t k = 0; k < data.digitFormats.size(); ++k) {
        data.digitFormats[k] = {int16_t(k % 2), int16_t(k % 3), int16_t(k % 4 == 0 ? 1 : 0)};
    }

    const std::optional<QByteArray> bytes = settings_file::Write(data);
    QFile out(QString::fromStdString(file));
    return bytes && out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(*bytes) == bytes->size();
}
