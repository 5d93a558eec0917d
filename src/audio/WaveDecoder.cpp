#include "audio/WaveDecoder.h"

#include "audio/Bytes.h"
#include "audio/Sample.h"
#include "audio/SdlSetup.h"

#include "audio/AudioLibraries.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace audio {
namespace {

using bytes::U16le;
using bytes::U32le;

constexpr int MinRate = 1000;
constexpr int MaxRate = 384000;
constexpr int MaxChannels = 8;
constexpr int AudioOut = 2; // the mixer's channels
// What a file may decode to before conversion; a three-minute stereo sound
// at 48 kHz in floats is 69 MB.
constexpr qint64 MaxDecodedBytes = qint64(256) << 20;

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
    QString problem;
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    qint64 dataOffset = -1;
    qint64 dataSize = 0;
    bool known = false;    // the format chunk was read
    bool streamed = false; // the data chunk's size is StreamedSize
};

// The data size a recorder writes before it knows the length.
constexpr qint64 StreamedSize = 0xFFFFFFFF;

// The file with the sizes a streamed file leaves open written in, so that the
// library's loader reads it as any other.
QByteArray WithSizesWritten(const QByteArray& bytes, const WaveLayout& w) {
    QByteArray out = bytes.left(w.dataOffset + w.dataSize);
    const auto put = [&out](qint64 at, qint64 value) {
        for (int i = 0; i < 4; ++i) {
            out[at + i] = char(value >> (8 * i) & 0xFF);
        }
    };
    put(4, out.size() - 8);
    put(w.dataOffset - 4, w.dataSize);
    return out;
}

// The chunks are read as the library's loader reads them: the first "fmt "
// chunk is the header it decodes with, and the first "data" chunk after it
// is the sound. A second header is refused, since the limits below must hold
// for the one that is played.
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
    while (pos + 8 <= size && w.dataOffset < 0) {
        const char* id = d + pos;
        const qint64 length = U32le(d + pos + 4);
        const qint64 body = pos + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (haveFormat) {
                w.problem = QStringLiteral("two format chunks");
                return w;
            }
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
            if (!haveFormat) {
                w.problem = QStringLiteral("sound data before the format chunk");
                return w;
            }
            qint64 dataLength = length;
            if (length == StreamedSize) {
                // Written while recording: the sound runs to the end of the
                // file, in whole blocks.
                dataLength = (size - body) / std::max<qint64>(w.blockAlign, 1) *
                             std::max<qint64>(w.blockAlign, 1);
                w.streamed = true;
            } else if (body + length > size) {
                w.problem = QStringLiteral("truncated sound data");
                return w;
            }
            w.dataOffset = body;
            w.dataSize = dataLength;
            if (w.streamed) {
                pos = size;
                break;
            }
        }
        pos = body + length + (length & 1);
    }
    // Which of two headers a decoder honours is not ours to guess.
    while (pos + 8 <= size) {
        if (std::memcmp(d + pos, "fmt ", 4) == 0) {
            w.problem = QStringLiteral("two format chunks");
            return w;
        }
        const qint64 length = U32le(d + pos + 4);
        pos += 8 + length + (length & 1);
    }
    w.known = haveFormat;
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
        return w.dataSize * 2 / w.channels + 2;
    default:
        return w.dataSize / w.blockAlign;
    }
}

// NaN is silence and an infinity full scale, so that one broken file cannot
// poison the whole mix.
void MakeFinite(float* samples, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        samples[i] = FiniteSample(samples[i]);
    }
}

// 64-bit float is the one common layout the library's loader does not take.
bool Float64ToFloat32(const QByteArray& bytes, const WaveLayout& w, std::vector<float>& out) {
    if (w.blockAlign != 8 * w.channels) {
        return false;
    }
    const qint64 count = w.dataSize / 8 / w.channels * w.channels;
    out.resize(size_t(count));
    const char* p = bytes.constData() + w.dataOffset;
    for (qint64 i = 0; i < count; ++i) {
        uint64_t bitsValue = 0;
        for (int b = 7; b >= 0; --b) {
            bitsValue = bitsValue << 8 | uint8_t(p[i * 8 + b]);
        }
        double v;
        std::memcpy(&v, &bitsValue, sizeof v);
        // Finite doubles beyond the float range would become infinities.
        constexpr double Largest = std::numeric_limits<float>::max();
        out[size_t(i)] = FiniteSample(float(std::isinf(v) ? v : std::clamp(v, -Largest, Largest)));
    }
    return true;
}

