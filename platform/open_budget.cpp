#include "platform/open_budget.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace kelvane {

namespace {

// A holder that keeps its file long (a huge one) is waited for in slices, so a waiter never
// depends on a wake-up it might miss.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);

}  // namespace

bool IsResourceShortage(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == EAGAIN;
}

OpenBudget& OpenBudget::Shared() {
    static OpenBudget budget;
    return budget;
}

void OpenBudget::WaitForRoom(std::unique_lock<std::mutex>& lock) {
    ++m_nWaiting;
    while (m_nCapacity >= 0 && m_nOpen >= m_nCapacity) {
        m_changed.wait_for(lock, kWaitSlice);
    }
    --m_nWaiting;
    ++m_nOpen;
}

void OpenBudget::Acquire() {
    if (!m_bLimited.load()) {
        // One that slips in as the limit is being set only meets a shortage and gives way.
        ++m_nOpen;
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    WaitForRoom(lock);
}

bool OpenBudget::TryAcquire() {
    if (m_bLimited.load()) {
        return false;
    }
    ++m_nOpen;
    return true;
}

bool OpenBudget::GiveWay(int error, int& pauses) {
    std::unique_lock<std::mutex> lock(m_mutex);
    --m_nOpen;
    if (m_nWaiting > 0) {
        m_changed.notify_all();
    }
    if (!IsResourceShortage(error)) {
        return false;
    }
    if (m_nOpen > 0) {
        // Others hold descriptors: no more files than they hold now, and the next try comes
        // when one of them is closed.
        m_nCapacity = m_nCapacity < 0 ? m_nOpen.load() : std::min(m_nCapacity, m_nOpen.load());
        m_bLimited = true;
        const std::uint64_t seen = m_nReleases;
        ++m_nWaiting;
        while (m_nReleases == seen && m_nOpen > 0) {
            m_changed.wait_for(lock, kWaitSlice);
        }
        --m_nWaiting;
    } else if (m_nCapacity != 1) {
        // Nobody else held one when looked at, but one may have come and gone since the
        // failed open: from now on one file at a time, so that the next failure is certain.
        m_nCapacity = 1;
        m_bLimited = true;
    } else {
        // Alone and still short: the shortage lies outside the budget (other descriptors of
        // the process, the whole system); a few growing pauses, then it stands.
        if (pauses >= kMaxPauses) {
            return false;
        }
        ++pauses;
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << pauses));
        lock.lock();
    }
    WaitForRoom(lock);
    return true;
}

void OpenBudget::Release() {
    --m_nOpen;
    ++m_nReleases;
    if (m_nWaiting.load() > 0) {
        // Under the lock, so that a waiter between its test and its wait is not passed by.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_changed.notify_all();
    }
}

std::int64_t OpenBudget::Capacity() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_nCapacity;
}

}  // namespace kelvane
