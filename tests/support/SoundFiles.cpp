/*
 * Builds sound files as bytes in memory and runs an audio engine on virtual time. Small writers
 * append numbers low byte first for RIFF and high byte first for MIDI; each WAV builder fills in
 * more of the arguments of the next, down to RiffWave, which computes the sizes. CapturedAudio
 * joins the virtual clock to a capture output, so that the time the clock lets pass is what gets
 * rendered.
 */
#include "support/SoundFiles.h"

#include <QFile>
#include <QtEndian>
#include <cmath>

namespace testing_support {
namespace {

void Le16(QByteArray& b, uint32_t v) {
    b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
}
void Le32(QByteArray& b, uint32_t v) {
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}
void Be32(QByteArray& b, uint32_t v) {
    b.append(char(v >> 24)).append(char(v >> 16 & 0xFF)).append(char(v >> 8 & 0xFF));
    b.append(char(v & 0xFF));
}

} // namespace

QByteArray FormatChunk(uint16_t tag, int channels, int rate, int bits, int blockAlign,
                       const QByteArray& extra) {
    QByteArray fmt;
    Le16(fmt, tag);
    Le16(fmt, uint32_t(channels));
    Le32(fmt, uint32_t(rate));
    Le32(fmt, uint32_t(rate * blockAlign));
    Le16(fmt, uint32_t(blockAlign));
    Le16(fmt, uint32_t(bits));
    return fmt + extra;
}

QByteArray RiffWave(const std::vector<std::pair<QByteArray, QByteArray>>& chunks) {
    QByteArray body("WAVE");
    for (const auto& [id, bytes] : chunks) {
        body += id;
        Le32(body, uint32_t(bytes.size()));
        body += bytes;
        // The size above stays the unpadded one: a 3-byte body says 3 and takes 4.
        if (bytes.size() & 1) {
            body.append('\0');
        }
    }
    QByteArray file("RIFF");
    Le32(file, uint32_t(body.size()));
    return file + body;
}

QByteArray WavFile(uint16_t tag, int channels, int rate, int bits, int blockAlign,
                   const QByteArray& data, const QByteArray& fmtExtra) {
    return RiffWave(
        {{"fmt ", FormatChunk(tag, channels, rate, bits, blockAlign, fmtExtra)}, {"data", data}});
}

QByteArray Pcm16Wav(int rate, int channels, const std::vector<int16_t>& samples) {
    QByteArray data;
    for (int16_t s : samples) {
        Le16(data, uint16_t(s));
    }
    return WavFile(1, channels, rate, 16, 2 * channels, data);
}

QByteArray LevelWav(double level, int ms, int rate) {
    // Widened to 64 bits before multiplying; 250 ms at 8000 Hz is 2000 frames.
    const auto frames = size_t(qint64(rate) * ms / 1000);
    return Pcm16Wav(rate, 1, std::vector<int16_t>(frames, int16_t(std::lround(level * 32768))));
}

QByteArray SmfFile(const QByteArray& events, int division, int format) {
    QByteArray track = events;
    // Appended before the length is taken, so the MTrk size counts the end-of-track event too.
    track += QByteArray::fromHex("00ff2f00");
    QByteArray file("MThd");
    Be32(file, 6);
    file.append(char(0)).append(char(format)).append(char(0)).append(char(1));
    file.append(char(division >> 8)).append(char(division & 0xFF));
    file += "MTrk";
    Be32(file, uint32_t(track.size()));
    return file + track;
}

QByteArray NoteSmf(int ticks) {
    // Program 0, middle C on, held for ticks (a variable-length delta), off.
    QByteArray e = QByteArray::fromHex("00c000"
                                       "00903c64");
    QByteArray delta;
    uint32_t v = uint32_t(ticks);
    delta.prepend(char(v & 0x7F));
    // Seven bits a byte, the high ones first and marked with 0x80: 960 is 7 * 128 + 64, so it
    // becomes 87 40.
    while (v >>= 7) {
        delta.prepend(char(0x80 | (v & 0x7F)));
    }
    e += delta;
    e += QByteArray::fromHex("803c40");
    return SmfFile(e);
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {

VirtualClock* InstalledVirtualClock() {
    return dynamic_cast<VirtualClock*>(&platform::Clock());
}

} // namespace

// Members are set in declaration order: the clock is settled first, and output is bound to the
// object before engine takes it over; moving the pointer leaves the object in place.
CapturedAudio::CapturedAudio(std::unique_ptr<audio::CaptureAudioOutput> out)
    : m_ownClock(InstalledVirtualClock() ? nullptr
                                         : std::make_unique<VirtualClock>(
                                               QDateTime(QDate(2026, 12, 20), QTime(9, 0, 0)))),
      clock(m_ownClock ? *m_ownClock : *InstalledVirtualClock()), output(*out),
      engine(std::move(out)) {
    audio::InstallAudioEngine(&engine);
    clock.passing = [this](qint64 ms) { output.advanceMs(ms); };
}

CapturedAudio::~CapturedAudio() {
    // The callback holds this object, and a clock installed by someone else may outlive it, so it
    // is cleared before the members go.
    clock.passing = nullptr;
    audio::InstallAudioEngine(nullptr);
}

float CapturedAudio::at(long long frame) const {
    return output.captured().at(size_t(frame) * audio::AudioChannels);
}

} // namespace testing_support
