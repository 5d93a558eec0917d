#pragma once
// The General MIDI synthesizer (FluidSynth) that one channel renders its MIDI
// file with. It renders only when the mixer asks, so the player's clock is the
// mixed stream's.

#include <QByteArray>
#include <QString>
#include <memory>

namespace audio {

class MidiSynth {
public:
    // Loads the SoundFont; null with the reason when it cannot.
    static std::unique_ptr<MidiSynth> Create(int rate, const QString& soundFont, QString& problem);
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // Starts the tune from its beginning.
    void start(const QByteArray& smf);
    // Stops the tune and every note.
    void halt();
    // Writes frames of interleaved stereo into the buffer.
    void render(float* interleaved, int frames);
    // The tune has played out and no note rings on. The player itself only
    // reports its end some seconds after the last event.
    bool finished(bool pastEnd) const;

private:
    MidiSynth() = default;
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace audio
