/*
 * Passes jobs through a mutex-guarded queue to a single thread, with one condition variable waking
 * both that thread and callers of drain().
 */
#include "audio/Worker.h"

namespace audio {

Worker::~Worker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void Worker::post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // Tested under the mutex, so that simultaneous first posts start one thread only.
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
        }
    }
    m_changed.notify_all();
}

void Worker::drain() {
    std::unique_lock lock(m_mutex);
    // The running job has already left the queue, hence m_busy.
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void Worker::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping) {
            return;
        }
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        // Unlocked so that a job may itself call post().
        lock.unlock();
        job();
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

} // namespace audio
