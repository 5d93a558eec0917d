/*
 * Checks a MIDI file and works out how long it plays, without making a sound. InspectMidi unwraps
 * a RIFF container, checks the header and hands each track chunk to WalkTrack, which reads the
 * events through SmfReader. The tracks share one map of tempo changes, and Seconds turns the
 * latest end tick among them into a duration. A failed check returns early with the problem; the
 * file is marked playable and its bytes handed over only at the very end.
 */
#include "audio/MidiFile.h"

#include "audio/Bytes.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace audio {
namespace {

using bytes::U16be;
using bytes::U32be;
using bytes::U32le;

// A cursor over borrowed bytes, which must outlive it; it refuses to move past their end.
class SmfReader {
public:
    SmfReader(const char* d, qint64 end) : m_d(d), m_end(end) {}
    bool atEnd() const { return m_pos >= m_end; }
    bool byte(uint8_t& v) {
        if (m_pos >= m_end) {
            return false;
        }
        v = uint8_t(m_d[m_pos++]);
        return true;
    }
    // Seven bits a byte, highest first, with the top bit set on all but the last: 0x81 0x48 gives
    // 1 * 128 + 72 = 200. A fourth byte that still has the top bit set fails.
    bool varLen(uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!byte(b)) {
                return false;
            }
            v = v << 7 | (b & 0x7Fu);
            if (!(b & 0x80)) {
                return true;
            }
        }
        return false;
    }
    bool skip(qint64 n) {
        // Compared with what is left, so a huge length from the file cannot carry the position
        // past the end.
        if (n > m_end - m_pos) {
            return false;
        }
        m_pos += n;
        return true;
    }
    const char* here() const { return m_d + m_pos; }

private:
    const char* m_d;
    qint64 m_end;
    qint64 m_pos = 0;
};

// Walks one track's events; returns false on anything malformed. Tempo
// changes are collected by their tick.
bool WalkTrack(const char* d, qint64 length, uint64_t& endTick,
               std::multimap<uint64_t, uint32_t>& tempos) {
    SmfReader r(d, length);
    uint64_t tick = 0;
    uint8_t running = 0;
    while (!r.atEnd()) {
        uint32_t delta;
        if (!r.varLen(delta)) {
            return false;
        }
        tick += delta;
        uint8_t status;
        if (!r.byte(status)) {
            return false;
        }
        if (status < 0x80) {
            if (!running) {
                return false;
            }
            // The byte read is the first data byte of a running-status event.
            const int more = (running & 0xE0) == 0xC0 ? 0 : 1;
            // Statuses 0xC0 to 0xDF have a single data byte, already read above; the other channel
            // events have one more.
            if (!r.skip(more)) {
                return false;
            }
            continue;
        }
        if (status < 0xF0) {
            running = status;
            if (!r.skip((status & 0xE0) == 0xC0 ? 1 : 2)) {
                return false;
            }
        } else if (status == 0xF0 || status == 0xF7) {
            // A system exclusive event ends running status, so a data byte straight after it is
            // malformed.
            running = 0;
            uint32_t n;
            if (!r.varLen(n) || !r.skip(n)) {
                return false;
            }
        } else if (status == 0xFF) {
            uint8_t type;
            uint32_t n;
            if (!r.byte(type) || !r.varLen(n)) {
                return false;
            }
            const char* data = r.here();
            if (!r.skip(n)) {
                return false;
            }
            // Microseconds per quarter note in three bytes, high first: 07 A1 20 is 500000, or 120
            // beats a minute.
            if (type == 0x51 && n == 3) {
                const uint32_t us = uint32_t(uint8_t(data[0])) << 16 |
                                    uint32_t(uint8_t(data[1])) << 8 | uint8_t(data[2]);
                tempos.emplace(tick, us);
            } else if (type == 0x2F) {
                break;
            }
        } else {
            return false;
        }
    }
    endTick = tick;
    return true;
}

