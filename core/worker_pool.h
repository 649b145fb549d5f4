#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvane {

// The threads of one run's parallel stages (scan, sort, count, output), started when a stage
// first needs them and parked between stages, so that a run pays for each thread once. One
// stage at a time: Start and Wait are called from one thread, the one that owns the pool,
// never from a job.
class WorkerPool {
  public:
    // `prepare` runs first on every thread the pool starts (ParallelPlan's m_prepareThread);
    // it must not throw. It says whether what it changed is the thread's own from then on (a
    // descriptor table of its own): such a thread begins its job at once, for nothing it does
    // reaches a thread prepared after it; one that returns false waits until every thread of
    // the stage is prepared.
    explicit WorkerPool(std::function<bool()> prepare = {});
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    // Ends every thread; no stage may be running.
    ~WorkerPool();

    // Runs job(i) for each i in [0, n) on a pool thread of its own, where n is `count`, or
    // fewer when the system gives no more threads: the n it gives. Threads the pool lacks are
    // started here, and every one is prepared when this returns; a job begins before that
    // only on a thread whose preparation made it its own. `job` must not throw and must stay
    // alive until Wait returns.
    std::size_t Start(std::size_t count, const std::function<void(std::size_t)>& job);

    // Until every job of the last Start has returned; everything they wrote is then visible.
    void Wait();

    // Threads started so far.
    std::size_t Size() const;

  private:
    // Thread `index`, started while m_nStage was `stage`.
    void Park(std::size_t index, std::uint64_t stage);

    const std::function<bool()> m_prepare;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;     // a new stage, or the end
    std::condition_variable m_changed;  // a thread prepared, or a job done
    // All guarded by m_mutex. A stage is published by moving m_nStage on with m_pJob and
    // m_nCount set: thread i runs the job of every stage whose m_nCount is above i.
    std::vector<std::thread> m_threads;
    std::size_t m_nPrepared = 0;
    std::size_t m_nStarting = 0;  // threads this Start is still to start; none outside it
    std::uint64_t m_nStage = 0;
    const std::function<void(std::size_t)>* m_pJob = nullptr;
    std::size_t m_nCount = 0;
    std::size_t m_nRunning = 0;
    bool m_bEnding = false;
};

}  // namespace kelvane
