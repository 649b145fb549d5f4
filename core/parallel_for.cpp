#include "core/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "core/worker_pool.h"

namespace kelvane {

// What the workers of one run share: the next index to hand out and whether to stop, and
// with stealing, what each worker holds of the batch it took.
class ParallelRun {
  public:
    ParallelRun(std::size_t count, std::size_t batch, unsigned workers, const ParallelPlan& plan)
        : m_nCount(count), m_nBatch(batch), m_nWorkers(workers), m_plan(plan) {
        if (plan.m_bStealing && count <= kMaxStealable) {
            try {
                m_holds = std::make_unique<Hold[]>(workers);
            } catch (const std::bad_alloc&) {
                // Whole batches then: the same indices, only shared out less evenly.
            }
        }
    }

    bool Take(unsigned worker, IndexRange& range) {
        if (m_bStopped.load(std::memory_order_relaxed)) {
            return false;
        }
        if (m_holds == nullptr) {
            return TakeBatch(range);
        }
        std::atomic<std::uint64_t>& own = m_holds[worker].m_nSpan;
        for (std::uint64_t span = own.load(std::memory_order_relaxed); Begin(span) < End(span);) {
            if (own.compare_exchange_weak(span, Span(Begin(span) + 1, End(span)),
                                          std::memory_order_relaxed)) {
                range = {Begin(span), Begin(span) + 1};
                return true;
            }
        }
        IndexRange batch;
        if (!TakeBatch(batch) && !Steal(worker, batch)) {
            return false;
        }
        // Nobody else writes an empty hold: thieves only shrink a hold they saw non-empty, and
        // compare against what they saw, which a hold never holds twice (its first index is
        // always one not yet handed out).
        own.store(Span(batch.m_nBegin + 1, batch.m_nEnd), std::memory_order_relaxed);
        range = {batch.m_nBegin, batch.m_nBegin + 1};
        return true;
    }

    void Stop() { m_bStopped.store(true, std::memory_order_relaxed); }
    bool Stopped() const { return m_bStopped.load(std::memory_order_relaxed); }
    const ParallelPlan& Plan() const { return m_plan; }

    // Runs one worker's part; memory running out in it ends the whole run.
    void Work(const std::function<void(WorkShare&)>& work, unsigned worker, bool polls) {
        WorkShare share(*this, worker, polls);
        try {
            work(share);
        } catch (const std::bad_alloc&) {
            Stop();
        }
    }

  private:
    // The rest of a worker's batch, [Begin, End) of m_nSpan, which the owner takes from the
    // front and thieves from the back. Every index not yet handed out is in the pool (from
    // m_nNext on) or in one hold, or on its way from one hold to its thief's, so a worker
    // that finds the pool and every hold empty may stop: what is left is in the hands of a
    // worker still running. The workers' other writes reach the calling thread by the join,
    // so relaxed steps do here too.
    struct alignas(64) Hold {
        std::atomic<std::uint64_t> m_nSpan{0};
    };

    // A hold's two ends share one word, so that either side moves its end in one step.
    static constexpr std::size_t kMaxStealable = 0xFFFFFFFF;
    static std::uint64_t Span(std::size_t begin, std::size_t end) {
        return (static_cast<std::uint64_t>(begin) << 32) | end;
    }
    static std::size_t Begin(std::uint64_t span) { return static_cast<std::size_t>(span >> 32); }
    static std::size_t End(std::uint64_t span) {
        return static_cast<std::size_t>(span & kMaxStealable);
    }

    // Hands out [m_nNext, m_nNext + size) with one atomic step, so that no two workers ever
    // get the same index; the order of the workers' writes reaches the calling thread by the
    // join, not through m_nNext, which is why relaxed steps do.
    bool TakeBatch(IndexRange& range) {
        std::size_t begin = m_nNext.load(std::memory_order_relaxed);
        for (;;) {
            if (begin >= m_nCount) {
                return false;
            }
            const std::size_t left = m_nCount - begin;
            std::size_t size = std::min(m_nBatch, left);
            if (m_plan.m_bShrinking) {
                size = std::clamp<std::size_t>(left / (std::size_t{2} * m_nWorkers), 1, size);
            }
            if (m_nNext.compare_exchange_weak(begin, begin + size, std::memory_order_relaxed)) {
                range = {begin, begin + size};
                return true;
            }
        }
    }

