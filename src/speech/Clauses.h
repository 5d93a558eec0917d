#pragma once
// Preparing a text for the synthesiser clause by clause, and the clauses'
// sound: the first clause plays while the next ones are made.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace speech {

// Longer texts are cut; an announcement is a sentence or three.
inline constexpr qsizetype MaxTextChars = 2000;
// Open JTalk reads lines of at most 1024 bytes; UTF-8 takes three a character.
inline constexpr qsizetype MaxClauseChars = 150;

// Splits after each 、 and 。 (and ， ！ ？), which stay with their clause.
// Control characters count as blanks; clauses with nothing to say are left
// out, and overlong ones cut.
QStringList SplitClauses(const QString& text);

// The pause that follows a clause, by its last character, at speed 1.
int PauseAfterMs(const QString& clause);

struct Pcm {
    std::vector<int16_t> samples; // interleaved
    int channels = 1;
    int rate = 0;

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// 16-bit PCM WAV, as the synthesiser writes it; false for anything else.
bool ReadPcm16Wav(const QByteArray& bytes, Pcm& out);

// The loudest a clause is made: 1 dB below full scale.
inline constexpr int SpeechCeiling = 29204;

// A sample at full scale: the synthesiser ran out of room and clipped.
bool Clipped(const Pcm& pcm);
// Raises the level by gainDb, less where that would take the loudest sample
// past the ceiling, so that the clause keeps its shape at any volume.
void Amplify(Pcm& pcm, double gainDb, int ceiling = SpeechCeiling);

// Cuts the quiet around the speech to leadMs before it and tailMs after it.
// A clause with no sound at all becomes empty.
void TrimSilence(Pcm& pcm, int leadMs, int tailMs);

} // namespace speech
