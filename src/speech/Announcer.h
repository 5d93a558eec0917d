#pragma once
// The speech component behind the announcement tape: speaks a text without
// waiting, stops at once, reports a state, and tells and takes the voice it
// speaks with (the voice dialog, in the settings library, drives that).
//
// The program creates the real one (Open JTalk, OpenJTalk.h); tests install a
// factory that makes a recording stand-in.

#include "speech/English.h"
#include "speech/VoiceSettings.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace speech {

// What the voice dialog's sample button says.
inline const QString SampleSentence =
    QStringLiteral("ご乗車ありがとうございます。次は、駅前です。");

class Announcer {
public:
    // What state() reports.
    static constexpr int32_t Silent = 0;
    static constexpr int32_t Speaking = 1;
    // The last text could not be spoken; the caller stops again to clear it.
    static constexpr int32_t StopAgain = -1;

    virtual ~Announcer() = default;
    // Starts saying the text, in place of anything still being said, and
    // returns at once.
    virtual void speak(const QString& text) = 0;
    // Says the Japanese text and then, where the announcer has an English
    // voice and the voice settings keep the English line on, the English
    // line; by default the Japanese alone.
    virtual void speakInTurn(const QString& japanese, const EnglishLine& english) {
        (void)english;
        speak(japanese);
    }
    // Ends any speech at once.
    virtual void stop() = 0;
    virtual int32_t state() const = 0;
    // The voice it speaks with now; a text said once with another voice (the
    // voice dialog's sample); the voice it speaks with from now on.
    virtual VoiceSettings voice() const = 0;
    virtual void speakWith(const QString& text, const VoiceSettings& voice) = 0;
    virtual void setVoice(const VoiceSettings& voice) = 0;
    // Calls then once nothing is being said: at once when silent, else from
    // the event loop when the speech has ended or been stopped. One that
    // cannot tell calls it at once.
    virtual void whenSilent(std::function<void()> then) {
        if (then) {
            then();
        }
    }
    // Calls then once what is being said has reached the sound engine, or
    // nothing is being said any more: at once if so, else from the event
    // loop. A renderer that makes sound faster than it plays waits for it.
    virtual void whenAudible(std::function<void()> then) {
        if (then) {
            then();
        }
    }
};

// Makes an announcer, or nothing (with the reason in problem) when speech
// cannot be had on this machine.
using AnnouncerFactory = std::function<std::unique_ptr<Announcer>(QString* problem)>;

// The installed factory's announcer, or else the real one.
std::unique_ptr<Announcer> CreateAnnouncer(QString* problem = nullptr);
// Installs a factory and returns the one it replaces; an empty one brings back
// the real announcer.
AnnouncerFactory InstallAnnouncerFactory(AnnouncerFactory factory);

} // namespace speech
