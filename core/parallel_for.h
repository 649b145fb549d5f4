#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>

namespace kelvane {

class WorkerPool;

// How a parallel run ended. OutOfMemory: some worker (or the calling thread's poll) met
// std::bad_alloc; the others took no more work, and every one of them had stopped when the
// run returned. Which indices were done is then unknown.
enum class ParallelResult { Done, OutOfMemory };

// Indices [m_nBegin, m_nEnd) of a run, handed to one worker alone.
struct IndexRange {
    std::size_t m_nBegin = 0;
    std::size_t m_nEnd = 0;
};

// Starts a worker thread, as the std::thread constructor does; one that throws
// std::system_error or std::bad_alloc has started nothing.
using ThreadLauncher = std::function<std::thread(std::function<void()>)>;

// How a run shares out its indices, and what the calling thread does meanwhile.
struct ParallelPlan {
    // At most; 0 counts as 1; never more than there are batches, or indices when they
    // shrink or are stolen.
    unsigned m_nWorkers = 1;
    // Indices a worker takes at a time (0 counts as 1): unless they shrink or are stolen, the
    // ranges are [k * m_nBatch, min(count, (k + 1) * m_nBatch)). Neighbours go to one worker, so
    // that what it writes per index shares no cache line with another worker's, and what it reads
    // (files of one folder) stays near.
    std::size_t m_nBatch = 1;
    // Batches shrink towards the end: a worker takes half its share of what is left, at most
    // m_nBatch and at least one index, so that a few long indices at the end still go to
    // different workers.
    bool m_bShrinking = false;
    // A worker takes its batch one index at a time, and one that finds no batch left takes
    // the later half of what another still holds (the most held): long indices anywhere,
    // even side by side in one batch, still go to different workers. Neighbours stay
    // together but for those split off.
    bool m_bStealing = false;
    // Without it, the calling thread is worker 0 and m_nWorkers - 1 threads join it. With it,
    // m_nWorkers threads do the work while the calling thread calls m_poll every
    // m_pollInterval (and whenever a worker finishes) until all have stopped; when no thread
    // can be started, the calling thread does the work alone and polls between its ranges.
    std::function<void()> m_poll;
    std::chrono::milliseconds m_pollInterval{100};
    ThreadLauncher m_launch;  // empty: std::thread
    // Called first on every thread the run starts, never on the calling thread, and no worker
    // takes an index until every started thread is through it: what it changes in a thread's
    // own state (a descriptor table of its own) is in place before any worker of the run
    // acts. It must not throw.
    std::function<void()> m_prepareThread;
    // With a pool, the threads come from it, prepared as it prepares them, and m_launch and
    // m_prepareThread go unused. Not owned; no other run may use it meanwhile.
    WorkerPool* m_pPool = nullptr;
};

class ParallelRun;

// One worker's view of a run: where it takes its next range from.
class WorkShare {
  public:
    // The next range for this worker; false once none is left or the run stops.
    bool Next(IndexRange& range);
    // 0 .. m_nWorkers - 1, one number per worker of the run.
    unsigned Worker() const { return m_nWorker; }

  private:
    friend class ParallelRun;
    WorkShare(ParallelRun& run, unsigned worker, bool polls)
        : m_run(run), m_nWorker(worker), m_bPolls(polls) {}

    ParallelRun& m_run;
    unsigned m_nWorker;
    bool m_bPolls;  // the calling thread working alone under a plan with a poll
    std::chrono::steady_clock::time_point m_lastPoll{};
};

// Runs `work` once on each worker of `plan`. Each worker keeps whatever state it needs in
// `work`'s locals and takes ranges from its WorkShare until it gives none; every index of
// [0, count) goes to exactly one worker, once, unless the run stops. `work` may throw
// std::bad_alloc and nothing else: the run then stops and says so. Threads that cannot be started
// leave their share to the workers that did start, and to the calling thread. Everything the
// workers wrote is visible to the calling thread once this returns.
[[nodiscard]] ParallelResult ParallelFor(std::size_t count, const ParallelPlan& plan,
                                         const std::function<void(WorkShare&)>& work);

// Calls each(i) for every i in [0, count), one index at a time, on up to `workers` threads
// with the calling thread among them, the others from `pool` when there is one.
[[nodiscard]] ParallelResult ParallelForEach(std::size_t count, unsigned workers,
                                             const std::function<void(std::size_t)>& each,
                                             WorkerPool* pool = nullptr);

// The number of threads the machine runs at once; 1 when it cannot tell.
unsigned HardwareThreads();

}  // namespace kelvane
