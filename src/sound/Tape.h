#pragma once
// The announcement tape: the route's stop announcements, spoken one by one
// after a chime. The module knows no window: the console asks it whether the
// tape can be used, enables its own tape frame and buttons, and after each
// tape button steps the fare display when StepFlag(TapePosition()) is 1.

#include "sound/BroadcastFile.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace speech {
class Announcer;
struct EnglishLine;
} // namespace speech

namespace Tape {

// The pre-broadcast sound settings the tape plays by.
struct TapeChimes {
    // Forward plays `file` for every entry; otherwise file1 to file3 by the
    // entry's sound flag. Back always chooses by the flag.
    bool always = true;
    // The chime plays to its end before the speech starts.
    bool sync = true;
    QString file;
    QString file1, file2, file3;
};

// Decides whether announcements can be spoken and creates the announcer;
// true when the tape is available for the run. The operating system named
// "Windows Vista" keeps it off, as does a speech component that cannot be made.
bool TapeInit();
bool TapeInit(const QString& osName);
bool TapeAvailable();
// Why the tape is off, for the operator, when a part of the synthesiser is
// missing: what to install or fetch (speech::MissingPartHint). Empty when the
// tape is on or off for another cause.
QString TapeMissingPartHint();
// Reads the route's announcement file (folder with its separator, route
// without leading zeros); true when it was read and the tape is available,
// so that its buttons may be used. The tape is rewound. Failures are silent
// and leave an empty tape. The readings are read again, the fare folder's
// readings.csv first (speech/Readings.h); bad lines are named on stderr.
bool TapeLoad(const QString& folder, const QString& route, const QString& fareFolder = {});
// "送り": the next entry after its chime on S3; at the last entry nothing.
// What follows (then) runs once the entry is being said: after a
// synchronous chime, when the chime has ended; otherwise at once.
void TapeForward(const TapeChimes& chimes, std::function<void()> then = {});
// "戻し": the previous entry after its flag's chime on S2; at the first
// entry (or none) the position becomes 1 and nothing is said.
void TapeBack(const TapeChimes& chimes, std::function<void()> then = {});
// Puts the tape at entry position (0 to the count) without saying anything,
// so that the next "送り" says the entry after it.
void TapeSeek(int32_t position);
// Speaks the entry; nothing for a number outside the tape.
void TapeSpeak(int32_t position);
// "■": the speech stops, and so does a synchronous chime before an entry,
// whose entry is then not said.
void TapeStop();
// Calls then once nothing is being said any more: at once when the
// announcer is silent, else from the event loop.
void WhenSilent(std::function<void()> then);
// The announcer, for "調整" to adjust its voice; nullptr while there is none.
speech::Announcer* TapeAnnouncer();
// Says a text as an entry's text is said, in place of anything being said;
// nothing when the tape is unavailable.
void Say(const QString& announceText);
// Releases the announcer; the tape is unavailable afterwards.
void TapeRelease();

// The entry announced last, 0 when none since the file was read.
int32_t TapePosition();
int32_t TapeEntryCount();
// The flags of entry n (1 to TapeEntryCount()), 0 for any other n.
int16_t StepFlag(int32_t n);
int16_t SoundFlag(int32_t n);
QString AnnounceText(int32_t n);

// What the announcer is told for an entry's text: the written forms of the
// readings in force replaced by their kana.
QString SpeechText(const QString& announceText);

// The English lines of a tape stand in a file of their own beside it,
// "<route>tp-en.txt", so that the tape keeps the layout every reader of it
// knows: UTF-8, line n for entry n; an empty line (or none) takes the line
// made from the Japanese text, "-" says no English after that entry.
QString EnglishFileName(const QString& route);
QStringList ParseEnglishFile(const QByteArray& bytes);
// A stop's English name: from the names files in force, else its reading
// (the readings in force, or the name itself when it is kana) in Latin
// letters; empty when it has neither.
QString EnglishNameOf(const QString& written);
// The English line said after entry n (1 to TapeEntryCount()): its line in
// the English file, else the one made from its text; empty for none.
speech::EnglishLine EnglishLineOf(int32_t n);

} // namespace Tape
