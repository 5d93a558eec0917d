#pragma once
// A speech component that records what it is told, installed as the
// announcer factory for as long as it lives.

#include "speech/Announcer.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace testing_support {

class FakeSpeech {
public:
    FakeSpeech();
    ~FakeSpeech();
    FakeSpeech(const FakeSpeech&) = delete;
    FakeSpeech& operator=(const FakeSpeech&) = delete;

    // The calls in order: "stop", "speak <text>", "state", the voice
    // dialog's "voice", "sample <text>", "setVoice", and "silent" when a text
    // has been heard to its end.
    QStringList calls;
    // Only the texts spoken.
    QStringList spoken() const;
    // The English line given with each announcement of the tape, empty for
    // none; a stop the voice would read shows as [its written form].
    QStringList english;

    // false: the factory makes nothing, as on a machine without speech.
    bool creatable = true;
    // What state() answers after each speak.
    int32_t stateAfterSpeak = speech::Announcer::Speaking;
    // How long a text is heard, on the clock service; without it, whoever
    // waits for silence hears of it at once.
    std::function<int(const QString& text)> lastsMs;
    // Sees every call as it is made.
    std::function<void(const QString&)> onCall;

    int created = 0;
    int alive = 0;

    void record(const QString& call);

private:
    speech::AnnouncerFactory m_previous;
};

} // namespace testing_support
