#pragma once
// The speech component behind the announcement tape: speaks a text without
// waiting, stops at once, reports a state and opens its voice dialog.
//
// The program creates the real one (Open JTalk, OpenJTalk.h); tests install a
// factory that makes a recording stand-in.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace speech {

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
    // Ends any speech at once.
    virtual void stop() = 0;
    virtual int32_t state() const = 0;
    // The modal voice dialog, owned by owner; returns when it is closed.
    virtual void adjust(QWidget* owner, const QString& title) = 0;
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
