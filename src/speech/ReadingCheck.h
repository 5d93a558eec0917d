#pragma once
// Whether the voice says names as their readings spell them, asked of the
// synthesiser's own analysis for many names at once.

#include "speech/OpenJTalk.h"
#include "speech/Readings.h"

#include <QString>
#include <utility>
#include <vector>

namespace speech {

// The sound a text in kana spells, for comparing what is said: katakana, with
// symbols, pauses and letters dropped, a long vowel written as the vowel it
// lengthens (トウキョウ, トーキョー and トオキョオ alike; ケイ as ケエ), and kana
// that sound alike made one (ヂ and ジ, ヅ and ズ, ヲ and オ, ヰ and イ, ヱ and エ).
QString SoundOf(const QString& kana);

struct CheckedName {
    QString name;
    QString reading; // in the voice's form
    // The reading is needed: the name alone is said otherwise.
    bool keepReading = false;
    // What is kept is said as the reading spells it.
    bool right = false;
    // What the voice says for the name, in katakana: as the other readings
    // leave it, with its reading, and with every kept reading in force.
    QString saidAlone;
    QString saidWithReading;
    QString saidInTheEnd;
};

// Asks the voice how it says each name in a stop's clause ("…です。"), with
// its reading and without (the readings of `others` in force, as in a ride),
// and keeps for each the form said as the reading spells it: the name itself
// where the dictionary is already right, else the reading; where neither is,
// the one that comes closer. The names are then said once more with all the
// kept readings, since a reading of one name also changes a longer name that
// holds it; a name that this made wrong keeps its reading too. Readings that
// are no reading (VoiceReading) are left out. Nothing, with why, when the
// voice cannot run.
std::vector<CheckedName> CheckReadings(const OpenJTalkPaths& paths, const ReadingTable& others,
                                       const std::vector<std::pair<QString, QString>>& readings,
                                       QString* problem = nullptr);

} // namespace speech
