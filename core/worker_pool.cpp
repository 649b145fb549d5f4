#include "core/worker_pool.h"

#include <new>
#include <system_error>
#include <utility>

namespace kelvane {

WorkerPool::WorkerPool(std::function<void()> prepare) : m_prepare(std::move(prepare)) {}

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
    if (m_prepare) {
        m_prepare();
    }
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
    while (m_threads.size() < count) {
        try {
            m_threads.reserve(count);
            const std::size_t index = m_threads.size();
            const std::uint64_t stage = m_nStage;
            m_threads.emplace_back([this, index, stage] { Park(index, stage); });
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    // A new thread's preparation sees only what the calling thread holds now: no job of the
    // stage, the calling thread's own share beside them among them, has begun.
    m_changed.wait(lock, [this] { return m_nPrepared == m_threads.size(); });
    const std::size_t given = count < m_threads.size() ? count : m_threads.size();
    m_pJob = &job;
    m_nCount = given;
    m_nRunning = given;
    ++m_nStage;
    lock.unlock();
    m_wake.notify_all();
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