    // Takes the later half (rounded up) of the largest hold of another worker; false when
    // every hold is empty.
    bool Steal(unsigned thief, IndexRange& range) {
        for (;;) {
            unsigned victim = thief;
            std::size_t most = 0;
            for (unsigned w = 0; w < m_nWorkers; ++w) {
                const std::uint64_t span = m_holds[w].m_nSpan.load(std::memory_order_relaxed);
                if (w != thief && End(span) > Begin(span) && End(span) - Begin(span) > most) {
                    most = End(span) - Begin(span);
                    victim = w;
                }
            }
            if (most == 0) {
                return false;
            }
            std::atomic<std::uint64_t>& hold = m_holds[victim].m_nSpan;
            for (std::uint64_t span = hold.load(std::memory_order_relaxed);
                 Begin(span) < End(span);) {
                const std::size_t take = (End(span) - Begin(span) + 1) / 2;
                if (hold.compare_exchange_weak(span, Span(Begin(span), End(span) - take),
                                               std::memory_order_relaxed)) {
                    range = {End(span) - take, End(span)};
                    return true;
                }
            }
            // Emptied meanwhile: look again.
        }
    }

    const std::size_t m_nCount;
    const std::size_t m_nBatch;  // >= 1
    const unsigned m_nWorkers;   // >= 1
    const ParallelPlan& m_plan;
    std::atomic<bool> m_bStopped{false};  // memory ran out somewhere
    std::unique_ptr<Hold[]> m_holds;      // one per worker, with stealing
    // On a cache line of its own, the last of the object: every batch taken writes it, and
    // the fields above are read at every index.
    alignas(64) std::atomic<std::size_t> m_nNext{0};  // every index below it has left the pool
};

bool WorkShare::Next(IndexRange& range) {
    if (m_bPolls) {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastPoll >= m_run.Plan().m_pollInterval) {
            m_lastPoll = now;
            m_run.Plan().m_poll();
        }
    }
    return m_run.Take(m_nWorker, range);
}

