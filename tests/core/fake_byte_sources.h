#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>

#include "core/line_counter.h"

namespace kelvane {

// Hands out `bytes` front to back. With a short-read seed each read returns 1 to 7 bytes
// however many were asked for, and never more than `maxRead`; with `errorAt` the bytes from
// that offset on are never handed out: the read that reaches it returns what lies before it,
// and every later read fails.
class MemoryByteSource : public ByteSource {
  public:
    explicit MemoryByteSource(std::string_view bytes,
                              std::optional<std::size_t> errorAt = std::nullopt,
                              std::optional<std::uint64_t> shortReadSeed = std::nullopt,
                              std::size_t maxRead = SIZE_MAX)
        : m_bytes(bytes), m_errorAt(errorAt), m_nMaxRead(maxRead) {
        if (shortReadSeed) {
            m_shortReads.emplace(*shortReadSeed);
        }
    }

    std::int64_t Read(char* buffer, std::size_t size) override {
        const std::size_t end = m_errorAt ? std::min(*m_errorAt, m_bytes.size()) : m_bytes.size();
        if (m_errorAt && m_nPos >= *m_errorAt) {
            return -1;
        }
        std::size_t n = std::min({size, end - m_nPos, m_nMaxRead});
        if (m_shortReads) {
            n = std::min<std::size_t>(n, std::uniform_int_distribution<int>(1, 7)(*m_shortReads));
        }
        std::memcpy(buffer, m_bytes.data() + m_nPos, n);
        m_nPos += n;
        return static_cast<std::int64_t>(n);
    }

  private:
    std::string_view m_bytes;
    std::optional<std::size_t> m_errorAt;
    std::optional<std::mt19937_64> m_shortReads;
    std::size_t m_nMaxRead;
    std::size_t m_nPos = 0;  // bytes handed out so far
};

class TickCounter : public ProgressSink {
  public:
    void OnTick() override { ++m_nTicks; }
    std::int64_t m_nTicks = 0;
};

}  // namespace kelvane
