#include "SoundPlayer.h"

#include "ToolPause.h"

#include "platform/Files.h"
#include "speech/OpenJTalk.h"
#include "speech/Readings.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace sndplay {
namespace {

constexpr int WaitStepMs = 10;
// Allowed beyond the longest sound before the player gives up waiting.
constexpr long long WaitSlackMs = 5000;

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

// Real waiting for the synthesiser, which works on its own thread.
constexpr int SynthesisWaitMs = 5;
constexpr long long SayBudgetMs = 300000;

int Say(const QString& text, bool printReading, const std::optional<QString>& readingsFile,
        const std::optional<QString>& voiceFile, audio::AudioEngine& engine, std::ostream& out,
        std::ostream& err) {
    if (voiceFile && !platform::FileExists(*voiceFile)) {
        err << "sndplay: no voice settings file " << voiceFile->toStdString() << '\n';
        return 1;
    }
    QStringList files;
    if (readingsFile) {
        if (!platform::FileExists(*readingsFile)) {
            err << "sndplay: no readings file " << readingsFile->toStdString() << '\n';
            return 1;
        }
        files << *readingsFile;
    } else {
        files = speech::ReadingsFileCandidates(QString());
    }
    QStringList problems;
    const speech::ReadingTable readings = speech::LoadReadings(files, &problems);
    for (const QString& p : problems) {
        err << "readings: " << p.toStdString() << '\n';
    }
    const QString said = readings.apply(text);

    // The simulator's voice, which sndplay beside it shares its settings
    // folder with.
    const speech::VoiceSettings voice = speech::LoadVoiceSettings(
        voiceFile ? *voiceFile : speech::VoiceSettingsPath(speech::SimulatorProgram));
    const speech::OpenJTalkPaths paths = speech::FindOpenJTalk(voice);
    const QString missing = speech::CheckOpenJTalk(paths);
    if (!missing.isEmpty()) {
        err << "sndplay: cannot speak: " << missing.toStdString() << '\n';
        return 1;
    }
    if (printReading) {
        QString problem;
        const auto clauses = speech::ReadAloud(paths, voice, said, &problem);
        if (!problem.isEmpty()) {
            err << "sndplay: " << problem.toStdString() << '\n';
            return 1;
        }
        for (const speech::ClauseReading& c : clauses) {
            out << (c.reading.isEmpty() ? QStringLiteral("(not said)") : c.reading).toStdString()
                << '\t' << c.text.toStdString() << '\n';
        }
        out.flush();
    }

    speech::OpenJTalkAnnouncer announcer(engine, paths, voice);
    announcer.speak(said);
    const auto start = std::chrono::steady_clock::now();
    while (announcer.synthesising() || engine.isSpeaking()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(SayBudgetMs)) {
            break;
        }
        if (engine.isSpeaking()) {
            tools::Sleep(WaitStepMs);
        } else {
            QThread::msleep(SynthesisWaitMs);
        }
    }
    if (announcer.state() == speech::Announcer::StopAgain) {
        err << "sndplay: the voice could not say the text\n";
        return 1;
    }
    return 0;
}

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

// Plays what is open on the first count channels to the end.
void PlayTogether(audio::AudioEngine& engine, int count, double longestSeconds) {
    for (int c = 0; c < count; ++c) {
        engine.play(c);
    }
    const long long budget = (long long)std::ceil(longestSeconds * 1000) + WaitSlackMs;
    long long waited = 0;
    auto anyPlaying = [&] {
        for (int c = 0; c < count; ++c) {
            if (engine.isPlaying(c)) {
                return true;
            }
        }
        return false;
    };
    while (anyPlaying() && waited < budget) {
        tools::Sleep(WaitStepMs);
        waited += WaitStepMs;
    }
    engine.closeAll();
}

} // namespace

int Run(const QStringList& args, const std::function<audio::AudioEngine&()>& openEngine,
        std::ostream& out, std::ostream& err) {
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
            out << Usage;
            return 0;
        } else if (a.startsWith(QLatin1String("--"))) {
            err << Usage;
            return 2;
        } else {
            files.append(a);
        }
    }
    if (sayText) {
        if (!files.isEmpty()) {
            err << Usage;
            return 2;
        }
        return Say(*sayText, printReading, readingsFile, voiceFile, openEngine(), out, err);
    }
    if (files.isEmpty() || printReading || readingsFile || voiceFile) {
        err << Usage;
        return 2;
    }

    audio::AudioEngine& engine = openEngine();
    if (soundFont) {
        engine.setSoundFontPath(*soundFont);
    }

    // The SoundFont loads while the first files are read.
    if (std::any_of(files.begin(), files.end(), [](const QString& f) {
            return audio::SoundKindOfName(f) == audio::SoundKind::Midi;
        })) {
        engine.preloadSoundFont();
    }
    out << "output: " << engine.output().name().toStdString() << ", " << engine.sampleRate()
        << " Hz\n";
    bool allPlayed = true;
    const int group = oneByOne ? 1 : audio::AudioEngine::ChannelCount;
    for (int first = 0; first < files.size(); first += group) {
        const int count = std::min<int>(group, int(files.size()) - first);
        double longest = 0;
        for (int c = 0; c < count; ++c) {
            const QString& path = files[first + c];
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
            const audio::SoundInfo info = engine.open(c, path, *kind);
            if (info.format.isEmpty()) {
                // Unread, or not of its kind: there is no header to describe.
                out << "not played: " << info.problem.toStdString() << '\n';
                allPlayed = false;
                continue;
            }
            out << Describe(info);
            if (!info.playable) {
                out << (info.seconds > 0 ? ", silent: " : ": plays as silence: ")
                    << info.problem.toStdString();
                allPlayed = false;
            }
            out << '\n';
            longest = std::max(longest, info.seconds);
        }
        out.flush();
        PlayTogether(engine, count, longest);
    }
    return allPlayed ? 0 : 1;
}

} // namespace sndplay
