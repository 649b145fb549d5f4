#pragma once

// The buffer window of the line counter: the part of one file that is in memory. Only
// core/line_counter.cpp uses it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/line_counter.h"

namespace kelvane {

// Reads land on a page boundary with room before it for what a window keeps of a line.
inline constexpr std::size_t kWindowPageSize = 4096;
inline constexpr std::size_t kWindowHeadRoom = kWindowPageSize;

// Positions named "abs" count bytes of the file from its start; Base() is the abs position of
// Data()[0]. Indexes are positions in Data().
//
// Invariants: At() <= Len() <= capacity; [At(), Len()) is read but not yet taken by the
// reader; Data() lies no more than kWindowHeadRoom bytes before the page-aligned read area,
// and kScanPadding bytes behind the read area's end may be read by searches. Once AtEnd(),
// Len() is the end of the text (the end of the file, or a Ctrl-Z, which ends the text) and
// nothing more is read.
class BufferWindow {
  public:
    BufferWindow(char* readArea, std::size_t capacity)
        : m_pBuf(readArea), m_pRead(readArea), m_nCap(capacity) {}

    const char* Data() const { return m_pBuf; }
    std::size_t At() const { return m_nAt; }
    std::size_t Len() const { return m_nLen; }
    bool AtEnd() const { return m_bEnd; }
    // The text ended at a Ctrl-Z, not at the end of the bytes.
    bool EndedAtCtrlZ() const { return m_bCtrlZ; }
    void MoveTo(std::size_t index) { m_nAt = index; }

    std::int64_t Abs(std::size_t index) const { return m_nBase + static_cast<std::int64_t>(index); }
    std::size_t Index(std::int64_t abs) const { return static_cast<std::size_t>(abs - m_nBase); }

    // Keeps [At(), Len()) and reads more behind it. False on a read error.
    //
    // The kept bytes go into the room before the read area, so that the read itself lands on
    // a page boundary: the system copies into a buffer a few bytes past one up to four times
    // slower (measured on x86-64 for reads from the page cache), and a window nearly always
    // ends in the middle of a line.
    bool Refill(ByteSource& source) {
        char* const target = Prepare();
        return Take(source.Read(target, Room()));
    }

    // Refill in two halves, for a caller that makes the read itself: Prepare keeps
    // [At(), Len()) and returns where the read goes, Room() bytes; Take takes what it gave.
    char* Prepare() {
        const std::size_t keep = m_nLen - m_nAt;
        char* const start = m_pRead - std::min(keep, kWindowHeadRoom);
        if (keep > 0 && start != m_pBuf + m_nAt) {
            std::memmove(start, m_pBuf + m_nAt, keep);
        }
        m_nBase += static_cast<std::int64_t>(m_nAt);
        m_pBuf = start;
        m_nAt = 0;
        m_nLen = keep;
        m_nNul = kUnknown;
        m_nLf = kUnknown;
        return m_pBuf + keep;
    }

    std::size_t Room() const { return m_nCap - m_nLen; }

    bool Take(std::int64_t got) {
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            m_bEnd = true;
            return true;
        }
        const std::size_t keep = m_nLen;
        std::size_t count = std::min(static_cast<std::size_t>(got), m_nCap - keep);
        if (const void* z = std::memchr(m_pBuf + keep, kCtrlZ, count)) {
            count = static_cast<std::size_t>(static_cast<const char*>(z) - (m_pBuf + keep));
            m_bEnd = true;
            m_bCtrlZ = true;
        }
        m_nLen = keep + count;
        return true;
    }

    // Index of the first NUL, or LF, at or after At(); Len() when the window holds none. Each
    // byte is searched once per window: the answer stays good while At() has not passed it.
    std::size_t NextNul() { return Next(0, m_nNul); }
    std::size_t NextLf() { return Next('\n', m_nLf); }

  private:
    static constexpr char kCtrlZ = 0x1A;
    static constexpr std::size_t kUnknown = SIZE_MAX;

    std::size_t Next(char byte, std::size_t& known) {
        if (known == kUnknown || known < m_nAt) {
            const void* found = std::memchr(m_pBuf + m_nAt, byte, m_nLen - m_nAt);
            known =
                found ? static_cast<std::size_t>(static_cast<const char*>(found) - m_pBuf) : m_nLen;
        }
        return known;
    }

    char* m_pBuf;
    char* const m_pRead;  // page-aligned, kWindowHeadRoom bytes into the buffer
    std::size_t m_nCap;
    std::int64_t m_nBase = 0;
    std::size_t m_nAt = 0;
    std::size_t m_nLen = 0;
    std::size_t m_nNul = kUnknown;  // kUnknown, or an answer of NextNul() for some earlier At()
    std::size_t m_nLf = kUnknown;   // the same for NextLf()
    bool m_bEnd = false;
    bool m_bCtrlZ = false;  // implies m_bEnd
};

}  // namespace kelvane
