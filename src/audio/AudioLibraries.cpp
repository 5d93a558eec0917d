#include "audio/AudioLibraries.h"

#include <QLibrary>
#include <QStringList>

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

// The library under the first of its names that opens. It stays loaded for
// the process's life: threads of its own may still run at exit.
QLibrary* Open(const QStringList& names, QString& problem) {
    static auto* keptMutex = new std::mutex;
    static auto* kept = new std::vector<std::unique_ptr<QLibrary>>;
    for (const QString& name : names) {
        const qsizetype at = name.indexOf(QLatin1Char('@'));
        auto library = at < 0 ? std::make_unique<QLibrary>(name)
                              : std::make_unique<QLibrary>(name.left(at), name.mid(at + 1).toInt());
        if (library->load()) {
            std::lock_guard lock(*keptMutex);
            kept->push_back(std::move(library));
            return kept->back().get();
        }
        problem = library->errorString();
    }
    return nullptr;
}

// Waits while the loading is held, then opens the library under the first of
// `names` that loads and takes its entry points. "name@major" asks for that
// major version, as the run-time library is named on systems that version
// their libraries; the plain name comes next, then the file the build linked
// against.
template <class Library>
void Load(Library& out, const char* what, const QStringList& names,
          void (*entries)(Library&, QLibrary&, bool&)) {
    WaitWhileHeld();
    QLibrary* library = Open(names, out.problem);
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
    std::call_once(once, [] {
        Load(sdl, "SDL2",
             {QStringLiteral("SDL2-2.0@0"), QStringLiteral("SDL2"),
              QStringLiteral(KOBRELA_SDL2_LINKED)},
             LoadSdl);
    });
    return sdl;
}

const FluidSynthLibrary& FluidSynth() {
    static FluidSynthLibrary& fluid = *new FluidSynthLibrary;
    static std::once_flag once;
    std::call_once(once, [] {
        Load(fluid, "FluidSynth",
             {QStringLiteral("fluidsynth@3"), QStringLiteral("fluidsynth@2"),
              QStringLiteral("libfluidsynth-3"), QStringLiteral("fluidsynth"),
              QStringLiteral(KOBRELA_FLUIDSYNTH_LINKED)},
             LoadFluidSynth);
    });
    return fluid;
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
