#pragma once
// The announcer on Open JTalk: each clause is made by an open_jtalk child
// process on a thread of its own and queued on the audio engine's speech
// voice as soon as it is ready, so the first clause plays while the rest are
// made. A new text or a stop clears the voice and ends the child at once.

#include "speech/Announcer.h"
#include "speech/Flite.h"
#include "speech/VoiceSettings.h"

#include <QStringList>
#include <memory>
#include <vector>

class QThread;

namespace audio {
class AudioEngine;
}

namespace speech {

struct OpenJTalkPaths {
    QString program;    // the open_jtalk executable
    QString dictionary; // folder of the compiled naist-jdic
    QString voice;      // an .htsvoice file
};

// Where the voice is looked for, in order: the voice settings' own choice,
// beside the executable, then the user's cache that the install step fills.
QStringList VoiceCandidates(const VoiceSettings& settings);
QStringList DictionaryCandidates(const VoiceSettings& settings);
// The first usable of each; a field stays empty when none is.
OpenJTalkPaths FindOpenJTalk(const VoiceSettings& settings);
// Why the paths cannot speak, or empty when they can.
QString CheckOpenJTalk(const OpenJTalkPaths& paths);
// For the operator, what to install or fetch so that they can: the first part
// missing, named by its package (or the command that fetches the voice).
QString MissingPartHint(const OpenJTalkPaths& paths);
// What one clause is made with, at gainDb; the text comes on standard input.
QStringList OpenJTalkArguments(const OpenJTalkPaths& paths, const VoiceSettings& voice,
                               double gainDb, const QString& wavPath);

// What the voice says for one clause.
struct ClauseReading {
    QString text;    // the clause as the voice is given it
    QString reading; // katakana as it is said; empty when the voice cannot say it
};
// Runs the synthesiser on each clause of the text, as the announcer would, and
// takes what it says from its own analysis (its trace), so that a reading can
// be checked. Waits for each; nothing, with the reason, when it cannot run.
std::vector<ClauseReading> ReadAloud(const OpenJTalkPaths& paths, const VoiceSettings& voice,
                                     const QString& text, QString* problem = nullptr);

// What the voice says for each of many clauses, as ReadAloud finds it for one
// (empty for one it cannot say). The synthesiser reads one line of about a
// kilobyte a run, so clauses that end in 。 share lines, cut apart again at
// each 。 of its analysis, and a few runs go at once: hundreds of names take
// seconds. A clause is read in the line's context (after the clause before),
// where a clause of its own starts a sentence; its last word is read alike.
QStringList ReadAloudMany(const OpenJTalkPaths& paths, const QStringList& clauses,
                          QString* problem = nullptr);

class OpenJTalkAnnouncer final : public Announcer {
public:
    // english: the English voice; one without a program says no English.
    OpenJTalkAnnouncer(audio::AudioEngine& engine, OpenJTalkPaths paths, VoiceSettings settings,
                       FlitePaths english = {});
    ~OpenJTalkAnnouncer() override;

    void speak(const QString& text) override;
    void speakInTurn(const QString& japanese, const EnglishLine& english) override;
    void stop() override;
    int32_t state() const override;
    VoiceSettings voice() const override { return m_settings; }
    void speakWith(const QString& text, const VoiceSettings& voice) override;
    void setVoice(const VoiceSettings& voice) override { m_settings = voice; }
    void whenSilent(std::function<void()> then) override;
    void whenAudible(std::function<void()> then) override;

    const VoiceSettings& settings() const { return m_settings; }

    // Clauses of the current text still to be made.
    bool synthesising() const;
    // An open_jtalk child is running.
    bool childRunning() const;
    // Seconds of the current text queued so far.
    double queuedSeconds() const;

    struct Shared;
    class Worker;
    struct Silence;

private:
    // The worker, on its thread, which starts with the first thing asked of it.
    Worker* worker();
    void speakJob(const QString& text, const VoiceSettings& voice, const EnglishLine& english);
    // Calls those waiting for silence once it has come; else waits for the
    // queued speech to drain or the synthesis to end.
    void checkSilence();
    // Calls those waiting for the speech to reach the engine once it has.
    void checkAudible();
    bool audible() const;

    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Silence> m_silence;
    std::unique_ptr<QThread> m_thread;
    Worker* m_worker = nullptr;
    bool m_started = false;
    OpenJTalkPaths m_paths;
    VoiceSettings m_settings;
    FlitePaths m_english;
};

// Nothing, with the reason, when the synthesiser, its dictionary or the voice
// is missing. The English voice is flite where it is installed.
std::unique_ptr<Announcer> CreateOpenJTalkAnnouncer(audio::AudioEngine& engine,
                                                    const VoiceSettings& settings,
                                                    QString& problem);

} // namespace speech