// One conversion of the whole buffer: the streaming converter of SDL 2.26
// drops the last few hundred input frames when it resamples.
bool Convert(const void* data, int bytes, SDL_AudioFormat format, int channels, int rate,
             int outputRate, std::vector<float>& out) {
    SDL_AudioCVT cvt;
    if (!Sdl().loaded) {
        return false;
    }
    PrepareSdl();
    if (Sdl().SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, AUDIO_F32SYS, AudioOut,
                                outputRate) < 0) {
        return false;
    }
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
        if (Sdl().SDL_ConvertAudio(&cvt) != 0) {
            return false;
        }
    } else {
        cvt.len_cvt = bytes;
    }
    const size_t samples = size_t(cvt.len_cvt) / sizeof(float) / AudioOut * AudioOut;
    out.resize(samples);
    if (samples > 0) {
        std::memcpy(out.data(), buffer.data(), samples * sizeof(float));
    }
    return true;
}

} // namespace

DecodedWave DecodeWave(const QByteArray& bytes, int outputRate) {
    DecodedWave out;
    SoundInfo& info = out.info;
    info.kind = SoundKind::Wave;
    const WaveLayout w = ScanWave(bytes);
    if (w.known) {
        info.format = TagName(w.tag);
        info.rate = int(w.rate);
        info.channels = w.channels;
        info.bits = w.bits;
    }
    if (!w.problem.isEmpty()) {
        info.problem = w.problem;
        return out;
    }
    if (double(FrameBound(w)) / w.rate > MaxSoundSeconds) {
        info.problem = QStringLiteral("longer than %1 seconds").arg(MaxSoundSeconds);
        return out;
    }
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
    } else if (!Sdl().loaded) {
        info.problem = Sdl().problem;
    } else {
        PrepareSdl();
        SDL_AudioSpec spec{};
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        const QByteArray file = w.streamed ? WithSizesWritten(bytes, w) : bytes;
        SDL_RWops* rw = Sdl().SDL_RWFromConstMem(file.constData(), int(file.size()));
        if (rw && Sdl().SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
            // The limits were checked on the header scanned above; what the
            // loader gave must be that header's sound and no longer.
            const qint64 frameBytes = qint64(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
            const qint64 frames = frameBytes > 0 ? qint64(length) / frameBytes : 0;
            if (spec.freq != int(w.rate) || spec.channels != w.channels || frames > FrameBound(w)) {
                info.problem = QStringLiteral("the decoded sound does not match its header");
            } else {
                if (SDL_AUDIO_ISFLOAT(spec.format) && SDL_AUDIO_BITSIZE(spec.format) == 32) {
                    MakeFinite(reinterpret_cast<float*>(buffer), length / sizeof(float));
                }
                ok = Convert(buffer, int(length), spec.format, spec.channels, spec.freq, outputRate,
                             out.frames);
            }
            Sdl().SDL_FreeWAV(buffer);
        } else {
            info.problem = QString::fromUtf8(Sdl().SDL_GetError());
        }
    }
    if (!ok) {
        out.frames.clear();
        if (info.problem.isEmpty()) {
            info.problem = QStringLiteral("cannot decode %1").arg(info.format);
        }
        return out;
    }
    // Resampling huge finite values can overflow.
    MakeFinite(out.frames.data(), out.frames.size());
    info.playable = true;
    info.seconds = double(out.frames.size() / 2) / outputRate;
    return out;
}

bool ConvertS16(const int16_t* samples, size_t frames, int channels, int rate, int outputRate,
                std::vector<float>& out) {
    if (channels < 1 || channels > MaxChannels || rate < MinRate || rate > MaxRate ||
        frames > size_t(MaxSoundSeconds) * size_t(rate)) {
        return false;
    }
    return Convert(samples, int(frames * size_t(channels) * sizeof(int16_t)), AUDIO_S16SYS,
                   channels, rate, outputRate, out);
}

} // namespace audio
