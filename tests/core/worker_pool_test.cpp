#include "core/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kelvane {
namespace {

struct StageRow {
    const char* m_szName;
    std::vector<std::size_t> m_counts;  // jobs asked for, stage by stage
};

const StageRow kStageRows[] = {
    {"one stage", {4}},
    {"growing", {1, 3, 8}},
    {"shrinking", {8, 3, 1}},
    {"none, then some", {0, 5, 0, 5}},
    {"the same again", {6, 6, 6, 6, 6}},
};

// Each stage runs each of its jobs once, on threads the pool keeps: a stage never starts a
// thread while the pool has one to spare, every thread is prepared once, on itself, before it
// runs a job, and the calling thread runs none.
TEST(WorkerPoolTest, StagesShareThreadsPreparedOnce) {
    for (const StageRow& row : kStageRows) {
        std::mutex mutex;
        std::set<std::thread::id> prepared;
        int preparations = 0;
        bool unprepared = false;
        bool onCaller = false;
        std::set<std::thread::id> used;
        const std::thread::id caller = std::this_thread::get_id();
        std::size_t most = 0;
        {
            WorkerPool pool([&] {
                const std::lock_guard<std::mutex> lock(mutex);
                prepared.insert(std::this_thread::get_id());
                ++preparations;
                return true;
            });
            for (const std::size_t count : row.m_counts) {
                std::unique_ptr<std::atomic<int>[]> runs(new std::atomic<int>[count + 1]());
                const std::function<void(std::size_t)> job = [&](std::size_t i) {
                    ++runs[i];
                    const std::lock_guard<std::mutex> lock(mutex);
                    unprepared = unprepared || prepared.count(std::this_thread::get_id()) == 0;
                    onCaller = onCaller || std::this_thread::get_id() == caller;
                    used.insert(std::this_thread::get_id());
                };
                const std::size_t given = pool.Start(count, job);
                pool.Wait();
                EXPECT_EQ(given, count) << row.m_szName;
                EXPECT_EQ(std::count(runs.get(), runs.get() + count, 1),
                          static_cast<std::ptrdiff_t>(count))
                    << row.m_szName;
                most = std::max(most, count);
                EXPECT_EQ(pool.Size(), most) << row.m_szName;
            }
        }
        EXPECT_EQ(preparations, static_cast<int>(most)) << row.m_szName;
        EXPECT_EQ(used.size(), most) << row.m_szName;
        EXPECT_FALSE(unprepared) << row.m_szName;
        EXPECT_FALSE(onCaller) << row.m_szName;
    }
}

// A thread the pool starts for a stage, when preparations do not make threads their own, is
// prepared before any job of that stage begins: the preparations dawdle, so that a job let on
// too early would see one still to come.
TEST(WorkerPoolTest, NewThreadsArePreparedBeforeTheStageBegins) {
    std::atomic<std::size_t> prepared{0};
    std::atomic<bool> tooEarly{false};
    WorkerPool pool([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++prepared;
        return false;
    });
    for (const std::size_t count : {2, 7}) {
        const std::function<void(std::size_t)> job = [&](std::size_t) {
            if (prepared != count) {
                tooEarly = true;
            }
        };
        pool.Start(count, job);
        pool.Wait();
    }
    EXPECT_FALSE(tooEarly);
    EXPECT_EQ(prepared, 7U);
}

// Jobs may begin on threads made their own while others are still being prepared, but Start
// hands the calling thread back only once every thread it started is prepared: the calling
// thread's own work may then touch what a preparation copies. The preparations dawdle, so
// that a Start that returned early would find some still to come.
TEST(WorkerPoolTest, StartReturnsOnceEveryThreadIsPrepared) {
    std::atomic<std::size_t> prepared{0};
    WorkerPool pool([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++prepared;
        return true;
    });
    std::atomic<std::size_t> runs{0};
    const std::function<void(std::size_t)> job = [&](std::size_t) { ++runs; };
    for (const std::size_t count : {3, 8, 2}) {
        const std::size_t given = pool.Start(count, job);
        EXPECT_EQ(prepared, pool.Size()) << count;
        pool.Wait();
        EXPECT_EQ(given, count);
    }
    EXPECT_EQ(runs, 13U);
    EXPECT_EQ(prepared, 8U);
}

}  // namespace
}  // namespace kelvane
