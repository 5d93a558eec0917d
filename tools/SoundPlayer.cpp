/*
 * Plays sound files in groups on the audio engine, or speaks one text, and reports a single exit
 * code. Player::start reads the arguments and hands over to State, which keeps everything that
 * must last after start returns. For files, playGroups opens a group and starts its channels, and
 * soundEnded moves on to the next group when the last channel is done. For speech, say prepares
 * the readings and the voice, then waits for silence or a time limit. Either way the result leaves
 * through finish.
 */
#include "SoundPlayer.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "speech/OpenJTalk.h"
#include "speech/Readings.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace sndplay {
namespace {

const char* const Usage =
    "usage: sndplay [--one-by-one] [--soundfont FILE.sf2] FILE...\n"
    "       sndplay --say TEXT [--reading] [--readings FILE] [--voice FILE]\n"
    "  Plays WAV (.wav) and MIDI (.mid) files, up to four at once, each on its own\n"
    "  channel (S1 to S4), the way the simulator plays its chimes.\n"
    "  --one-by-one  play the files one after another\n"
    "  --soundfont   General MIDI SoundFont for MIDI files\n"
    "  --say         speak the text as the announcement tape would, with the readings\n"
    "                and the simulator's voice settings (kobrela.voice) in force\n"
    "  --reading     also print what the voice says, in katakana, clause by clause\n"
    "  --readings    the readings file to use, in place of readings.csv looked for in\n"
    "                the current folder, beside the program and in ~/.config/kobrela\n"
    "  --voice       the voice settings file to use, in place of kobrela.voice\n";

// A voice that has not fallen silent by then is given up on.
constexpr int SayLimitMs = 300000;

// A MIDI file is described by its format alone, a WAV file also by its numbers: rate 22050, one
// channel and 8 bits give "22050 Hz, mono, 8-bit" after the format. The length is added only for a
// playable file.
std::string Describe(const audio::SoundInfo& info) {
    QString text;
    if (info.kind == audio::SoundKind::Wave) {
        text = QStringLiteral("WAV %1, %2 Hz, %3, %4-bit")
                   .arg(info.format)
                   .arg(info.rate)
                   .arg(info.channels == 1   ? QStringLiteral("mono")
                        : info.channels == 2 ? QStringLiteral("stereo")
                                             : QStringLiteral("%1 channels").arg(info.channels))
                   .arg(info.bits);
    } else {
        text = info.format;
    }
    if (info.playable) {
        text += QStringLiteral(", %1 s").arg(info.seconds, 0, 'f', 2);
    }
    return text.toStdString();
}

} // namespace

// The callbacks given to the engine, the timer and the announcer capture a pointer to this object,
// so it must stay at one address and alive while any of them can still fire. Holding it by
// unique_ptr in Player keeps the address fixed.
struct Player::State {
    State(std::function<audio::AudioEngine&()> open, std::ostream& o, std::ostream& e)
        : openEngine(std::move(open)), out(o), err(e) {}

    std::function<audio::AudioEngine&()> openEngine;
    std::ostream& out;
    std::ostream& err;
    std::function<void(int)> finished;

    // Null until say or playFiles opens it. It is borrowed, not owned, so the engine must outlive
    // the playing or speaking.
    audio::AudioEngine* engine = nullptr;

    // Playing files: the groups not yet played start at next.
    QStringList files;
    // How many files sound together: the channel count, or 1 with --one-by-one.
    int group = audio::AudioEngine::ChannelCount;
    qsizetype next = 0;
    // Goes false at the first file that is refused or would be silent and is not set back, so one
    // bad file makes the exit code 1 while the others still play.
    bool allPlayed = true;
    // Channels of the group still sounding; while the group starts, ends
    // that come at once are only counted.
    int sounding = 0;
    bool starting = false;

    // Speaking a text. The announcer is last, so that it goes first, with the
    // continuation it may still hold.
    platform::Timer sayLimit;
    std::unique_ptr<speech::OpenJTalkAnnouncer> announcer;

    void finish(int code) {
        // Emptying finished before the call makes a second finish do nothing, and done stays valid
        // as a local even if the callback leads back here.
        if (auto done = std::exchange(finished, nullptr)) {
            done(code);
        }
    }

    void say(const QString& text, bool printReading, const std::optional<QString>& readingsFile,
             const std::optional<QString>& voiceFile);
    void playFiles(const std::optional<QString>& soundFont);
    void playGroups();
    void soundEnded();
    // Opens the next group's files on their channels and says what each is.
    int openGroup();
};

