#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "core/line_counter.h"

namespace kelvane::test {

// Serves bytes from memory, at most `chunk` at a time, and fails once `failAt` bytes have
// been served (never, by default).
class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::string_view bytes, std::size_t chunk = SIZE_MAX,
                          std::size_t failAt = SIZE_MAX)
        : m_bytes(bytes), m_nChunk(chunk), m_nFailAt(failAt) {}

    std::int64_t Read(char* buffer, std::size_t size) override {
        if (m_nPos >= m_nFailAt) {
            return -1;
        }
        std::size_t n = std::min({size, m_nChunk, m_bytes.size() - m_nPos, m_nFailAt - m_nPos});
        std::memcpy(buffer, m_bytes.data() + m_nPos, n);
        m_nPos += n;
        return static_cast<std::int64_t>(n);
    }

  private:
    std::string m_bytes;
    std::size_t m_nChunk;
    std::size_t m_nFailAt;
    std::size_t m_nPos = 0;
};

}  // namespace kelvane::test
