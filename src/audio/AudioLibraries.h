#pragma once
// SDL and FluidSynth, opened when first needed rather than by the loader
// before main(): with their own dependencies they are some forty libraries,
// which a start-up need not wait for before its windows show.

#include "audio/LibraryLoading.h"

#include <SDL.h>
#include <fluidsynth.h>

#include <QString>

namespace audio {

#define KOBRELA_SDL_FUNCTIONS(X)                                                                   \
    X(SDL_SetHint)                                                                                 \
    X(SDL_GetError)                                                                                \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_GetCurrentAudioDriver)                                                                   \
    X(SDL_OpenAudioDevice)                                                                         \
    X(SDL_PauseAudioDevice)                                                                        \
    X(SDL_CloseAudioDevice)                                                                        \
    X(SDL_RWFromConstMem)                                                                          \
    X(SDL_LoadWAV_RW)                                                                              \
    X(SDL_FreeWAV)                                                                                 \
    X(SDL_BuildAudioCVT)                                                                           \
    X(SDL_ConvertAudio)

#define KOBRELA_FLUID_FUNCTIONS(X)                                                                 \
    X(fluid_set_log_function)                                                                      \
    X(new_fluid_settings)                                                                          \
    X(delete_fluid_settings)                                                                       \
    X(fluid_settings_setnum)                                                                       \
    X(fluid_settings_setint)                                                                       \
    X(fluid_settings_setstr)                                                                       \
    X(new_fluid_synth)                                                                             \
    X(delete_fluid_synth)                                                                          \
    X(fluid_synth_sfload)                                                                          \
    X(fluid_synth_all_sounds_off)                                                                  \
    X(fluid_synth_system_reset)                                                                    \
    X(fluid_synth_write_float)                                                                     \
    X(fluid_synth_get_active_voice_count)                                                          \
    X(new_fluid_player)                                                                            \
    X(delete_fluid_player)                                                                         \
    X(fluid_player_add_mem)                                                                        \
    X(fluid_player_play)                                                                           \
    X(fluid_player_stop)                                                                           \
    X(fluid_player_get_status)

#define KOBRELA_LIBRARY_ENTRY(f) decltype(&::f) f = nullptr;

// The entry points of a library: all set when `loaded`, none otherwise.
struct SdlLibrary {
    KOBRELA_SDL_FUNCTIONS(KOBRELA_LIBRARY_ENTRY)
    bool loaded = false;
    // Why it did not load.
    QString problem;
};

struct FluidSynthLibrary {
    KOBRELA_FLUID_FUNCTIONS(KOBRELA_LIBRARY_ENTRY)
    bool loaded = false;
    // Says why loading failed if loaded is false. When one name fails and a later one opens, the
    // first one's message stays here, so test loaded and not this text.
    QString problem;
};

#undef KOBRELA_LIBRARY_ENTRY

// Opened on the first call, which may wait while the loading is held back.
const SdlLibrary& Sdl();
// Loading is tried once per process, and a failure is kept as well. The returned struct is never
// destroyed, so references to it stay valid while the process ends.
const FluidSynthLibrary& FluidSynth();

// Keeps the ALSA library, which SDL opens to find a card, from printing its
// own errors: a machine without a card gets one line of ours instead. Once;
// nothing where the library is missing.
void QuietAlsa();

} // namespace audio