Player::Player(std::function<audio::AudioEngine&()> openEngine, std::ostream& out,
               std::ostream& err)
    : m(std::make_unique<State>(std::move(openEngine), out, err)) {}

Player::~Player() = default;

void Player::State::say(const QString& text, bool printReading,
                        const std::optional<QString>& readingsFile,
                        const std::optional<QString>& voiceFile) {
    engine = &openEngine();
    // A settings file named by the user must exist; the default path gets no such test here.
    if (voiceFile && !platform::FileExists(*voiceFile)) {
        err << "sndplay: no voice settings file " << voiceFile->toStdString() << '\n';
        finish(1);
        return;
    }
    QStringList readingFiles;
    if (readingsFile) {
        if (!platform::FileExists(*readingsFile)) {
            err << "sndplay: no readings file " << readingsFile->toStdString() << '\n';
            finish(1);
            return;
        }
        // A named file replaces the usual candidates altogether; it is not added to them.
        readingFiles << *readingsFile;
    } else {
        readingFiles = speech::ReadingsFileCandidates(QString());
    }
    QStringList problems;
    const speech::ReadingTable readings = speech::LoadReadings(readingFiles, &problems);
    // Faults in the readings are printed but do not stop the speech.
    for (const QString& p : problems) {
        err << "readings: " << p.toStdString() << '\n';
    }
    // Applied once, so that the printed reading and the spoken text come from the same words.
    const QString said = readings.apply(text);

    // The simulator's voice, which sndplay beside it shares its settings
    // folder with.
    const speech::VoiceSettings voice = speech::LoadVoiceSettings(
        voiceFile ? *voiceFile : speech::VoiceSettingsPath(speech::SimulatorProgram));
    // The search takes the voice settings, so they have to be loaded first. An empty answer from
    // the check means that speech can go ahead.
    const speech::OpenJTalkPaths paths = speech::FindOpenJTalk(voice);
    const QString missing = speech::CheckOpenJTalk(paths);
    if (!missing.isEmpty()) {
        err << "sndplay: cannot speak: " << missing.toStdString() << '\n';
        finish(1);
        return;
    }
    if (printReading) {
        QString problem;
        const auto clauses = speech::ReadAloud(paths, voice, said, &problem);
        if (!problem.isEmpty()) {
            err << "sndplay: " << problem.toStdString() << '\n';
            finish(1);
            return;
        }
        for (const speech::ClauseReading& c : clauses) {
            out << (c.reading.isEmpty() ? QStringLiteral("(not said)") : c.reading).toStdString()
                << '\t' << c.text.toStdString() << '\n';
        }
        // Flushed so that the readings can be seen while the voice is still speaking.
        out.flush();
    }

    announcer = std::make_unique<speech::OpenJTalkAnnouncer>(*engine, paths, voice);
    announcer->speak(said);
    // Shared by the announcer and the time limit. Whichever comes first finishes, and the other
    // then finds finished empty and returns without printing anything.
    const auto silent = [this] {
        if (!finished) {
            return;
        }
        sayLimit.stop();
        if (announcer->state() == speech::Announcer::StopAgain) {
            err << "sndplay: the voice could not say the text\n";
            finish(1);
            return;
        }
        finish(0);
    };
    // The limit of 300000 ms, five minutes, starts before the announcer is asked. Should
    // whenSilent call back at once, silent stops a timer that is already running; in the other
    // order the timer would start after the end.
    sayLimit.start(SayLimitMs, silent);
    announcer->whenSilent(silent);
}

void Player::State::playFiles(const std::optional<QString>& soundFont) {
    engine = &openEngine();
    // The path has to be set before the preload below, which would otherwise begin without the
    // chosen SoundFont.
    if (soundFont) {
        engine->setSoundFontPath(*soundFont);
    }

    // The SoundFont loads while the first files are read.
    if (std::any_of(files.begin(), files.end(), [](const QString& f) {
            return audio::SoundKindOfName(f) == audio::SoundKind::Midi;
        })) {
        // One MIDI name anywhere in the list is enough, even in a later group, so the loading has
        // a head start.
        engine->preloadSoundFont();
    }
    out << "output: " << engine->output().name().toStdString() << ", " << engine->sampleRate()
        << " Hz\n";
    playGroups();
}

