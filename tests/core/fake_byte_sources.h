#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>

#include "core/chunked_count.h"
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

// `bytes` read at any offset, from any thread: no read returns more than `maxRead` bytes, and
// with `errorAt` the bytes from that offset on are never handed out, as MemoryByteSource does:
// a read from before it returns what lies before it, one from it or after it fails.
class MemoryPositionalSource : public PositionalSource {
  public:
    explicit MemoryPositionalSource(std::string_view bytes,
                                    std::optional<std::size_t> errorAt = std::nullopt,
                                    std::size_t maxRead = SIZE_MAX)
        : m_bytes(bytes), m_errorAt(errorAt), m_nMaxRead(maxRead) {}

    std::int64_t ReadAt(std::int64_t offset, char* buffer, std::size_t size) override {
        const auto at = static_cast<std::size_t>(offset);
        if (m_errorAt && at >= *m_errorAt) {
            return -1;
        }
        const std::size_t end = m_errorAt ? std::min(*m_errorAt, m_bytes.size()) : m_bytes.size();
        if (at >= end) {
            return 0;
        }
        const std::size_t n = std::min({size, end - at, m_nMaxRead});
        std::memcpy(buffer, m_bytes.data() + at, n);
        return static_cast<std::int64_t>(n);
    }

  private:
    std::string_view m_bytes;
    std::optional<std::size_t> m_errorAt;
    std::size_t m_nMaxRead;
};

class TickCounter : public ProgressSink {
  public:
    void OnTick() override { ++m_nTicks; }
    std::int64_t m_nTicks = 0;
};

}  // namespace kelvane
