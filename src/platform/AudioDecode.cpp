/*
 * Turns the bytes of a sound file into something that can be played. A WAV file goes from ScanWave
 * through the length and size limits to Float64ToFloat32 or SDL's loader, and both routes end in
 * Convert, which yields interleaved stereo floats at the output rate. A MIDI file is not rendered
 * here: its tracks are walked to check them, and Seconds turns the longest track's ticks and the
 * collected tempo changes into a length. Both decoders report through a SoundInfo, where a problem
 * text explains a refusal and playable is set only after every check has passed.
 */
#include "platform/AudioDecode.h"

#include <QFile>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

namespace platform {

std::optional<SoundKind> SoundKindOfName(const QString& path) {
    // The last three characters decide, in upper or lower case and without looking for a dot;
    // "song.midi" ends in "IDI" and so has no kind.
    const QString ending = path.right(3).toUpper().trimmed();
    if (ending == QLatin1String("WAV")) {
        return SoundKind::Wave;
    }
    if (ending == QLatin1String("MID")) {
        return SoundKind::Midi;
    }
    return std::nullopt;
}

namespace {

constexpr int MinRate = 1000;
constexpr int MaxRate = 384000;
constexpr int MaxChannels = 8;
constexpr int AudioOut = 2; // the mixer's channels
// What a file may decode to before conversion; a three-minute stereo sound
// at 48 kHz in floats is 69 MB.
constexpr qint64 MaxDecodedBytes = qint64(256) << 20;

// Each byte goes through uint8_t first: where char is signed, a byte above 0x7F would otherwise
// extend its sign over the higher bits.
uint16_t U16le(const char* p) {
    return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
}
uint32_t U32le(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}
uint32_t U32be(const char* p) {
    return uint32_t(uint8_t(p[3])) | uint32_t(uint8_t(p[2])) << 8 | uint32_t(uint8_t(p[1])) << 16 |
           uint32_t(uint8_t(p[0])) << 24;
}
uint16_t U16be(const char* p) {
    return uint16_t(uint8_t(p[1]) | uint8_t(p[0]) << 8);
}

// ---- WAV -----------------------------------------------------------------

enum : uint16_t {
    TagPcm = 0x0001,
    TagMsAdpcm = 0x0002,
    TagFloat = 0x0003,
    TagALaw = 0x0006,
    TagMuLaw = 0x0007,
    TagImaAdpcm = 0x0011,
    TagExtensible = 0xFFFE,
};

QString TagName(uint16_t tag) {
    switch (tag) {
    case TagPcm:
        return QStringLiteral("PCM");
    case TagMsAdpcm:
        return QStringLiteral("MS ADPCM");
    case TagFloat:
        return QStringLiteral("float");
    case TagALaw:
        return QStringLiteral("A-law");
    case TagMuLaw:
        return QStringLiteral("mu-law");
    case TagImaAdpcm:
        return QStringLiteral("IMA ADPCM");
    default:
        return QStringLiteral("format 0x%1").arg(tag, 4, 16, QLatin1Char('0'));
    }
}

// What the chunks say, checked before anything is decoded so that a small
// file cannot make the decoder allocate more than the sound limit allows.
struct WaveLayout {
    // Empty when the layout is usable. Otherwise the fields hold only what was read before the
    // scan gave up.
    QString problem;
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    // Stays -1 until a data chunk is seen, which tells a missing chunk from one of length zero.
    qint64 dataOffset = -1;
    qint64 dataSize = 0;
};

WaveLayout ScanWave(const QByteArray& bytes) {
    WaveLayout w;
    const qint64 size = bytes.size();
    const char* d = bytes.constData();
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
        w.problem = QStringLiteral("not a WAV file");
        return w;
    }
    bool haveFormat = false;
    qint64 pos = 12;
    while (pos + 8 <= size) {
        const char* id = d + pos;
        // Held in 64 bits so that adding a length near 4 GB to a position cannot overflow in the
        // bounds checks.
        const qint64 length = U32le(d + pos + 4);
        const qint64 body = pos + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (length < 16 || body + length > size) {
                w.problem = QStringLiteral("broken format chunk");
                return w;
            }
            const char* f = d + body;
            w.tag = U16le(f);
            w.channels = U16le(f + 2);
            w.rate = U32le(f + 4);
            w.blockAlign = U16le(f + 12);
            w.bits = U16le(f + 14);
            if (w.tag == TagExtensible) {
                // The sub-format's first two bytes are the plain format tag.
                if (length < 40) {
                    w.problem = QStringLiteral("broken format chunk");
                    return w;
                }
                w.tag = U16le(f + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (body + length > size) {
                w.problem = QStringLiteral("truncated sound data");
                return w;
            }
            w.dataOffset = body;
            w.dataSize = length;
            // Data found before the format is remembered and the walk goes on, since a format
            // chunk may still follow.
            if (haveFormat) {
                break;
            }
        }
        // RIFF chunks are padded to an even length. A 5-byte chunk whose body starts at 20 puts
        // the next header at 26.
        pos = body + length + (length & 1);
    }
    // These checks also protect later arithmetic: FrameBound divides by the channel count or the
    // block size, and DecodeWave divides by the rate, so none of them may be zero.
    if (!haveFormat) {
        w.problem = QStringLiteral("no format chunk");
    } else if (w.dataOffset < 0) {
        w.problem = QStringLiteral("no sound data");
    } else if (w.channels < 1 || w.channels > MaxChannels) {
        w.problem = QStringLiteral("unsupported channel count %1").arg(w.channels);
    } else if (w.rate < uint32_t(MinRate) || w.rate > uint32_t(MaxRate)) {
        w.problem = QStringLiteral("unsupported sample rate %1").arg(w.rate);
    } else if (w.blockAlign == 0) {
        w.problem = QStringLiteral("broken format chunk");
    }
    return w;
}

// An upper bound on the frames the data chunk can hold.
qint64 FrameBound(const WaveLayout& w) {
    switch (w.tag) {
    case TagMsAdpcm:
    case TagImaAdpcm:
        // ADPCM packs two 4-bit samples into a byte. 1000 bytes of stereo give at most 1000 * 2 /
        // 2 + 2 = 1002 frames; block headers are not subtracted, so the bound errs on the high
        // side.
        return w.dataSize * 2 / w.channels + 2;
    default:
        return w.dataSize / w.blockAlign;
    }
}

void PrepareSdlWaveLoader() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A data chunk shorter than its header says is refused, not half played;
        // the RIFF size, often wrong in the wild, is not checked.
        SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    });
}

