#pragma once
// Settings whose every field differs from its default and from its
// neighbours, so that a field lost or swapped on the way shows. The files
// it names lie under `folder` as the samples folder lays out its own
// (panels/, sound/, plugins/), so that given the samples folder most of them
// are real files.

#include "records/SettingsFile.h"

#include <QDir>
#include <QString>

namespace testing_support {

// The file's records, as the file spells them.
using namespace settings_file;

inline settings_file::SettingsData DistinctSettings(const QString& folder = QStringLiteral("/データ")) {
    const QDir at(folder);
    const auto file = [&](const char* name) {
        return QDir::toNativeSeparators(at.filePath(QString::fromUtf8(name)));
    };

    settings_file::SettingsData d;
    Options& o = d.options;
    o.FareDataFolder = file("運賃");
    o.BroadcastDataFolder = file("放送");
    o.AutoTicketNumbers = 0;
    o.TicketNumberColor = {0xE0E0E0, 0xA0FFA0, 0x80FF80};
    o.TicketNumberStyle = 3;
    o.PadTicketNumbers = 1;
    // Pictures chosen per state, the built-in one with the backlight off.
    o.PanelAssignAuto = NotChosen;
    o.PanelAssignIndividual = Chosen;
    o.PanelImage[BacklightOff] = {Chosen, NotChosen, file("panels/off.png")};
    o.PanelImage[BacklightOn1] = {NotChosen, Chosen, file("panels/on1.png")};
    o.PanelImage[BacklightOn2] = {NotChosen, Chosen, file("panels/on2.png")};
    o.DigitBackColor = 0x101010;
    o.DigitBaseForeColor = 0x202838;
    o.DigitForeColor = 0x30A8FF;
    o.InfoDigits = {1, 20, 1, 1, 21, 1, 22, 1, 149, 23};
    o.StopNameStyle = {0x181818, 0x00B4FF, 4, 1, 2, 0x40E040, 3, 1};
    o.RouteSetSound = file("sound/route_set.wav");
    o.ResetSound = file("sound/reset.wav");
    o.StepSound = {NotChosen,
                   Chosen,
                   Chosen,
                   NotChosen,
                   file("sound/step.wav"),
                   42,
                   file("sound/step1.wav"),
                   file("sound/step2.wav"),
                   file("sound/tune.mid")};
    o.PreBroadcastSound = {NotChosen,
                           Chosen,
                           NotChosen,
                           Chosen,
                           file("sound/pre_broadcast.wav"),
                           file("sound/step3.wav"),
                           file("sound/放送前2.wav"),
                           file("sound/放送前3.wav")};
    o.UseTicketPreview = 1;
    o.TicketPluginPath = file("plugins/barcode.4SP");
    o.TicketDateModeFlags = {NotChosen, NotChosen, Chosen};
    o.TicketFixedDate = QStringLiteral("2031/12/24");
    d.console = {1, 250, 1200, 1, 1, -4500, 12345};
    d.panel = {-150, 70000};
    for (int i = 0; i < 17; ++i) {
        d.customColors[size_t(i)] = 0x00100000u * uint32_t(i + 1) + uint32_t(i);
    }
    for (int k = 0; k < 24; ++k) {
        d.digitFormats[size_t(k)] = {int16_t(k % 3), int16_t(k % 4), int16_t(1 + k % 3)};
    }
    return d;
}

} // namespace testing_support
