#!/usr/bin/env python3
"""Writes the sample sounds in samples/sound/.

Chimes are struck-bell tones (a few partials, each dying away) as 16-bit mono
WAV files at 22050 Hz, so that playing them also exercises the resampler.
The tune is a type 0 MIDI file on the music box. Everything is computed, so
running this again gives the same bytes:

    python3 tools/samples/make_sounds.py
"""

import math
import pathlib
import struct
import wave

RATE = 22050
PEAK = 0.7  # of full scale, once all strikes of a chime are added

# Partials of the bell: (frequency ratio, amplitude, decay time in seconds).
PARTIALS = [(1.0, 1.0, 0.55), (2.0, 0.35, 0.30), (3.0, 0.15, 0.18), (4.2, 0.08, 0.10)]


def note(name):
    """Frequency of a note such as "A5" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    return 440.0 * 2 ** ((steps[name[0]] + 12 * (int(name[1:]) - 4)) / 12)


def strike(buf, start, freq, decay_scale=1.0, attack=0.004):
    first = int(start * RATE)
    length = int(5 * PARTIALS[0][2] * decay_scale * RATE)
    for i in range(length):
        if first + i >= len(buf):
            break
        t = i / RATE
        env = min(1.0, t / attack)
        s = 0.0
        for ratio, amp, decay in PARTIALS:
            s += amp * math.exp(-t / (decay * decay_scale)) * math.sin(2 * math.pi * freq * ratio * t)
        buf[first + i] += env * s


def chime(strikes, seconds, decay_scale=1.0):
    """strikes: (start in seconds, note name)."""
    buf = [0.0] * int(seconds * RATE)
    for start, name in strikes:
        strike(buf, start, note(name), decay_scale)
    # A short fade so that the file never ends on a click.
    fade = int(0.02 * RATE)
    for i in range(fade):
        buf[-1 - i] *= i / fade
    top = max(abs(s) for s in buf)
    return [s * PEAK / top for s in buf]


def beep(freq, seconds):
    n = int(seconds * RATE)
    edge = int(0.01 * RATE)
    out = []
    for i in range(n):
        env = min(1.0, i / edge, (n - 1 - i) / edge)
        out.append(0.4 * env * math.sin(2 * math.pi * freq * i / RATE))
    return out


def write_wav(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", round(s * 32767)) for s in samples))


def var_len(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.insert(0, 0x80 | (v & 0x7F))
        v >>= 7
    return bytes(out)


def write_midi(path, melody, division=480, tempo_us=500000, program=10):
    """melody: (note name, length in eighths); one voice on channel 0."""
    events = bytearray()
    events += b"\x00\xff\x51\x03" + tempo_us.to_bytes(3, "big")
    events += bytes([0x00, 0xC0, program])
    eighth = division // 2
    for name, eighths in melody:
        key = round(69 + 12 * math.log2(note(name) / 440.0))
        events += b"\x00" + bytes([0x90, key, 100])
        events += var_len(eighths * eighth) + bytes([0x80, key, 64])
    events += b"\x00\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, division)
    track = b"MTrk" + struct.pack(">I", len(events)) + bytes(events)
    path.write_bytes(header + track)


def main():
    out = pathlib.Path(__file__).resolve().parents[2] / "samples" / "sound"
    out.mkdir(parents=True, exist_ok=True)
    # Route set: a falling two-tone "pin-pon".
    write_wav(out / "route_set.wav", chime([(0.0, "E6"), (0.45, "C6")], 1.6))
    # Reset, also the keypad's key sound: a short soft beep.
    write_wav(out / "reset.wav", beep(1000.0, 0.12))
    # Stepping: one tone, and one, two or three rising tones by column value.
    write_wav(out / "step.wav", chime([(0.0, "G5")], 1.0))
    write_wav(out / "step1.wav", chime([(0.0, "A5")], 1.0))
    write_wav(out / "step2.wav", chime([(0.0, "C6"), (0.3, "E6")], 1.3))
    write_wav(out / "step3.wav", chime([(0.0, "C6"), (0.3, "E6"), (0.6, "G6")], 1.6))
    # Before an announcement: four rising tones, left to ring.
    write_wav(
        out / "pre_broadcast.wav",
        chime([(0.0, "F5"), (0.35, "A5"), (0.7, "C6"), (1.05, "F6")], 2.8, decay_scale=1.4),
    )
    write_midi(
        out / "tune.mid",
        [("C5", 1), ("E5", 1), ("G5", 1), ("C6", 2), ("G5", 1), ("A5", 1), ("F5", 1),
         ("G5", 2), ("E5", 1), ("D5", 1), ("C5", 4)],
    )


if __name__ == "__main__":
    main()
