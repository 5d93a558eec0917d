#include "audio/AudioLibraries.h"

#include <QLibrary>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace audio {
namespace {

// Nothing here is ever destroyed: the audio threads may still use it while
// the process ends.
struct Hold {
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
};
Hold& TheHold() {
    static Hold* hold = new Hold;
    return *hold;
}

void WaitWhileHeld() {
    Hold& h = TheHold();
    std::unique_lock lock(h.mutex);
    // A start that never gets to release it still gets its sounds.
    h.released.wait_for(lock, std::chrono::seconds(3), [&h] { return !h.held; });
}

// Opened under its soname, as the system's loader would find it. It stays
// loaded for the process's life: threads of its own may still run at exit.
QLibrary* Open(const QString& soname, QString& problem) {
    static auto* keptMutex = new std::mutex;
    static auto* kept = new std::vector<std::unique_ptr<QLibrary>>;
    auto library = std::make_unique<QLibrary>(soname);
    if (!library->load()) {
        problem = library->errorString();
        return nullptr;
    }
    std::lock_guard lock(*keptMutex);
    kept->push_back(std::move(library));
    return kept->back().get();
}

// Waits while the loading is held, then opens the library and takes its
// entry points.
template <class Library>
void Load(Library& out, const char* what, const QString& soname,
          void (*entries)(Library&, QLibrary&, bool&)) {
    WaitWhileHeld();
    QLibrary* library = Open(soname, out.problem);
    if (!library) {
        out.problem = QStringLiteral("%1 not found (%2)").arg(QLatin1String(what), out.problem);
        return;
    }
    bool complete = true;
    entries(out, *library, complete);
    if (!complete) {
        out = Library{};
        out.problem =
            QStringLiteral("%1 lacks an entry point this program uses").arg(QLatin1String(what));
        return;
    }
    out.loaded = true;
}

#define KOBRELA_RESOLVE(f)                                                                         \
    out.f = reinterpret_cast<decltype(out.f)>(library.resolve(#f));                                \
    complete = complete && out.f != nullptr;

void LoadSdl(SdlLibrary& out, QLibrary& library, bool& complete) {
    KOBRELA_SDL_FUNCTIONS(KOBRELA_RESOLVE)
}

void LoadFluidSynth(FluidSynthLibrary& out, QLibrary& library, bool& complete) {
    KOBRELA_FLUID_FUNCTIONS(KOBRELA_RESOLVE)
}

#undef KOBRELA_RESOLVE

} // namespace

const SdlLibrary& Sdl() {
    static SdlLibrary& sdl = *new SdlLibrary;
    static std::once_flag once;
    std::call_once(once, [] { Load(sdl, "SDL2", QStringLiteral("libSDL2-2.0.so.0"), LoadSdl); });
    return sdl;
}

const FluidSynthLibrary& FluidSynth() {
    static FluidSynthLibrary& fluid = *new FluidSynthLibrary;
    static std::once_flag once;
    std::call_once(once, [] {
        Load(fluid, "FluidSynth", QStringLiteral("libfluidsynth.so.3"), LoadFluidSynth);
    });
    return fluid;
}

namespace {

// ALSA's error handler: printf-like, the source place first.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void SayNothing(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void QuietAlsa() {
    static std::once_flag once;
    std::call_once(once, [] {
        QString problem;
        // Kept loaded: SDL's own opening finds this instance, handler set.
        QLibrary* alsa = Open(QStringLiteral("libasound.so.2"), problem);
        if (!alsa) {
            return;
        }
        if (auto set =
                reinterpret_cast<AlsaSetErrorHandler>(alsa->resolve("snd_lib_error_set_handler"))) {
            set(&SayNothing);
        }
    });
}

void HoldLibraryLoading() {
    Hold& h = TheHold();
    std::lock_guard lock(h.mutex);
    h.held = true;
}

void ReleaseLibraryLoading() {
    Hold& h = TheHold();
    {
        std::lock_guard lock(h.mutex);
        if (!h.held) {
            return;
        }
        h.held = false;
    }
    h.released.notify_all();
}

} // namespace audio
