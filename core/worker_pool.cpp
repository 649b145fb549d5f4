#include "core/worker_pool.h"

#include <new>
#include <system_error>
#include <utility>

namespace kelvane {

WorkerPool::WorkerPool(std::function<bool()> prepare) : m_prepare(std::move(prepare)) {}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bEnding = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void WorkerPool::Park(std::size_t index, std::uint64_t stage) {
    const bool own = !m_prepare || m_prepare();
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_nPrepared;
    m_changed.notify_all();
    for (std::uint64_t seen = stage;;) {
        m_wake.wait(lock, [&] { return m_bEnding || m_nStage != seen; });
        if (m_bEnding) {
            return;
        }
        seen = m_nStage;
        if (index >= m_nCount) {
            continue;
        }
        if (!own) {
            // It shares what a thread still to be prepared would copy.
            m_changed.wait(lock,
                           [this] { return m_nStarting == 0 && m_nPrepared == m_threads.size(); });
        }
        const std::function<void(std::size_t)>& job = *m_pJob;
        lock.unlock();
        job(index);
        lock.lock();
        if (--m_nRunning == 0) {
            m_changed.notify_all();
        }
    }
}

std::size_t WorkerPool::Start(std::size_t count, const std::function<void(std::size_t)>& job) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::size_t had = m_threads.size();
    bool room = true;
    try {
        m_threads.reserve(count);
    } catch (const std::bad_alloc&) {
        room = false;
    }
    // The stage is published first, so that each new thread takes its job as soon as it is
    // prepared (it starts having seen the stage before); the lock is let go while a thread
    // starts, for those started before it to take it.
    m_pJob = &job;
    m_nCount = count;
    m_nRunning = count < had ? count : had;
    m_nStarting = room && count > had ? count - had : 0;
    const std::uint64_t before = m_nStage++;
    lock.unlock();
    m_wake.notify_all();
    lock.lock();
    while (m_nStarting > 0) {
        const std::size_t index = m_threads.size();
        ++m_nRunning;
        lock.unlock();
        std::thread thread;
        try {
            thread = std::thread([this, index, before] { Park(index, before); });
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        lock.lock();
        if (!thread.joinable()) {
            --m_nRunning;
            break;
        }
        m_threads.push_back(std::move(thread));  // within the reserved room: never throws
        --m_nStarting;
    }
    m_nStarting = 0;
    const std::size_t given = count < m_threads.size() ? count : m_threads.size();
    m_nCount = given;
    m_changed.notify_all();
    // The calling thread's own share, which may open descriptors in the table the process
    // shares, begins only once no thread is left to copy that table.
    m_changed.wait(lock, [this] { return m_nPrepared == m_threads.size(); });
    return given;
}

void WorkerPool::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_nRunning == 0; });
    m_pJob = nullptr;
    m_nCount = 0;
}

std::size_t WorkerPool::Size() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads.size();
}

}  // namespace kelvane
