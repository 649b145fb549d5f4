#include "core/parallel_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/worker_pool.h"

namespace kelvane {
namespace {

struct ShareRow {
    std::size_t m_nCount;
    unsigned m_nWorkers;
    std::size_t m_nBatch;
    bool m_bShrinking;
    bool m_bStealing;
    bool m_bPoll;  // the calling thread polls instead of working
};

const ShareRow kShareRows[] = {
    {0, 4, 1, false, false, false},       {1, 4, 1, false, false, false},
    {1, 4, 32, true, false, true},        {2, 1, 1, false, false, false},
    {7, 3, 2, false, false, false},       {31, 4, 32, false, false, true},
    {32, 4, 32, false, false, false},     {33, 4, 32, true, false, false},
    {100, 0, 0, false, false, false},     {1000, 16, 1, false, false, true},
    {1000, 64, 7, true, false, false},    {4097, 7, 32, true, false, true},
    {10007, 15, 32, false, false, false}, {65536, 8, 32, true, false, false},
    {100003, 3, 1000, true, false, true}, {1, 4, 32, false, true, false},
    {40, 16, 32, false, true, true},      {1000, 64, 1000, false, true, false},
    {10007, 15, 32, true, true, false},   {100003, 4, 4096, false, true, true},
};

// Every index goes to one worker, once, within [0, count); no range is empty or larger than
// a batch; each worker runs once under a number of its own below the workers asked for. The
// same holds with threads of a pool that every row uses in turn.
TEST(ParallelForTest, EveryIndexOnceForAnySizeAndWorkers) {
    WorkerPool pool;
    for (const bool pooled : {false, true}) {
        for (const ShareRow& row : kShareRows) {
            std::unique_ptr<std::atomic<int>[]> taken(new std::atomic<int>[row.m_nCount + 1]());
            std::atomic<bool> badRange{false};
            std::mutex mutex;
            std::multiset<unsigned> workers;
            ParallelPlan plan;
            plan.m_nWorkers = row.m_nWorkers;
            plan.m_nBatch = row.m_nBatch;
            plan.m_bShrinking = row.m_bShrinking;
            plan.m_bStealing = row.m_bStealing;
            plan.m_pPool = pooled ? &pool : nullptr;
            if (row.m_bPoll) {
                plan.m_poll = [] {};
                plan.m_pollInterval = std::chrono::milliseconds(1);
            }
            const ParallelResult result = ParallelFor(row.m_nCount, plan, [&](WorkShare& share) {
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    workers.insert(share.Worker());
                }
                for (IndexRange range; share.Next(range);) {
                    if (range.m_nBegin >= range.m_nEnd || range.m_nEnd > row.m_nCount ||
                        range.m_nEnd - range.m_nBegin > std::max<std::size_t>(row.m_nBatch, 1)) {
                        badRange = true;
                        continue;
                    }
                    for (std::size_t i = range.m_nBegin; i < range.m_nEnd; ++i) {
                        ++taken[i];
                    }
                }
            });
            const std::string name =
                std::to_string(row.m_nCount) + " indices, " + std::to_string(row.m_nWorkers) +
                " workers, batch " + std::to_string(row.m_nBatch) +
                (row.m_bShrinking ? ", shrinking" : "") + (row.m_bStealing ? ", stealing" : "") +
                (pooled ? ", pooled" : "");
            EXPECT_EQ(result, ParallelResult::Done) << name;
            EXPECT_FALSE(badRange) << name;
            std::size_t once = 0;
            for (std::size_t i = 0; i < row.m_nCount; ++i) {
                once += taken[i] == 1 ? 1 : 0;
            }
            EXPECT_EQ(once, row.m_nCount) << name;
            const auto asked = std::max(row.m_nWorkers, 1U);
            EXPECT_LE(workers.size(), asked) << name;
            EXPECT_EQ(std::set<unsigned>(workers.begin(), workers.end()).size(), workers.size())
                << name;
            EXPECT_TRUE(workers.empty() || *workers.rbegin() < asked) << name;
        }
    }
}

// What a worker keeps in its own locals across its ranges adds up to the whole: nothing is
// shared but the indices.
TEST(ParallelForTest, PerWorkerStateAddsUp) {
    constexpr std::size_t kCount = 200000;
    constexpr unsigned kWorkers = 6;
    std::vector<std::size_t> sums(kWorkers);
    std::vector<std::size_t> counts(kWorkers);
    ParallelPlan plan;
    plan.m_nWorkers = kWorkers;
    plan.m_nBatch = 32;
    plan.m_bShrinking = true;
    const ParallelResult result = ParallelFor(kCount, plan, [&](WorkShare& share) {
        std::size_t sum = 0;
        std::size_t count = 0;
        std::vector<std::size_t> buffer;  // a worker's own buffer, as a formatter keeps
        for (IndexRange range; share.Next(range);) {
            buffer.clear();
            for (std::size_t i = range.m_nBegin; i < range.m_nEnd; ++i) {
                buffer.push_back(i);
            }
            for (const std::size_t i : buffer) {
                sum += i;
            }
            count += buffer.size();
        }
        sums[share.Worker()] = sum;
        counts[share.Worker()] = count;
    });
    ASSERT_EQ(result, ParallelResult::Done);
    std::size_t sum = 0;
    std::size_t count = 0;
    for (unsigned w = 0; w < kWorkers; ++w) {
        sum += sums[w];
        count += counts[w];
    }
    EXPECT_EQ(count, kCount);
    EXPECT_EQ(sum, kCount * (kCount - 1) / 2);
}

// Towards the end the ranges shrink to single indices, and they never grow on the way there.
TEST(ParallelForTest, ShrinkingBatchesEndInSingleIndices) {
    std::mutex mutex;
    std::vector<IndexRange> ranges;
    ParallelPlan plan;
    plan.m_nWorkers = 4;
    plan.m_nBatch = 32;
    plan.m_bShrinking = true;
    const ParallelResult result = ParallelFor(5000, plan, [&](WorkShare& share) {
        for (IndexRange range; share.Next(range);) {
            const std::lock_guard<std::mutex> lock(mutex);
            ranges.push_back(range);
        }
    });
    ASSERT_EQ(result, ParallelResult::Done);
    std::sort(ranges.begin(), ranges.end(),
              [](const IndexRange& a, const IndexRange& b) { return a.m_nBegin < b.m_nBegin; });
    ASSERT_GE(ranges.size(), 8U);
    EXPECT_EQ(ranges.front().m_nEnd - ranges.front().m_nBegin, 32U);
    for (std::size_t r = 1; r < ranges.size(); ++r) {
        EXPECT_LE(ranges[r].m_nEnd - ranges[r].m_nBegin,
                  ranges[r - 1].m_nEnd - ranges[r - 1].m_nBegin);
    }
    // The last indices, one for each worker and more, are handed out one by one.
    for (std::size_t r = ranges.size() - 8; r < ranges.size(); ++r) {
        EXPECT_EQ(ranges[r].m_nEnd - ranges[r].m_nBegin, 1U) << r;
    }
}

// Long indices side by side in one batch go to different workers: each of the first four
// waits until all four have begun, which only four workers at once can bring about.
TEST(ParallelForTest, StealingSpreadsLongIndicesOfOneBatch) {
    constexpr std::size_t kLong = 4;
    std::mutex mutex;
    std::condition_variable begun;
    std::size_t begunCount = 0;  // guarded by mutex
    bool gaveUp = false;
    std::set<unsigned> longWorkers;
    ParallelPlan plan;
    plan.m_nWorkers = kLong;
    plan.m_nBatch = 32;
    plan.m_bStealing = true;
    const ParallelResult result = ParallelFor(40, plan, [&](WorkShare& share) {
        for (IndexRange range; share.Next(range);) {
            for (std::size_t i = range.m_nBegin; i < range.m_nEnd; ++i) {
                if (i >= kLong) {
                    continue;
                }
                std::unique_lock<std::mutex> lock(mutex);
                longWorkers.insert(share.Worker());
                ++begunCount;
                begun.notify_all();
                // A failure here would otherwise hang: past a minute, the test fails instead.
                if (!begun.wait_for(lock, std::chrono::minutes(1),
                                    [&] { return begunCount >= kLong; })) {
                    gaveUp = true;
                }
            }
        }
    });
    ASSERT_EQ(result, ParallelResult::Done);
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(longWorkers.size(), kLong);
}

// A launcher that starts `limit` threads and then has none to give.
ThreadLauncher LauncherOf(unsigned limit, std::atomic<unsigned>& started) {
    return [limit, &started](std::function<void()> body) {
        if (started >= limit) {
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        ++started;
        return std::thread(std::move(body));
    };
}

struct FallbackRow {
    const char* m_szName;
    unsigned m_nStartable;  // threads the launcher gives
    bool m_bPoll;
    unsigned m_nMaxWorkers;  // worker numbers seen stay below it
};

const FallbackRow kFallbackRows[] = {
    {"no thread, caller works", 0, false, 1},
    {"no thread, caller polls", 0, true, 1},
    {"two threads of seven, caller works", 2, false, 3},
    {"two threads of seven, caller polls", 2, true, 2},
};

// Threads that cannot be started leave their share to those that did and to the calling
// thread, which takes all of it, polling between its ranges, when none did.
TEST(ParallelForTest, ThreadsThatCannotStartLeaveTheirShare) {
    constexpr std::size_t kCount = 20000;
    for (const FallbackRow& row : kFallbackRows) {
        std::atomic<unsigned> started{0};
        std::unique_ptr<std::atomic<int>[]> taken(new std::atomic<int>[kCount]());
        std::atomic<unsigned> maxWorker{0};
        std::atomic<bool> offCaller{false};
        std::atomic<int> polls{0};
        const std::thread::id caller = std::this_thread::get_id();
        ParallelPlan plan;
        plan.m_nWorkers = 7;
        plan.m_nBatch = 16;
        plan.m_launch = LauncherOf(row.m_nStartable, started);
        if (row.m_bPoll) {
            plan.m_poll = [&] {
                ++polls;
                offCaller = offCaller || std::this_thread::get_id() != caller;
            };
            plan.m_pollInterval = std::chrono::milliseconds(0);
        }
        const ParallelResult result = ParallelFor(kCount, plan, [&](WorkShare& share) {
            unsigned seen = maxWorker;
            while (share.Worker() > seen &&
                   !maxWorker.compare_exchange_weak(seen, share.Worker())) {
            }
            if (row.m_nStartable == 0 && std::this_thread::get_id() != caller) {
                offCaller = true;
            }
            for (IndexRange range; share.Next(range);) {
                for (std::size_t i = range.m_nBegin; i < range.m_nEnd; ++i) {
                    ++taken[i];
                }
            }
        });
        EXPECT_EQ(result, ParallelResult::Done) << row.m_szName;
        EXPECT_EQ(started, row.m_nStartable) << row.m_szName;
        EXPECT_LT(maxWorker, row.m_nMaxWorkers) << row.m_szName;
        EXPECT_FALSE(offCaller) << row.m_szName;
        if (row.m_bPoll && row.m_nStartable == 0) {
            EXPECT_GT(polls, 0) << row.m_szName;  // the first range comes after a poll
        }
        std::size_t once = 0;
        for (std::size_t i = 0; i < kCount; ++i) {
            once += taken[i] == 1 ? 1 : 0;
        }
        EXPECT_EQ(once, kCount) << row.m_szName;
    }
}

struct PrepareRow {
    const char* m_szName;
    unsigned m_nStartable;  // threads the launcher gives, of the seven asked for
    bool m_bPoll;
};

const PrepareRow kPrepareRows[] = {
    {"every thread, caller works", 7, false}, {"every thread, caller polls", 7, true},
    {"two threads, caller works", 2, false},  {"two threads, caller polls", 2, true},
    {"no thread, caller works", 0, false},    {"no thread, caller polls", 0, true},
};

// Every started thread is prepared, once, before any worker takes an index, and the calling
// thread never is. The preparations dawdle, so that a worker let on too early would see one
// still to come.
TEST(ParallelForTest, EveryStartedThreadIsPreparedBeforeAnyWork) {
    constexpr std::size_t kCount = 5000;
    for (const PrepareRow& row : kPrepareRows) {
        std::atomic<unsigned> started{0};
        std::atomic<unsigned> prepared{0};
        std::atomic<bool> callerPrepared{false};
        std::atomic<bool> tooEarly{false};
        std::atomic<std::size_t> done{0};
        const std::thread::id caller = std::this_thread::get_id();
        ParallelPlan plan;
        plan.m_nWorkers = 7;
        plan.m_nBatch = 8;
        plan.m_launch = LauncherOf(row.m_nStartable, started);
        plan.m_prepareThread = [&] {
            callerPrepared = callerPrepared || std::this_thread::get_id() == caller;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++prepared;
        };
        if (row.m_bPoll) {
            plan.m_poll = [] {};
            plan.m_pollInterval = std::chrono::milliseconds(1);
        }
        const ParallelResult result = ParallelFor(kCount, plan, [&](WorkShare& share) {
            for (IndexRange range; share.Next(range);) {
                if (prepared != started) {
                    tooEarly = true;
                }
                done += range.m_nEnd - range.m_nBegin;
            }
        });
        EXPECT_EQ(result, ParallelResult::Done) << row.m_szName;
        EXPECT_EQ(prepared, started) << row.m_szName;
        EXPECT_FALSE(callerPrepared) << row.m_szName;
        EXPECT_FALSE(tooEarly) << row.m_szName;
        EXPECT_EQ(done, kCount) << row.m_szName;
    }
}

struct FailureRow {
    const char* m_szName;
    bool m_bPoll;
    bool m_bCallerThrows;  // else a worker thread does
    bool m_bPollThrows;
};

const FailureRow kFailureRows[] = {
    {"a thread, caller works", false, false, false},
    {"the calling thread's own work", false, true, false},
    {"a thread, caller polls", true, false, false},
    {"the poll itself", true, false, true},
};

// Memory running out anywhere stops every worker and is reported once all have stopped: the
// run has more indices than any worker could ever get through, so it ends only by stopping.
TEST(ParallelForTest, OutOfMemoryStopsEveryWorker) {
    for (const FailureRow& row : kFailureRows) {
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> thrown{false};
        std::atomic<int> running{0};
        ParallelPlan plan;
        plan.m_nWorkers = 4;
        if (row.m_bPoll) {
            plan.m_pollInterval = std::chrono::milliseconds(1);
            plan.m_poll = [&] {
                if (row.m_bPollThrows && !thrown.exchange(true)) {
                    throw std::bad_alloc();
                }
            };
        }
        const ParallelResult result =
            ParallelFor(std::numeric_limits<std::size_t>::max(), plan, [&](WorkShare& share) {
                ++running;
                const bool onCaller = std::this_thread::get_id() == caller;
                for (IndexRange range; share.Next(range);) {
                    if (!row.m_bPollThrows && onCaller == row.m_bCallerThrows &&
                        range.m_nBegin > 1000 && !thrown.exchange(true)) {
                        throw std::bad_alloc();
                    }
                }
                --running;
            });
        EXPECT_EQ(result, ParallelResult::OutOfMemory) << row.m_szName;
        EXPECT_TRUE(thrown) << row.m_szName;
        // Every worker but the one that threw went through its loop to the end.
        EXPECT_EQ(running, row.m_bPollThrows ? 0 : 1) << row.m_szName;
    }
}

TEST(ParallelForTest, ForEachGivesEveryIndexOnce) {
    for (const std::size_t count : {0UL, 1UL, 5UL, 1000UL}) {
        for (const unsigned workers : {1U, 3U, 32U}) {
            std::unique_ptr<std::atomic<int>[]> taken(new std::atomic<int>[count + 1]());
            ASSERT_EQ(ParallelForEach(count, workers, [&](std::size_t i) { ++taken[i]; }),
                      ParallelResult::Done);
            EXPECT_EQ(std::count_if(taken.get(), taken.get() + count,
                                    [](const std::atomic<int>& n) { return n == 1; }),
                      static_cast<std::ptrdiff_t>(count))
                << count << " indices, " << workers << " workers";
        }
    }
}

}  // namespace
}  // namespace kelvane