void Player::State::playGroups() {
    // A group in which nothing sounds ends at once; the next follows here
    // rather than from inside the one before.
    while (next < files.size()) {
        const int count = openGroup();
        // Set to the full count before any channel starts, since ends may arrive inside playThen.
        // If two of four end at once, sounding drops to 2 and the loop returns to wait for the
        // others.
        sounding = count;
        starting = true;
        for (int c = 0; c < count; ++c) {
            // Called for refused files as well, whose channels had nothing opened. They are in the
            // count, so it reaches zero only if the engine reports an end for them too.
            engine->playThen(c, [this] { soundEnded(); });
        }
        starting = false;
        if (sounding > 0) {
            return;
        }
        // While starting was true soundEnded only counted, so the channels still need closing
        // before the next group uses them.
        engine->closeAll();
    }
    finish(allPlayed ? 0 : 1);
}

void Player::State::soundEnded() {
    --sounding;
    if (starting || sounding > 0) {
        return;
    }
    // Runs for the last sound of a group only. The channels are closed first because the next
    // group opens its files on the same ones.
    engine->closeAll();
    playGroups();
}

int Player::State::openGroup() {
    const qsizetype first = next;
    // With seven files and groups of four, the first call takes 4 and the second min(4, 3) = 3.
    // next moves past refused files too, which is why the loop in playGroups comes to an end.
    const int count = int(std::min<qsizetype>(group, files.size() - first));
    next += count;
    for (int c = 0; c < count; ++c) {
        const QString& path = files[first + c];
        // Leaves the line open; each path below completes it with a reason or a description.
        out << 'S' << c + 1 << "  " << path.toStdString() << ": ";
        const QString notFile = audio::NotAnOrdinaryFile(path);
        if (!notFile.isEmpty()) {
            out << "not played: " << notFile.toStdString() << '\n';
            allPlayed = false;
            continue;
        }
        const auto kind = audio::SoundKindOfName(path);
        if (!kind) {
            out << "not played: the simulator plays only names ending in WAV or MID\n";
            allPlayed = false;
            continue;
        }
        const audio::SoundInfo info = engine->open(c, path, *kind);
        if (info.format.isEmpty()) {
            // Unread, or not of its kind: there is no header to describe.
            out << "not played: " << info.problem.toStdString() << '\n';
            allPlayed = false;
            continue;
        }
        out << Describe(info);
        // The header was readable but the sound is not playable. The file is still described, with
        // the reason, and counts against the exit code.
        if (!info.playable) {
            out << (info.seconds > 0 ? ", silent: " : ": plays as silence: ")
                << info.problem.toStdString();
            allPlayed = false;
        }
        out << '\n';
    }
    out.flush();
    return count;
}

void Player::start(const QStringList& args, std::function<void(int code)> finished) {
    // Stored before the arguments are read, because every early exit below reports through finish.
    m->finished = std::move(finished);
    bool oneByOne = false;
    std::optional<QString> soundFont;
    std::optional<QString> sayText;
    bool printReading = false;
    std::optional<QString> readingsFile;
    std::optional<QString> voiceFile;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--one-by-one")) {
            oneByOne = true;
        } else if (a == QLatin1String("--say") && i + 1 < args.size()) {
            // The next argument is taken as it stands, even if it starts with dashes. An option
            // that needs a value but comes last fails the i + 1 test and falls through to the
            // usage error.
            sayText = args[++i];
        } else if (a == QLatin1String("--reading")) {
            printReading = true;
        } else if (a == QLatin1String("--readings") && i + 1 < args.size()) {
            readingsFile = args[++i];
        } else if (a == QLatin1String("--voice") && i + 1 < args.size()) {
            voiceFile = args[++i];
        } else if (a == QLatin1String("--soundfont") && i + 1 < args.size()) {
            soundFont = args[++i];
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            m->out << Usage;
            m->finish(0);
            return;
        } else if (a.startsWith(QLatin1String("--"))) {
            m->err << Usage;
            m->finish(2);
            return;
        } else {
            // Anything without two leading dashes is a file name, so a single-dash word other than
            // -h lands here.
            files.append(a);
        }
    }
    // Tests whether --say was given, not whether its text is empty. Files cannot be combined with
    // it.
    if (sayText) {
        if (!files.isEmpty()) {
            m->err << Usage;
            m->finish(2);
            return;
        }
        m->say(*sayText, printReading, readingsFile, voiceFile);
        return;
    }
    // The reading and voice options make sense only with --say, so beside files they are a usage
    // error rather than being ignored.
    if (files.isEmpty() || printReading || readingsFile || voiceFile) {
        m->err << Usage;
        m->finish(2);
        return;
    }
    m->files = files;
    m->group = oneByOne ? 1 : audio::AudioEngine::ChannelCount;
    m->playFiles(soundFont);
}

} // namespace sndplay
