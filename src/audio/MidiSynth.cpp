/*
 * Plays one MIDI tune at a time into a float stereo buffer. Create makes the settings, the synth
 * and the loaded SoundFont once, and a failure at any step yields null and a reason. Each start
 * then puts a fresh player on that same synth, so changing tunes never reloads the SoundFont.
 */
#include "audio/MidiSynth.h"

#include "audio/AudioLibraries.h"

#include <QFile>
#include <QFileInfo>

#include <mutex>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace audio {
namespace {

// Log handlers belong to the whole process, so one pass serves every synth; a null handler drops
// that level's messages.
void SilenceFluidSynthLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!FluidSynth().loaded) {
            return;
        }
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
            FluidSynth().fluid_set_log_function(level, nullptr, nullptr);
        }
    });
}

} // namespace

struct MidiSynth::Impl {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
};

std::unique_ptr<MidiSynth> MidiSynth::Create(int rate, const QString& soundFont, QString& problem) {
    if (!FluidSynth().loaded) {
        problem = FluidSynth().problem;
        return nullptr;
    }
    SilenceFluidSynthLog();
    if (!QFileInfo(soundFont).isFile()) {
        problem = QStringLiteral("no SoundFont at %1").arg(soundFont);
        return nullptr;
    }
    // From here an early return destroys s, and the destructor frees whatever was already made.
    auto s = std::unique_ptr<MidiSynth>(new MidiSynth);
    s->m = std::make_unique<Impl>();
    Impl& m = *s->m;
    m.settings = FluidSynth().new_fluid_settings();
    if (!m.settings) {
        problem = QStringLiteral("cannot start the synthesizer");
        return nullptr;
    }
    FluidSynth().fluid_settings_setnum(m.settings, "synth.sample-rate", rate);
    FluidSynth().fluid_settings_setint(m.settings, "synth.lock-memory", 0);
    FluidSynth().fluid_settings_setint(m.settings, "synth.cpu-cores", 1);
    // The tune advances by frames rendered; on the system timer it would run on while nobody
    // renders.
    FluidSynth().fluid_settings_setstr(m.settings, "player.timing-source", "sample");
    // The default gain of 0.2 leaves a tune far below the WAV chimes.
    FluidSynth().fluid_settings_setnum(m.settings, "synth.gain", 0.8);
    m.synth = FluidSynth().new_fluid_synth(m.settings);
    if (!m.synth) {
        problem = QStringLiteral("cannot start the synthesizer");
        return nullptr;
    }
    const QByteArray path = QFile::encodeName(soundFont);
#ifdef _OPENMP
    // The loader's parallel team leaves its threads spinning after the load,
    // and a SoundFont of this size needs no team. The setting is the calling
    // thread's own.
    omp_set_num_threads(1);
#endif
    if (FluidSynth().fluid_synth_sfload(m.synth, path.constData(), 1) == FLUID_FAILED) {
        problem = QStringLiteral("cannot load the SoundFont %1").arg(soundFont);
        return nullptr;
    }
    return s;
}

// Teardown runs against the order of creation: the player uses the synth, and the synth uses the
// settings.
MidiSynth::~MidiSynth() {
    if (!m) {
        return;
    }
    halt();
    if (m->synth) {
        FluidSynth().delete_fluid_synth(m->synth);
    }
    if (m->settings) {
        FluidSynth().delete_fluid_settings(m->settings);
    }
}

void MidiSynth::start(const QByteArray& smf) {
    halt();
    m->player = FluidSynth().new_fluid_player(m->synth);
    if (!m->player) {
        return;
    }
    // The player copies the bytes, so smf need not outlive this call. On failure no player is
    // left, and finished() reports true at once.
    if (FluidSynth().fluid_player_add_mem(m->player, smf.constData(), size_t(smf.size())) !=
            FLUID_OK ||
        FluidSynth().fluid_player_play(m->player) != FLUID_OK) {
        halt();
    }
}

void MidiSynth::halt() {
    if (m->player) {
        FluidSynth().fluid_player_stop(m->player);
        FluidSynth().delete_fluid_player(m->player);
        m->player = nullptr;
    }
    if (m->synth) {
        FluidSynth().fluid_synth_all_sounds_off(m->synth, -1);
        // Clears the programs, controllers and pitch bends the last tune set, which would
        // otherwise colour the next one.
        FluidSynth().fluid_synth_system_reset(m->synth);
    }
}

void MidiSynth::render(float* interleaved, int frames) {
    // Left starts at offset 0 and right at 1, both with stride 2: frame 3 lands in elements 6 and
    // 7. The buffer must hold 2 * frames floats.
    FluidSynth().fluid_synth_write_float(m->synth, frames, interleaved, 0, 2, interleaved, 1, 2);
}

bool MidiSynth::finished(bool pastEnd) const {
    if (!m->player) {
        return true;
    }
    // pastEnd stands in for the player's late report, but sounding voices still count: with
    // pastEnd true and 3 voices active the answer is false.
    const bool done =
        pastEnd || FluidSynth().fluid_player_get_status(m->player) == FLUID_PLAYER_DONE;
    return done && FluidSynth().fluid_synth_get_active_voice_count(m->synth) == 0;
}

} // namespace audio
