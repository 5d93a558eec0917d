/*
 * Keeps the current route's announcements and speaks them one at a time, each after an optional
 * chime. TapeInit creates the announcer, TapeLoad fills the tape and its reading, name and English
 * tables, and the forward, back and seek calls move a shared position. Forward and back send the
 * chime to SoundChannels and speak from its continuation; TapeStop reaches that continuation
 * through a flag. The state is global to the module, so a load replaces what the lookups return.
 */
#include "sound/Tape.h"

#include "platform/Files.h"

#include "reslib/ResourceText.h"
#include "sound/SoundChannels.h"
#include "fare/StopNames.h"
#include "speech/Announcer.h"
#include "speech/English.h"
#include "speech/OpenJTalk.h"
#include "speech/Readings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace Tape {
namespace {

const QString VistaName = QStringLiteral("Windows Vista");

bool g_available = false;
bool g_offByOs = false;
QString g_missingPart;
std::unique_ptr<speech::Announcer> g_announcer;
std::vector<BroadcastEntry> g_tape;
int32_t g_position = 0;

// The readings in force: the built-in ones and the user's files found at
// the last route setting.
speech::ReadingTable g_readings;
// The names in other languages in force, read with the readings.
fare::StopNameTable g_names;
// The English lines of the tape's sibling file, by entry; empty where none.
QStringList g_englishLines;

// Entry n lies at index n - 1, and any number outside the tape, 0 included, gives nullptr, which
// the callers turn into 0, empty text or silence. The pointer lasts only until g_tape is next
// changed.
const BroadcastEntry* Entry(int32_t n) {
    if (n < 1 || n > TapeEntryCount()) {
        return nullptr;
    }
    return &g_tape[size_t(n - 1)];
}

QString ChimeForFlag(const TapeChimes& chimes, int16_t flag) {
    switch (flag) {
    case 1:
        return chimes.file1;
    case 2:
        return chimes.file2;
    case 3:
        return chimes.file3;
    default:
        // Any other flag yields an empty path; PlaySound then starts no sound and runs the
        // continuation at once, so the entry is still spoken.
        return {};
    }
}

// The channel of a synchronous chime whose entry is still to be said, and
// whether "■" has stopped it.
std::optional<SoundChannels::Channel> g_chimeChannel;
bool g_chimeStopped = false;

// The chime, then the entry (unless "■" came first), then what follows.
void ChimeThenSpeak(const QString& file, SoundChannels::Channel channel, const TapeChimes& chimes,
                    int32_t position, std::function<void()> then) {
    // Both are set before PlaySound because an asynchronous or missing chime runs the continuation
    // inside that call. Set afterwards, the channel would stay marked as chiming with nothing left
    // to clear it.
    g_chimeChannel = channel;
    g_chimeStopped = false;
    SoundChannels::PlaySound(file, channel, chimes.sync ? 1 : 0, 0,
                             [position, then = std::move(then)] {
                                 g_chimeChannel.reset();
                                 // A stop suppresses only the speech; the caller's continuation
                                 // still runs. The exchange clears the flag for the next chime.
                                 if (!std::exchange(g_chimeStopped, false)) {
                                     TapeSpeak(position);
                                 }
                                 if (then) {
                                     then();
                                 }
                             });
}

void Run(const std::function<void()>& then) {
    if (then) {
        then();
    }
}

} // namespace

bool TapeInit() {
    return TapeInit(reslib::GetOsInfo());
}

bool TapeInit(const QString& osName) {
    // A process that ends without the exit question (the display went away)
    // still lets the speech go before the audio engine it plays through,
    // which was made before and so is torn down after this.
    static const bool releaseAtExit = (std::atexit([] { TapeRelease(); }), true);
    (void)releaseAtExit;
    g_announcer.reset();
    g_readings = speech::ReadingTable();
    g_offByOs = osName == VistaName;
    if (!g_offByOs) {
        g_announcer = speech::CreateAnnouncer();
    }
    g_available = g_announcer != nullptr;
    g_missingPart = g_available || g_offByOs
                        ? QString()
                        : speech::MissingPartHint(speech::FindOpenJTalk(speech::LoadVoiceSettings()));
    return g_available;
}

bool TapeAvailable() {
    return g_available;
}

QString TapeMissingPartHint() {
    return g_missingPart;
}

bool TapeLoad(const QString& folder, const QString& route, const QString& fareFolder) {
    if (g_offByOs) {
        return false;
    }
    // Read afresh at each route setting, so that an edited file counts at the
    // next reset.
    QStringList problems;
    g_readings = speech::LoadReadings(speech::ReadingsFileCandidates(fareFolder), &problems);
    for (const QString& problem : problems) {
        std::fprintf(stderr, "readings: %s\n", qUtf8Printable(problem));
    }
    problems.clear();
    g_names = fare::LoadStopNames(fare::NamesFileCandidates(fareFolder), &problems);
    for (const QString& problem : problems) {
        std::fprintf(stderr, "names: %s\n", qUtf8Printable(problem));
    }
    // Position and tables are cleared before the file is read, so a failed load leaves no entries
    // of the former route behind.
    g_position = 0;
    g_tape.clear();
    g_englishLines.clear();
    // Only an ordinary file is read, so that a pipe in its place cannot hold
    // the reset.
    QByteArray bytes;
    if (platform::ReadOrdinaryFile(BroadcastFilePath(folder, route), MaxBroadcastFileBytes,
                                   bytes) != platform::ReadFailure::None ||
        !ParseBroadcastFile(bytes, g_tape)) {
        g_tape.clear();
        return false;
    }
    const QString tapePath = BroadcastFilePath(folder, route);
    QByteArray english;
    if (platform::ReadOrdinaryFile(
            QFileInfo(tapePath).dir().filePath(EnglishFileName(route)), MaxBroadcastFileBytes,
            english) == platform::ReadFailure::None) {
        g_englishLines = ParseEnglishFile(english);
    }
    // Without an announcer this is false even though the tape is loaded, and StepFlag and
    // AnnounceText still answer.
    return g_available;
}

