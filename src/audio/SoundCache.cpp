/*
 * Answers each request by stamping the file first and then searching for an entry with the same
 * path, kind and rate whose stamp still matches. On a miss the file is decoded and passed to
 * keep(), which makes room from the back of the list. The mutex covers the list, the byte total
 * and the counters, but is released while a file is stamped or decoded, so two threads that miss
 * on one file may both decode it.
 */
#include "audio/SoundCache.h"

#include "audio/MidiFile.h"
#include "audio/WaveDecoder.h"

#include <algorithm>

namespace audio {

qint64 DecodedSound::bytes() const {
    return qint64(sizeof(DecodedSound)) + (pcm ? qint64(pcm->size() * sizeof(float)) : 0) +
           smf.size();
}

std::shared_ptr<const DecodedSound> DecodeSoundFile(const QString& path, SoundKind kind, int rate) {
    auto sound = std::make_shared<DecodedSound>();
    sound->info.kind = kind;
    QByteArray bytes;
    const qint64 limit = kind == SoundKind::Wave ? MaxWaveFileBytes : MaxMidiFileBytes;
    if (!ReadSoundFile(path, limit, bytes, sound->info.problem, &sound->stamp)) {
        return sound;
    }
    if (kind == SoundKind::Wave) {
        DecodedWave wave = DecodeWave(bytes, rate);
        sound->info = wave.info;
        if (sound->info.playable) {
            sound->pcm = std::make_shared<const std::vector<float>>(std::move(wave.frames));
        }
    } else {
        MidiFile midi = InspectMidi(bytes);
        sound->info = midi.info;
        sound->smf = std::move(midi.smf);
    }
    return sound;
}

namespace {

template <typename Entries>
auto FindEntry(Entries& entries, const QString& path, SoundKind kind, int rate) {
    return std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
        return e.path == path && e.kind == kind && e.rate == rate;
    });
}

} // namespace

std::shared_ptr<const DecodedSound> SoundCache::get(const QString& path, SoundKind kind, int rate) {
    FileStamp stamp;
    QString problem;
    if (!StampSoundFile(path, stamp, problem)) {
        auto missing = std::make_shared<DecodedSound>();
        missing->info.kind = kind;
        missing->info.problem = problem;
        return missing;
    }
    {
        std::lock_guard lock(m_mutex);
        const auto it = FindEntry(m_entries, path, kind, rate);
        // A stale entry stays in the list here; keep() replaces it once the new decode is done.
        if (it != m_entries.end() && it->sound->stamp == stamp) {
            ++m_hits;
            // Splicing relinks the node without copying it, so the iterator is still valid on the
            // next line.
            m_entries.splice(m_entries.begin(), m_entries, it);
            return it->sound;
        }
        ++m_misses;
    }
    auto sound = DecodeSoundFile(path, kind, rate);
    // A file that could not be read says nothing about the next attempt.
    if (sound->stamp.size >= 0) {
        std::lock_guard lock(m_mutex);
        keep(Entry{path, kind, rate, sound});
    }
    return sound;
}

bool SoundCache::holds(const QString& path, SoundKind kind, int rate) const {
    FileStamp stamp;
    QString problem;
    if (!StampSoundFile(path, stamp, problem)) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    const auto it = FindEntry(m_entries, path, kind, rate);
    return it != m_entries.end() && it->sound->stamp == stamp;
}

void SoundCache::keep(Entry entry) {
    const auto old = FindEntry(m_entries, entry.path, entry.kind, entry.rate);
    if (old != m_entries.end()) {
        m_bytes -= old->sound->bytes();
        m_entries.erase(old);
    }
    const qint64 size = entry.sound->bytes();
    // With the default 64 MB budget the bound is 16 MB, about 43 seconds of stereo floats at 48
    // kHz (384000 bytes a second). The old entry is already gone by now, so no outdated sound
    // stays behind.
    if (size > m_budget / 4) {
        return;
    }
    while (!m_entries.empty() &&
           (m_bytes + size > m_budget || int(m_entries.size()) >= MaxEntries)) {
        m_bytes -= m_entries.back().sound->bytes();
        m_entries.pop_back();
    }
    m_bytes += size;
    m_entries.push_front(std::move(entry));
}

void SoundCache::clear() {
    // Declared before the lock and therefore destroyed after it, so the sounds are freed with the
    // mutex released.
    std::list<Entry> released;
    std::lock_guard lock(m_mutex);
    released.swap(m_entries);
    m_bytes = 0;
}

SoundCache::Stats SoundCache::stats() const {
    std::lock_guard lock(m_mutex);
    return Stats{int(m_entries.size()), m_bytes, m_hits, m_misses};
}

} // namespace audio