namespace {

// Starts `worker` of the run on a thread of its own into `threads`, whose capacity has room
// for it; false when the system gives no thread.
template <class Body>
bool Launch(const ParallelPlan& plan, std::vector<std::thread>& threads, const Body& body,
            unsigned worker) {
    try {
        if (plan.m_launch) {
            threads.push_back(plan.m_launch([&body, worker] { body(worker); }));
        } else {
            threads.emplace_back([&body, worker] { body(worker); });
        }
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Reserves room for `count` threads, so that keeping a started one never allocates (a
// started thread that could not be kept would end the program); false when there is none.
bool ReserveThreads(std::vector<std::thread>& threads, std::size_t count) {
    try {
        threads.reserve(count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void JoinAll(std::vector<std::thread>& threads) {
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// Holds the started threads of a run, each prepared, until the calling thread has started
// them all and every one is through its preparation. Without a preparation nothing waits.
class StartGate {
  public:
    // A pool prepares its threads itself.
    explicit StartGate(const ParallelPlan& plan)
        : m_prepare(plan.m_pPool == nullptr ? plan.m_prepareThread : kNone) {}

    // On a started thread, before its work.
    void Pass() {
        if (!m_prepare) {
            return;
        }
        m_prepare();
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_nPrepared;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_bOpen; });
    }

    // On the calling thread, once `started` threads are all it could start.
    void Open(std::size_t started) {
        if (!m_prepare) {
            return;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this, started] { return m_nPrepared == started; });
        m_bOpen = true;
        m_changed.notify_all();
    }

  private:
    static inline const std::function<void()> kNone;

    const std::function<void()>& m_prepare;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_nPrepared = 0;  // guarded by m_mutex
    bool m_bOpen = false;         // guarded by m_mutex
};

// The calling thread works beside the threads.
void RunAlongside(ParallelRun& run, unsigned workers, const std::function<void(WorkShare&)>& work) {
    if (WorkerPool* pool = run.Plan().m_pPool) {
        const std::function<void(std::size_t)> job = [&](std::size_t i) {
            run.Work(work, static_cast<unsigned>(i) + 1, false);
        };
        if (workers > 1) {
            pool->Start(workers - 1, job);
        }
        run.Work(work, 0, false);
        pool->Wait();
        return;
    }
    std::vector<std::thread> threads;
    StartGate gate(run.Plan());
    const auto body = [&](unsigned worker) {
        gate.Pass();
        run.Work(work, worker, false);
    };
    if (workers > 1 && ReserveThreads(threads, workers - 1)) {
        for (unsigned w = 1; w < workers && Launch(run.Plan(), threads, body, w); ++w) {
        }
    }
    gate.Open(threads.size());
    run.Work(work, 0, false);
    JoinAll(threads);
}

// Polls every interval, and whenever a worker finishes, until `running` (guarded by
// `mutex`) is down to 0.
void PollUntilDone(ParallelRun& run, std::mutex& mutex, std::condition_variable& finished,
                   const unsigned& running) {
    std::unique_lock<std::mutex> lock(mutex);
    while (running > 0) {
        finished.wait_for(lock, run.Plan().m_pollInterval);
        lock.unlock();
        try {
            run.Plan().m_poll();
        } catch (const std::bad_alloc&) {
            run.Stop();
        }
        lock.lock();
    }
}

// The calling thread polls while the threads work; it works only when none started.
void RunAndPoll(ParallelRun& run, unsigned workers, const std::function<void(WorkShare&)>& work) {
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = 0;  // guarded by mutex: threads started and not yet through
    StartGate gate(run.Plan());
    const auto body = [&](unsigned worker) {
        gate.Pass();
        run.Work(work, worker, false);
        const std::lock_guard<std::mutex> lock(mutex);
        --running;
        finished.notify_one();
    };
    std::vector<std::thread> threads;
    std::size_t pooled = 0;
    if (WorkerPool* pool = run.Plan().m_pPool) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            running = workers;
        }
        const std::function<void(std::size_t)> job = [&](std::size_t i) {
            body(static_cast<unsigned>(i));
        };
        pooled = pool->Start(workers, job);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            running -= workers - static_cast<unsigned>(pooled);
        }
        if (pooled > 0) {
            PollUntilDone(run, mutex, finished, running);
            pool->Wait();
            return;
        }
        pool->Wait();
    } else if (ReserveThreads(threads, workers)) {
        for (unsigned w = 0; w < workers; ++w) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                ++running;
            }
            if (!Launch(run.Plan(), threads, body, w)) {
                const std::lock_guard<std::mutex> lock(mutex);
                --running;
                break;
            }
        }
    }
    if (threads.empty()) {
        run.Work(work, 0, true);
        return;
    }
    gate.Open(threads.size());
    PollUntilDone(run, mutex, finished, running);
    JoinAll(threads);
}

}  // namespace

ParallelResult ParallelFor(std::size_t count, const ParallelPlan& plan,
                           const std::function<void(WorkShare&)>& work) {
    if (count == 0) {
        return ParallelResult::Done;
    }
    const std::size_t batch = std::max<std::size_t>(plan.m_nBatch, 1);
    const std::size_t ranges =
        plan.m_bShrinking || plan.m_bStealing ? count : count / batch + (count % batch != 0);
    const auto workers =
        static_cast<unsigned>(std::min<std::size_t>(std::max(plan.m_nWorkers, 1U), ranges));
    ParallelRun run(count, batch, workers, plan);
    if (plan.m_poll) {
        RunAndPoll(run, workers, work);
    } else {
        RunAlongside(run, workers, work);
    }
    return run.Stopped() ? ParallelResult::OutOfMemory : ParallelResult::Done;
}

ParallelResult ParallelForEach(std::size_t count, unsigned workers,
                               const std::function<void(std::size_t)>& each, WorkerPool* pool) {
    ParallelPlan plan;
    plan.m_nWorkers = workers;
    plan.m_pPool = pool;
    return ParallelFor(count, plan, [&each](WorkShare& share) {
        for (IndexRange range; share.Next(range);) {
            for (std::size_t i = range.m_nBegin; i < range.m_nEnd; ++i) {
                each(i);
            }
        }
    });
}

unsigned HardwareThreads() {
    return std::max(std::thread::hardware_concurrency(), 1U);
}

}  // namespace kelvane
