#pragma once
// Settings whose every field differs from its default and from the others,
// so that a field lost or swapped on the way shows.

#include "records/SettingsFile.h"

namespace testing_support {

inline settings_file::SettingsData DistinctSettings() {
    settings_file::SettingsData d;
    Options& o = d.options;
    o.FareDataFolder = QStringLiteral("C:\\バス\\運賃");
    o.BroadcastDataFolder = QStringLiteral("D:/放送");
    o.AutoTicketNumbers = 0;
    o.TicketNumberColor = {0x010203, 0x040506, 0x070809};
    o.TicketNumberStyle = 7;
    o.PadTicketNumbers = 1;
    o.PanelAssignAuto = NotChosen;
    o.PanelAssignIndividual = Chosen;
    for (int s = 0; s < 3; ++s) {
        PanelImageSetting& image = o.PanelImage[size_t(s)];
        image.BuiltIn = s == 1 ? Chosen : NotChosen;
        image.User = s == 1 ? NotChosen : Chosen;
        image.Path = QStringLiteral("パネル%1.bmp").arg(s);
    }
    o.DigitBackColor = 0x112233;
    o.DigitBaseForeColor = 0x445566;
    o.DigitForeColor = 0x778899;
    o.InfoDigits = {1, 5, 1, 1, 6, 1, 7, 1, 149, 23};
    o.StopNameStyle = {0xAABBCC, 0xDDEEFF, 4, 1, 2, 0x123456, 3, 1};
    o.RouteSetSound = QStringLiteral("route.wav");
    o.ResetSound = QStringLiteral("リセット.wav");
    o.StepSound = {NotChosen,
                   Chosen,
                   Chosen,
                   NotChosen,
                   QStringLiteral("step.wav"),
                   42,
                   QStringLiteral("s1.wav"),
                   QStringLiteral("s2.wav"),
                   QStringLiteral("s3.mid")};
    o.PreBroadcastSound = {NotChosen,
                           Chosen,
                           NotChosen,
                           Chosen,
                           QStringLiteral("pre.wav"),
                           QStringLiteral("p1.wav"),
                           QStringLiteral("p2.wav"),
                           QStringLiteral("p3.wav")};
    o.UseTicketPreview = 1;
    o.TicketPluginPath = QStringLiteral("/opt/整理券.4SP");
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
