#pragma once
// The announcement file of a route ("<route>tp.csv"): one entry a line, the
// text (quoted when it holds commas), the step flag and the sound flag, in
// code page 932.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace Tape {

struct BroadcastEntry {
    QString AnnounceText;
    // 1: the tape button that reaches the entry also steps the fare display.
    int16_t StepFlag = 0;
    // 1 to 3: which pre-broadcast sound precedes it when chosen by flag.
    int16_t SoundFlag = 0;

    bool operator==(const BroadcastEntry&) const = default;
};

// A route's announcements are a few dozen lines; bigger files are refused.
inline constexpr qint64 MaxBroadcastFileBytes = qint64(1) << 20;

// Reads every line into entries. False, with entries cleared, for an empty
// input or any line without exactly three fields or with a flag outside the
// 16-bit range; a flag that is not a number reads as 0.
bool ParseBroadcastFile(const QByteArray& bytes, std::vector<BroadcastEntry>& entries);

// The file's bytes for entries: every text quoted (a quote inside becomes a
// full-width one, which the reader cannot tell from a closing quote
// otherwise), CR LF after every line. Empty for no entries.
QByteArray FormatBroadcastFile(const std::vector<BroadcastEntry>& entries);

// folder (with its separator) + route + "tp.csv"; where that name is missing,
// a file in the folder whose name differs only in letter case.
QString BroadcastFilePath(const QString& folder, const QString& route);

} // namespace Tape