// 64-bit float is the one common layout the library's loader does not take.
bool Float64ToFloat32(const QByteArray& bytes, const WaveLayout& w, std::vector<float>& out) {
    // The loop below steps 8 bytes from sample to sample, which holds only when a frame has no
    // padding.
    if (w.blockAlign != 8 * w.channels) {
        return false;
    }
    // The divisions drop an incomplete last frame: 40 bytes of stereo are 5 doubles, of which 4
    // are kept.
    const qint64 count = w.dataSize / 8 / w.channels * w.channels;
    out.resize(size_t(count));
    const char* p = bytes.constData() + w.dataOffset;
    for (qint64 i = 0; i < count; ++i) {
        uint64_t bitsValue = 0;
        // Builds the value from the highest byte down, so the little-endian file data is read
        // correctly whatever the host's byte order.
        for (int b = 7; b >= 0; --b) {
            bitsValue = bitsValue << 8 | uint8_t(p[i * 8 + b]);
        }
        double v;
        std::memcpy(&v, &bitsValue, sizeof v);
        out[size_t(i)] = float(v);
    }
    return true;
}

// One conversion of the whole buffer: the streaming converter of SDL 2.26
// drops the last few hundred input frames when it resamples.
bool Convert(const void* data, int bytes, SDL_AudioFormat format, int channels, int rate,
             int outputRate, std::vector<float>& out) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, AUDIO_F32SYS, AudioOut, outputRate) <
        0) {
        return false;
    }
    // SDL converts in place, and len_mult says how far the data may grow on the way, so the buffer
    // must have that room before the input is copied in.
    const qint64 capacity = qint64(bytes) * std::max(1, cvt.len_mult);
    if (capacity > qint64(std::numeric_limits<int>::max())) {
        return false;
    }
    std::vector<Uint8> buffer(size_t(std::max<qint64>(capacity, 1)));
    if (bytes > 0) {
        std::memcpy(buffer.data(), data, size_t(bytes));
    }
    cvt.buf = buffer.data();
    cvt.len = bytes;
    if (cvt.needed) {
        if (SDL_ConvertAudio(&cvt) != 0) {
            return false;
        }
    } else {
        // SDL_ConvertAudio would have set the output length. With nothing to convert, the input
        // already has the wanted format and keeps its size.
        cvt.len_cvt = bytes;
    }
    // Rounds down to whole stereo frames: 20 bytes are 5 floats, of which 4 are kept.
    const size_t samples = size_t(cvt.len_cvt) / sizeof(float) / AudioOut * AudioOut;
    out.resize(samples);
    if (samples > 0) {
        std::memcpy(out.data(), buffer.data(), samples * sizeof(float));
    }
    return true;
}

