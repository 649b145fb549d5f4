#pragma once

// The request ledger of the line counter. Only the counter uses it (with its bulk form,
// core/bulk_lines.cpp), and the joining of a file's pieces counted apart
// (core/chunked_count.cpp).

#include <cstdint>

#include "core/line_counter.h"

namespace kelvane {

// What the text reader being reproduced would have asked for in one file: its limit, the
// number of its requests, and the ticks they make.
class RequestLedger {
  public:
    static constexpr std::int64_t kFirstLimit = 255;  // a 256-byte buffer less its NUL
    static constexpr std::int64_t kGrowth = 256;
    static constexpr std::int64_t kRequestsPerTick = 100;

    explicit RequestLedger(ProgressSink* progress) : m_progress(progress) {}

    // The growth rule: a line that needs a limit of `need` (its bytes with the LF) is read
    // again with a buffer 256 bytes larger until it fits. Grows `limit` and returns how many
    // re-reads that took; the limit never shrinks within a file.
    static std::int64_t GrowLimit(std::int64_t& limit, std::int64_t need) {
        if (need <= limit) {
            return 0;
        }
        const std::int64_t steps = (need - limit + kGrowth - 1) / kGrowth;
        limit += steps * kGrowth;
        return steps;
    }

    // The other face of the same rule: how many requests of a line found it not fitting
    // while only `available` bytes of it could be read (the line's own bytes, from its
    // start); each took the whole limit it had.
    std::int64_t FullRequestsWithin(std::int64_t available) const {
        return available >= m_nLimit ? (available - m_nLimit) / kGrowth + 1 : 0;
    }

    std::int64_t Limit() const { return m_nLimit; }
    std::int64_t Requests() const { return m_nRequests; }
    std::int64_t Grow(std::int64_t need) { return GrowLimit(m_nLimit, need); }

    void Add(std::int64_t count) {
        m_nRequests += count;
        TickUpTo(m_nRequests);
    }

    // For a caller that kept the limit and the count in locals meanwhile.
    void Set(std::int64_t limit, std::int64_t requests) {
        m_nLimit = limit;
        m_nRequests = requests;
        TickUpTo(requests);
    }

    // The count of requests at which the next tick is due; never reached without a sink.
    std::int64_t NextTick() const { return m_progress != nullptr ? m_nNextTick : INT64_MAX; }

    // One tick for each 100 requests of the file up to `requests`; returns NextTick().
    std::int64_t TickUpTo(std::int64_t requests) {
        if (m_progress == nullptr) {
            return INT64_MAX;
        }
        while (requests >= m_nNextTick) {
            m_nNextTick += kRequestsPerTick;
            m_progress->OnTick();
        }
        return m_nNextTick;
    }

  private:
    ProgressSink* m_progress;
    std::int64_t m_nLimit = kFirstLimit;
    std::int64_t m_nRequests = 0;
    std::int64_t m_nNextTick = kRequestsPerTick;
};

}  // namespace kelvane
