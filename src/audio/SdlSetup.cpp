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
        // A data chunk shorter than its header says is refused, not half
        // played; the RIFF size, often wrong in the wild, is not checked.
        Sdl().SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
        Sdl().SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Kobrela");
        // SDL's audio brings its event loop up, which would take over SIGINT
        // and SIGTERM and leave the program deaf to them.
        Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    });
}

} // namespace audio