// ---- MIDI ----------------------------------------------------------------

class SmfReader {
public:
    // Borrows the bytes, which must outlive the reader. byte() and skip() check the bounds first
    // and leave the position alone when they fail.
    SmfReader(const char* d, qint64 end) : m_d(d), m_end(end) {}
    bool atEnd() const { return m_pos >= m_end; }
    bool byte(uint8_t& v) {
        if (m_pos >= m_end) {
            return false;
        }
        v = uint8_t(m_d[m_pos++]);
        return true;
    }
    // Reads a MIDI variable-length number: seven bits per byte, highest first, with the top bit
    // set on all but the last. 0x81 0x48 gives 1 * 128 + 72 = 200. A fourth byte that still asks
    // for more is an error.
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
    // Zero means that no running status is in force; a real status byte is at least 0x80.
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
            if (!r.skip(more)) {
                return false;
            }
            continue;
        }
        if (status < 0xF0) {
            running = status;
            // The mask matches 0xC0 to 0xDF, program change and channel pressure, which carry one
            // data byte; the other channel messages carry two. The running-status branch skips one
            // fewer because it has already read the first.
            if (!r.skip((status & 0xE0) == 0xC0 ? 1 : 2)) {
                return false;
            }
        } else if (status == 0xF0 || status == 0xF7) {
            // A system exclusive event cancels running status, so a data byte straight after it is
            // refused. Meta events leave it in force.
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
            // Taken before the skip moves on, but read only after the skip has shown that all n
            // bytes lie inside the track.
            const char* data = r.here();
            if (!r.skip(n)) {
                return false;
            }
            // A tempo event holds microseconds per quarter note in three bytes, highest first: 07
            // A1 20 is 500000.
            if (type == 0x51 && n == 3) {
                const uint32_t us = uint32_t(uint8_t(data[0])) << 16 |
                                    uint32_t(uint8_t(data[1])) << 8 | uint8_t(data[2]);
                tempos.emplace(tick, us);
            } else if (type == 0x2F) {
                // End of track: whatever follows in the chunk is ignored. A track without this
                // event simply ends with its bytes.
                break;
            }
        } else {
            return false;
        }
    }
    endTick = tick;
    return true;
}

double Seconds(uint64_t endTick, int division, const std::multimap<uint64_t, uint32_t>& tempos) {
    if (division & 0x8000) {
        // Time code: frames per second and ticks per frame; tempo does not apply.
        const int fps = -int(int8_t(division >> 8));
        // For 0xE728 the high byte is -25 and the low byte 40, so 1000 ticks last one second. A
        // zero in either part gives length 0 instead of a division by zero.
        const int perFrame = division & 0xFF;
        return fps > 0 && perFrame > 0 ? double(endTick) / (fps * perFrame) : 0.0;
    }
    double seconds = 0;
    uint64_t at = 0;
    // MIDI's default tempo, 120 quarter notes a minute, holds until the first change.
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

bool ReadSoundFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& problem) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("cannot open the file");
        return false;
    }
    if (f.size() > maxBytes) {
        problem = QStringLiteral("file too large");
        return false;
    }
    // Asks for one byte more than allowed, so a file that grew after the size check, or whose size
    // was reported too small, is still caught.
    bytes = f.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        problem = QStringLiteral("file too large");
        return false;
    }
    return true;
}

