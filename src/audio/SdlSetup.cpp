#include "audio/SdlSetup.h"

#include "audio/AudioLibraries.h"

#include <mutex>

namespace audio {

void PrepareSdl() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!Sdl().loaded) {
            return;
        }
        QuietAlsa();
        // A data chunk shorter than its header says is refused, not half
        // played; the RIFF size, often wrong in the wild, is not checked.
        Sdl().SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
        Sdl().SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Kobrela");
        // SDL's audio brings its event loop up, which would take over SIGINT
        // and SIGTERM and leave the program deaf to them.
        Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // One conversion of every stage (format, channels, rate) fills the
        // converter table here, under the once flag, before any thread uses it.
        SDL_AudioCVT cvt;
        Sdl().SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, AUDIO_F32SYS, 2, 48000);
    });
}

} // namespace audio
