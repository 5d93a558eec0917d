#pragma once
// Sound files decoded once and kept while the file stays the same (its path
// and stamp: size, times, inode), so that a chime's play only mixes. Memory is
// bounded: the least recently used sounds go first, and a sound too large for
// a quarter of the budget is decoded on each play. Safe from any thread.

#include "audio/SoundFile.h"

#include <QByteArray>
#include <QString>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace audio {

// A file as the mixer plays it.
struct DecodedSound {
    SoundInfo info;
    FileStamp stamp;
    std::shared_ptr<const std::vector<float>> pcm; // WAV: interleaved stereo at the rate
    QByteArray smf;                                // MIDI: the standard MIDI file
    qint64 bytes() const;
};

// Reads and decodes one file for the given output rate.
std::shared_ptr<const DecodedSound> DecodeSoundFile(const QString& path, SoundKind kind, int rate);

class SoundCache {
public:
    static constexpr qint64 DefaultBudgetBytes = qint64(64) << 20;
    static constexpr int MaxEntries = 64;

    explicit SoundCache(qint64 budgetBytes = DefaultBudgetBytes) : m_budget(budgetBytes) {}

    // The decoded file, from the cache while the file is unchanged, or else
    // read and decoded now and kept.
    std::shared_ptr<const DecodedSound> get(const QString& path, SoundKind kind, int rate);
    // Whether get() would answer from the cache.
    bool holds(const QString& path, SoundKind kind, int rate) const;
    void clear();

    struct Stats {
        int entries = 0;
        qint64 bytes = 0;
        long long hits = 0;
        long long misses = 0;
    };
    Stats stats() const;

private:
    struct Entry {
        QString path;
        SoundKind kind;
        int rate;
        std::shared_ptr<const DecodedSound> sound;
    };
    void keep(Entry entry);

    const qint64 m_budget;
    mutable std::mutex m_mutex;
    std::list<Entry> m_entries; // most recently used first
    qint64 m_bytes = 0;
    long long m_hits = 0;
    long long m_misses = 0;
};

} // namespace audio
