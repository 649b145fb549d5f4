#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kelvane {

// Whether an open failed for want of resources (descriptors, kernel memory) rather than
// because of the file itself: such a failure says nothing about the file and may pass.
bool IsResourceShortage(int error);

// Shares the process's descriptors among threads that each hold one open file at a time.
// An open that fails for want of resources is never taken as "cannot be opened": the
// opener gives way, lowering how many files may be open at once to what the others hold,
// waits until one of them closes, and tries again. Only when no other file of the budget
// is open and a few pauses do not help does the failure stand; then it was not for want of
// the budget's own descriptors, so every number of threads meets it alike.
class OpenBudget {
  public:
    // The budget that every file opened for counting goes through.
    static OpenBudget& Shared();

    // Waits for room to open one more file; pair with GiveWay or Release.
    void Acquire();

    // Takes room for one more file only while no shortage has been met, never waiting;
    // true when it did (pair with Release).
    bool TryAcquire();

    // Whether a shortage has been met.
    bool Limited() const { return m_bLimited.load(); }

    // After a failed open with `error`: true when the caller holds room again and should try
    // once more; false when the failure stands, and the caller holds nothing. `pauses`
    // starts at 0 for each file and is kept between calls.
    bool GiveWay(int error, int& pauses);

    // After the file opened under Acquire has been closed.
    void Release();

    // How many files may be open at once now; no limit until a shortage was met.
    std::int64_t Capacity() const;

  private:
    static constexpr int kMaxPauses = 6;

    void WaitForRoom(std::unique_lock<std::mutex>& lock);

    // Until a shortage is met nothing waits, and opening and closing touch only the atomic
    // counters, never the mutex: with many workers on many small files a lock per open
    // would be a point they all queue at.
    std::atomic<bool> m_bLimited{false};
    std::atomic<std::int64_t> m_nOpen{0};       // files of the budget open or being opened
    std::atomic<std::uint64_t> m_nReleases{0};  // grows at every Release: waiters see a change
    std::atomic<int> m_nWaiting{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_nCapacity = -1;  // guarded by m_mutex; -1: no limit; else >= 1
};

}  // namespace kelvane
