/*
 * Chooses which announcer the program gets: an installed factory takes precedence, and without one
 * Open JTalk is built on the shared audio engine.
 */
#include "speech/Announcer.h"

#include "audio/AudioEngine.h"
#include "speech/OpenJTalk.h"

namespace speech {
namespace {
AnnouncerFactory g_factory;
} // namespace

std::unique_ptr<Announcer> CreateAnnouncer(QString* problem) {
    // Gives the reason somewhere to go when the caller passes no problem pointer.
    QString ignored;
    QString& why = problem ? *problem : ignored;
    if (g_factory) {
        return g_factory(&why);
    }
    return CreateOpenJTalkAnnouncer(audio::Audio(), LoadVoiceSettings(), why);
}

AnnouncerFactory InstallAnnouncerFactory(AnnouncerFactory factory) {
    AnnouncerFactory previous = std::move(g_factory);
    g_factory = std::move(factory);
    return previous;
}

} // namespace speech
