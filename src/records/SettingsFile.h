#pragma once
// The settings file's layout: eleven blocks written one after the other with
// no header, no gaps and no checks. Pure bytes in and out, so that the file's
// shape can be tested and fuzzed without any window.

#include "records/Records.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace settings_file {

struct SettingsData {
    Options options;
    ConsoleState console;
    PanelState panel;
    CustomColors customColors{};
    DigitFormats digitFormats{};
};

// Seventeen texts with a 16-bit byte count each and 392 fixed bytes: no file
// this program writes or needs to read is longer.
inline constexpr qsizetype TextCount = 17;
inline constexpr qsizetype FixedBytes = 392;
inline constexpr qsizetype MaxFileBytes = FixedBytes + TextCount * 0xFFFF;

// The file's bytes; nothing when a text needs more than 65535 bytes, which
// the 16-bit count cannot say (the text is named in *tooLong).
std::optional<QByteArray> Write(const SettingsData& data, QString* tooLong = nullptr);

// Reads the blocks field by field. Values past the end of the bytes read as
// 0 and texts as empty; the count of block 10 is skipped and block 11 is
// always 24 records.
SettingsData Read(const QByteArray& bytes);

} // namespace settings_file