DecodedWave DecodeWave(const QByteArray& bytes, int outputRate) {
    DecodedWave out;
    SoundInfo& info = out.info;
    info.kind = SoundKind::Wave;
    const WaveLayout w = ScanWave(bytes);
    // The format details are filled in before any refusal, so a rejected file can still be
    // described.
    info.format = TagName(w.tag);
    info.rate = int(w.rate);
    info.channels = w.channels;
    info.bits = w.bits;
    if (!w.problem.isEmpty()) {
        info.problem = w.problem;
        return out;
    }
    if (double(FrameBound(w)) / w.rate > MaxSoundSeconds) {
        info.problem = QStringLiteral("longer than %1 seconds").arg(MaxSoundSeconds);
        return out;
    }
    // Four bytes per sample, as floats. Stereo may thus reach 33554432 frames; more channels leave
    // room for fewer.
    if (FrameBound(w) * w.channels * 4 > MaxDecodedBytes) {
        info.problem = QStringLiteral("sound too large");
        return out;
    }

    bool ok = false;
    if (w.tag == TagFloat && w.bits == 64) {
        std::vector<float> samples;
        ok = Float64ToFloat32(bytes, w, samples) &&
             Convert(samples.data(), int(samples.size() * sizeof(float)), AUDIO_F32SYS, w.channels,
                     int(w.rate), outputRate, out.frames);
    } else {
        PrepareSdlWaveLoader();
        SDL_AudioSpec spec{};
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.constData(), int(bytes.size()));
        // The 1 makes SDL close rw itself, on failure too. The stream reads straight from bytes,
        // which stays alive throughout.
        if (rw && SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
            ok = Convert(buffer, int(length), spec.format, spec.channels, spec.freq, outputRate,
                         out.frames);
            SDL_FreeWAV(buffer);
        } else {
            info.problem = QString::fromUtf8(SDL_GetError());
        }
    }
    if (!ok) {
        out.frames.clear();
        // SDL's own message is kept if there is one; the general text covers a failed conversion,
        // which leaves none.
        if (info.problem.isEmpty()) {
            info.problem = QStringLiteral("cannot decode %1").arg(info.format);
        }
        return out;
    }
    info.playable = true;
    // Measured on the converted sound, not taken from the header: 96000 floats at 48000 Hz are one
    // second.
    info.seconds = double(out.frames.size() / 2) / outputRate;
    return out;
}

bool ConvertS16(const int16_t* samples, size_t frames, int channels, int rate, int outputRate,
                std::vector<float>& out) {
    // The rate's range is tested before the frame limit, because a negative rate cast to size_t
    // would make that limit enormous.
    if (channels < 1 || channels > MaxChannels || rate < MinRate || rate > MaxRate ||
        frames > size_t(MaxSoundSeconds) * size_t(rate)) {
        return false;
    }
    return Convert(samples, int(frames * size_t(channels) * sizeof(int16_t)), AUDIO_S16SYS,
                   channels, rate, outputRate, out);
}

MidiFile InspectMidi(const QByteArray& bytes) {
    MidiFile out;
    SoundInfo& info = out.info;
    info.kind = SoundKind::Midi;
    info.format = QStringLiteral("MIDI");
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
                // Cuts the range to the end of this chunk, so the RIFF chunks after it are not
                // taken for MIDI data.
                size = found + length;
                break;
            }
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
    // The header may declare more than its six known bytes. The tracks are looked for after the
    // declared length, which must therefore fit in the file.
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
        // Chunks of another type are stepped over and do not count towards the announced number of
        // tracks.
        if (std::memcmp(s + pos, "MTrk", 4) == 0) {
            uint64_t trackEnd = 0;
            if (!WalkTrack(s + pos + 8, length, trackEnd, tempos)) {
                info.problem = QStringLiteral("broken MIDI track %1").arg(seen + 1);
                return out;
            }
            // Tracks are taken to run side by side, so the longest sets the length; they are not
            // added up.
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
    // A copy of its own, independent of the caller's bytes and without any RIFF wrapper.
    out.smf = QByteArray(s, n);
    return out;
}

} // namespace platform
