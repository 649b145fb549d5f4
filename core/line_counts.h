#pragma once

#include <cstdint>
#include <limits>

namespace kelvane {

// a + b, held at the int64 limits instead of overflowing. Counts read from files cannot reach
// them, but entries are plain data that any caller may fill, and a sum must stay defined.
constexpr std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    using Limits = std::numeric_limits<std::int64_t>;
    if (b > 0 && a > Limits::max() - b) {
        return Limits::max();
    }
    if (b < 0 && a < Limits::min() - b) {
        return Limits::min();
    }
    return a + b;
}

// The one count type: a file's lines, and any sum of files. Every total and every sum is
// taken with SaturatingAdd, so the table, CSV and JSON show the same figures.
struct LineCounts {
    std::int64_t m_nCode = 0;
    std::int64_t m_nComment = 0;
    std::int64_t m_nBlank = 0;

    constexpr std::int64_t Total() const {
        return SaturatingAdd(SaturatingAdd(m_nCode, m_nComment), m_nBlank);
    }

    constexpr LineCounts& operator+=(const LineCounts& other) {
        m_nCode = SaturatingAdd(m_nCode, other.m_nCode);
        m_nComment = SaturatingAdd(m_nComment, other.m_nComment);
        m_nBlank = SaturatingAdd(m_nBlank, other.m_nBlank);
        return *this;
    }

    friend bool operator==(const LineCounts&, const LineCounts&) = default;
};

}  // namespace kelvane