void TapeForward(const TapeChimes& chimes, std::function<void()> then) {
    // With 3 entries, position 2 moves to 3 and is spoken; from 3 it goes to 4, is set back to 3,
    // and only the continuation runs. An empty tape goes from 0 to 1 and back to 0.
    ++g_position;
    if (g_position > TapeEntryCount()) {
        g_position = TapeEntryCount();
        Run(then);
        return;
    }
    ChimeThenSpeak(chimes.always ? chimes.file : ChimeForFlag(chimes, SoundFlag(g_position)),
                   SoundChannels::Channel::S3, chimes, g_position, std::move(then));
}

void TapeBack(const TapeChimes& chimes, std::function<void()> then) {
    // The old position decides: from 3 the tape goes to 2 and speaks, from 2 to 1 and speaks,
    // while from 1 it returns to 1 in silence.
    const int32_t before = g_position;
    --g_position;
    if (before < 2) {
        g_position = 1;
        Run(then);
        return;
    }
    ChimeThenSpeak(ChimeForFlag(chimes, SoundFlag(g_position)), SoundChannels::Channel::S2, chimes,
                   g_position, std::move(then));
}

void TapeSeek(int32_t position) {
    g_position = std::clamp<int32_t>(position, 0, TapeEntryCount());
}

void TapeSpeak(int32_t position) {
    const BroadcastEntry* e = Entry(position);
    if (!g_announcer || !e) {
        return;
    }
    g_announcer->stop();
    g_announcer->speakInTurn(SpeechText(e->AnnounceText), EnglishLineOf(position));
    if (g_announcer->state() == speech::Announcer::StopAgain) {
        g_announcer->stop();
    }
}

void Say(const QString& announceText) {
    if (!g_announcer) {
        return;
    }
    g_announcer->stop();
    g_announcer->speak(SpeechText(announceText));
    if (g_announcer->state() == speech::Announcer::StopAgain) {
        g_announcer->stop();
    }
}

void TapeStop() {
    if (g_chimeChannel) {
        // The flag goes up before the sound is stopped, because stopping releases the chime's
        // continuation, which reads the flag to skip the entry.
        g_chimeStopped = true;
        SoundChannels::StopSound(*g_chimeChannel);
    }
    if (g_announcer) {
        g_announcer->stop();
    }
}

void WhenSilent(std::function<void()> then) {
    if (g_announcer) {
        g_announcer->whenSilent(std::move(then));
    } else {
        Run(then);
    }
}

// The module keeps ownership: the pointer is no longer valid after the next TapeInit or
// TapeRelease.
speech::Announcer* TapeAnnouncer() {
    return g_announcer.get();
}

// May run twice, by a call and again at exit, since resetting an empty pointer does nothing. The
// loaded tape stays.
void TapeRelease() {
    g_announcer.reset();
    g_available = false;
}

int32_t TapePosition() {
    return g_position;
}

int32_t TapeEntryCount() {
    return int32_t(g_tape.size());
}

int16_t StepFlag(int32_t n) {
    const BroadcastEntry* e = Entry(n);
    return e ? e->StepFlag : 0;
}

int16_t SoundFlag(int32_t n) {
    const BroadcastEntry* e = Entry(n);
    return e ? e->SoundFlag : 0;
}

QString AnnounceText(int32_t n) {
    const BroadcastEntry* e = Entry(n);
    return e ? e->AnnounceText : QString();
}

QString SpeechText(const QString& announceText) {
    return g_readings.apply(announceText);
}

QString EnglishFileName(const QString& route) {
    return route + QStringLiteral("tp-en.txt");
}

QStringList ParseEnglishFile(const QByteArray& bytes) {
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF")) {
        text = text.sliced(3);
    }
    QStringList lines;
    // Empty lines are kept, since line n belongs to entry n. Decoding one line at a time with a
    // fresh decoder confines a bad byte to its own line, and trimming removes the CR of a CR LF
    // end.
    for (const QByteArray& raw : text.toByteArray().split('\n')) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = QString(utf8.decode(raw)).trimmed();
        // A line that is not text gives way to the line made from the Japanese.
        lines << (utf8.hasError() ? QString() : line);
    }
    return lines;
}

QString EnglishNameOf(const QString& written) {
    const QString name = g_names.nameIn(written, QStringLiteral("en"));
    if (!name.isEmpty()) {
        return name;
    }
    // When the readings hold nothing for the name, the written form itself is romanised.
    const QString reading = g_readings.readingOf(written);
    return speech::RomanisedReading(reading.isEmpty() ? written : reading);
}

speech::EnglishLine EnglishLineOf(int32_t n) {
    const BroadcastEntry* e = Entry(n);
    if (!e) {
        return {};
    }
    // value() gives an empty string past the end of a short or empty list, which falls through to
    // the line generated at the bottom. A lone "-" returns early with no English.
    const QString given = g_englishLines.value(n - 1);
    if (given == u"-") {
        return {};
    }
    if (!given.isEmpty()) {
        return {{{given, {}}}};
    }
    return speech::EnglishLineFor(e->AnnounceText, EnglishNameOf);
}

} // namespace Tape