// Sums the stretches between tempo changes, starting at 500000 microseconds a quarter. With
// division 480, a change to 250000 at tick 960 and the end at 1920, that is 1 + 0.5 = 1.5 seconds.
// Of several changes at one tick the last added holds, as the earlier ones span no ticks.
double Seconds(uint64_t endTick, int division, const std::multimap<uint64_t, uint32_t>& tempos) {
    if (division & 0x8000) {
        // Time code: frames per second and ticks per frame; tempo does not apply.
        const int fps = -int(int8_t(division >> 8));
        const int perFrame = division & 0xFF;
        // Division 0xE728 holds -25 and 40, so 1000 ticks make a second.
        return fps > 0 && perFrame > 0 ? double(endTick) / (fps * perFrame) : 0.0;
    }
    double seconds = 0;
    uint64_t at = 0;
    double usPerQuarter = 500000;
    for (const auto& [tick, us] : tempos) {
        if (tick >= endTick) {
            break;
        }
        seconds += double(tick - at) * usPerQuarter / 1e6 / division;
        at = tick;
        usPerQuarter = us;
    }
    seconds += double(endTick - at) * usPerQuarter / 1e6 / division;
    return seconds;
}

} // namespace

MidiFile InspectMidi(const QByteArray& bytes) {
    MidiFile out;
    SoundInfo& info = out.info;
    info.kind = SoundKind::Midi;
    const char* d = bytes.constData();
    qint64 size = bytes.size();

    // A RIFF "RMID" file carries a standard MIDI file in its "data" chunk.
    qint64 start = 0;
    if (size >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "RMID", 4) == 0) {
        qint64 pos = 12;
        qint64 found = -1;
        while (pos + 8 <= size) {
            const qint64 length = U32le(d + pos + 4);
            if (std::memcmp(d + pos, "data", 4) == 0 && pos + 8 + length <= size) {
                found = pos + 8;
                // The end moves in to the chunk's end, so that n leaves out whatever follows the
                // MIDI data.
                size = found + length;
                break;
            }
            // RIFF chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
            pos += 8 + length + (length & 1);
        }
        if (found < 0) {
            info.problem = QStringLiteral("no MIDI data in the RIFF file");
            return out;
        }
        start = found;
    }
    const char* s = d + start;
    const qint64 n = size - start;
    if (n < 14 || std::memcmp(s, "MThd", 4) != 0 || U32be(s + 4) < 6) {
        info.problem = QStringLiteral("not a MIDI file");
        return out;
    }
    const qint64 headerLength = U32be(s + 4);
    const int format = U16be(s + 8);
    const int tracks = U16be(s + 10);
    const int division = U16be(s + 12);
    if (format > 2 || tracks < 1 || division == 0 || 8 + headerLength > n) {
        info.problem = QStringLiteral("broken MIDI header");
        return out;
    }
    info.format = QStringLiteral("MIDI type %1, %2 track(s)").arg(format).arg(tracks);

    std::multimap<uint64_t, uint32_t> tempos;
    uint64_t endTick = 0;
    int seen = 0;
    qint64 pos = 8 + headerLength;
    while (seen < tracks && pos + 8 <= n) {
        const qint64 length = U32be(s + pos + 4);
        if (pos + 8 + length > n) {
            info.problem = QStringLiteral("truncated MIDI track");
            return out;
        }
        // Chunks of other kinds are stepped over and do not count as tracks.
        if (std::memcmp(s + pos, "MTrk", 4) == 0) {
            uint64_t trackEnd = 0;
            if (!WalkTrack(s + pos + 8, length, trackEnd, tempos)) {
                info.problem = QStringLiteral("broken MIDI track %1").arg(seen + 1);
                return out;
            }
            endTick = std::max(endTick, trackEnd);
            ++seen;
        }
        pos += 8 + length;
    }
    if (seen < tracks) {
        info.problem = QStringLiteral("truncated MIDI file");
        return out;
    }
    info.seconds = Seconds(endTick, division, tempos);
    if (info.seconds > MaxSoundSeconds) {
        info.problem = QStringLiteral("longer than %1 seconds").arg(MaxSoundSeconds);
        info.seconds = 0;
        return out;
    }
    info.playable = true;
    // A deep copy, so the result does not depend on how long the input lives.
    out.smf = QByteArray(s, n);
    return out;
}

} // namespace audio
