/*
 * Cuts an announcement into clauses for the synthesiser and readies the sound that comes back.
 * SplitClauses makes the clauses and PauseAfterMs gives the silence each one is followed by. The
 * announcer's worker then passes each WAV through ReadPcm16Wav, Clipped, Amplify and TrimSilence.
 * Trimming comes after amplifying because it tells speech from background by a fixed level, so it
 * has to see the final volume. Nothing is kept between calls.
 */
#include "speech/Clauses.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace speech {
namespace {

bool EndsClause(QChar c) {
    switch (c.unicode()) {
    case 0x3001: // 、
    case 0x3002: // 。
    case 0xFF0C: // ，
    case 0xFF01: // ！
    case 0xFF1F: // ？
        return true;
    default:
        return false;
    }
}

// Symbols count, so a lone ♪ is kept as a clause, while blanks and punctuation alone are dropped.
bool Sayable(const QString& clause) {
    return std::any_of(clause.begin(), clause.end(),
                       [](QChar c) { return c.isLetterOrNumber() || c.isSymbol(); });
}

// Goes through unsigned char, since a plain char may be signed and a byte from 0x80 up would then
// spill ones into the higher bytes.
uint32_t U32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}
uint16_t U16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint16_t(u[0] | u[1] << 8);
}

// Below this a sample is background: -54 dB of full scale.
constexpr int QuietLevel = 64;

} // namespace

QStringList SplitClauses(const QString& text) {
    QStringList clauses;
    QString current;
    const auto flush = [&] {
        if (Sayable(current)) {
            clauses << current.trimmed();
        }
        // Cleared even when the clause was dropped, so that its stray marks do not open the next
        // one.
        current.clear();
    };
    for (QChar c : text.left(MaxTextChars)) {
        current += c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar(u' ') : c;
        // A cut for length waits one more unit after a high surrogate, so a pair is never split
        // and a clause may reach 151 units.
        if (EndsClause(c) || (current.size() >= MaxClauseChars && !c.isHighSurrogate())) {
            flush();
        }
    }
    flush();
    return clauses;
}

// A clause cut for length, or a last one without a mark, gets the shortest pause. The caller
// divides by the speed: 300 ms becomes 150 at speed 2.
int PauseAfterMs(const QString& clause) {
    if (clause.isEmpty()) {
        return 250;
    }
    switch (clause.back().unicode()) {
    case 0x3001:
    case 0xFF0C:
        return 300;
    case 0x3002:
    case 0xFF01:
    case 0xFF1F:
        return 400;
    default:
        return 250;
    }
}

bool ReadPcm16Wav(const QByteArray& bytes, Pcm& out) {
    const char* p = bytes.constData();
    const qsizetype size = bytes.size();
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        return false;
    }
    bool haveFormat = false;
    int channels = 0;
    int rate = 0;
    qsizetype at = 12;
    while (size - at >= 8) {
        const char* chunk = p + at;
        // A length field that runs past the end of the data is held to the bytes really there, so
        // the reads below stay inside the buffer.
        const qsizetype length = std::min<qsizetype>(U32(chunk + 4), size - at - 8);
        const char* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            const uint16_t tag = U16(body);
            channels = U16(body + 2);
            rate = int(U32(body + 4));
            const uint16_t bits = U16(body + 14);
            // Later steps divide by the rate and the channel count, so neither may get through as
            // zero.
            if (tag != 1 || bits != 16 || channels < 1 || channels > 2 || rate < 8000 ||
                rate > 192000) {
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
            // Rounds down to whole frames: 7 bytes of stereo hold 3 samples, of which 2 are kept.
            const size_t count = size_t(length) / 2 / size_t(channels) * size_t(channels);
            out.samples.resize(count);
            for (size_t i = 0; i < count; ++i) {
                out.samples[i] = int16_t(U16(body + 2 * i));
            }
            out.channels = channels;
            out.rate = rate;
            return true;
        }
        // Chunks are padded to an even length. This may step one past the end; the sizes are
        // signed, so the loop then stops.
        at += 8 + length + (length & 1);
    }
    return false;
}

bool Clipped(const Pcm& pcm) {
    return std::any_of(pcm.samples.begin(), pcm.samples.end(),
                       [](int16_t s) { return s >= 32767 || s <= -32767; });
}

void Amplify(Pcm& pcm, double gainDb, int ceiling) {
    int peak = 0;
    for (int16_t s : pcm.samples) {
        peak = std::max(peak, std::abs(int(s)));
    }
    if (peak == 0) {
        return;
    }
    // With a peak of 10000, 12 dB would ask for a factor of about 3.98, but the ceiling allows
    // 2.92 and the peak lands on 29204. A peak already above the ceiling is lowered even at 0 dB.
    const double gain = std::min(std::pow(10.0, gainDb / 20.0), double(ceiling) / peak);
    for (int16_t& s : pcm.samples) {
        s = int16_t(std::lround(s * gain));
    }
}

void TrimSilence(Pcm& pcm, int leadMs, int tailMs) {
    const size_t ch = size_t(std::max(pcm.channels, 1));
    const size_t frames = pcm.samples.size() / ch;
    const auto loud = [](int16_t s) { return std::abs(int(s)) > QuietLevel; };
    const auto first = std::find_if(pcm.samples.begin(), pcm.samples.end(), loud);
    if (first == pcm.samples.end()) {
        pcm.samples.clear();
        return;
    }
    const auto last = std::find_if(pcm.samples.rbegin(), pcm.samples.rend(), loud);
    // Sample positions become frame numbers here, so the cuts fall between frames and the channels
    // stay in step.
    const size_t firstFrame = size_t(first - pcm.samples.begin()) / ch;
    const size_t lastFrame = (pcm.samples.size() - 1 - size_t(last - pcm.samples.rbegin())) / ch;
    const size_t lead = size_t(std::max(leadMs, 0)) * size_t(pcm.rate) / 1000;
    const size_t tail = size_t(std::max(tailMs, 0)) * size_t(pcm.rate) / 1000;
    // The sizes are unsigned, so a lead longer than the quiet before the speech must give 0 and
    // not wrap around.
    const size_t from = firstFrame > lead ? firstFrame - lead : 0;
    const size_t to = std::min(frames, lastFrame + 1 + tail);
    // The end goes first, as erasing the front would shift the position of the other cut.
    pcm.samples.erase(pcm.samples.begin() + qsizetype(to * ch), pcm.samples.end());
    pcm.samples.erase(pcm.samples.begin(), pcm.samples.begin() + qsizetype(from * ch));
}

} // namespace speech
