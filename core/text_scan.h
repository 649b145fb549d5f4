#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if !defined(KELVANE_NO_SIMD) && \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#include <emmintrin.h>
#define KELVANE_TEXT_SCAN_SSE2 1
#endif

// AVX2 is no baseline of x86-64: its form is built for it alone and chosen at run time.
#if defined(KELVANE_TEXT_SCAN_SSE2) && (defined(__GNUC__) || defined(__clang__)) && \
    defined(__x86_64__)
#define KELVANE_TEXT_SCAN_AVX2 1
#endif

namespace kelvane {

// Searches over a text buffer that may be read kScanPadding bytes past the end of what it
// holds: they take 16 bytes at a time (8 in the portable forms) wherever they are, and clamp
// their answers to the end they were given, so what lies in the padding never changes one.
// Each has a portable form, which machines without SSE2 run and tests compare with.
inline constexpr std::size_t kScanPadding = 32;

inline constexpr std::size_t kWordBits = 64;

// Sets bit i % 64 of words[i / 64] where data[i] is an LF, for i in [0, count); bits at or
// past `count` in the last word are clear. Reads only [0, count).
// MapLineFeeds takes the widest form the processor runs, chosen once.
void MapLineFeeds(const char* data, std::size_t count, std::uint64_t* words);
void MapLineFeedsPortable(const char* data, std::size_t count, std::uint64_t* words);
#ifdef KELVANE_TEXT_SCAN_SSE2
void MapLineFeedsSse2(const char* data, std::size_t count, std::uint64_t* words);
#endif
#ifdef KELVANE_TEXT_SCAN_AVX2
// Only where ProcessorHasAvx2().
void MapLineFeedsAvx2(const char* data, std::size_t count, std::uint64_t* words);
bool ProcessorHasAvx2();
#endif

// Index of the lowest set bit of a word that may be zero, which then gives 63: a caller that
// cannot use the answer for zero spares the branch or the select for it.
inline unsigned LowestBitOrTop(std::uint64_t bits) {
    return static_cast<unsigned>(std::countr_zero(bits | std::uint64_t{1} << 63));
}

namespace text_scan_detail {

// Bit 7 of each byte set where the byte equals `byte`; exact, no carry crosses bytes.
inline std::uint64_t EqualBytes(std::uint64_t word, unsigned char byte) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t diff = word ^ (0x0101010101010101ULL * byte);
    return ~((((diff & kLow7) + kLow7) | diff) | kLow7);
}

// Eight bytes with the first one lowest, whatever the machine's byte order.
inline std::uint64_t LoadLittle(const char* p) {
    unsigned char bytes[8];
    std::memcpy(bytes, p, 8);
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i) {
        word = word << 8 | bytes[i];
    }
    return word;
}

}  // namespace text_scan_detail

// The first index in [from, end) whose byte is neither a space nor a tab, or `end`.
inline std::size_t SkipBlanksPortable(const char* text, std::size_t from, std::size_t end) {
    using text_scan_detail::EqualBytes;
    for (;;) {
        const std::uint64_t word = text_scan_detail::LoadLittle(text + from);
        const std::uint64_t other =
            ~(EqualBytes(word, ' ') | EqualBytes(word, '\t')) & 0x8080808080808080ULL;
        if (other != 0) {
            const std::size_t found = from + static_cast<std::size_t>(std::countr_zero(other)) / 8;
            return found < end ? found : end;
        }
        from += 8;
        if (from >= end) {
            return end;
        }
    }
}

// The first q in [from, end) where text[q] is one of the four bytes of `set` (repeat one to
// look for fewer), or `end`.
inline std::size_t FindAnyOf4Portable(const char* text, std::size_t from, std::size_t end,
                                      const char (&set)[4]) {
    for (; from < end; ++from) {
        const char c = text[from];
        if (c == set[0] || c == set[1] || c == set[2] || c == set[3]) {
            return from;
        }
    }
    return end;
}

// The first q in [from, end - 1) with text[q, q + 2) == "*/", or `end`.
inline std::size_t FindCloseMarkPortable(const char* text, std::size_t from, std::size_t end) {
    while (from + 1 < end) {
        const void* star = std::memchr(text + from, '*', end - 1 - from);
        if (star == nullptr) {
            break;
        }
        const std::size_t q = static_cast<std::size_t>(static_cast<const char*>(star) - text);
        if (text[q + 1] == '/') {
            return q;
        }
        from = q + 1;
    }
    return end;
}

#ifdef KELVANE_TEXT_SCAN_SSE2

inline std::size_t SkipBlanksSse2(const char* text, std::size_t from, std::size_t end) {
    for (;;) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                           _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFF;
        if (other != 0) {
            const std::size_t found = from + static_cast<std::size_t>(std::countr_zero(other));
            return found < end ? found : end;
        }
        from += 16;
        if (from >= end) {
            return end;
        }
    }
}

inline std::size_t FindAnyOf4Sse2(const char* text, std::size_t from, std::size_t end,
                                  const char (&set)[4]) {
    const __m128i a = _mm_set1_epi8(set[0]);
    const __m128i b = _mm_set1_epi8(set[1]);
    const __m128i c = _mm_set1_epi8(set[2]);
    const __m128i d = _mm_set1_epi8(set[3]);
    while (from < end) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, c), _mm_cmpeq_epi8(v, d)));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask != 0) {
            const std::size_t q = from + static_cast<std::size_t>(std::countr_zero(mask));
            return q < end ? q : end;
        }
        from += 16;
    }
    return end;
}

inline std::size_t FindCloseMarkSse2(const char* text, std::size_t from, std::size_t end) {
    while (from + 1 < end) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from + 1));
        const unsigned pairs = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
            _mm_cmpeq_epi8(v, _mm_set1_epi8('*')), _mm_cmpeq_epi8(next, _mm_set1_epi8('/')))));
        if (pairs != 0) {
            const std::size_t q = from + static_cast<std::size_t>(std::countr_zero(pairs));
            return q + 1 < end ? q : end;
        }
        from += 16;
    }
    return end;
}

#endif

// The searches as the whole-line rules take them.
struct PaddedScan {
    const char* m_pText;

    std::size_t NonBlank(std::size_t from, std::size_t end) const {
#ifdef KELVANE_TEXT_SCAN_SSE2
        return SkipBlanksSse2(m_pText, from, end);
#else
        return SkipBlanksPortable(m_pText, from, end);
#endif
    }
    std::size_t AnyOf4(std::size_t from, std::size_t end, const char (&set)[4]) const {
#ifdef KELVANE_TEXT_SCAN_SSE2
        return FindAnyOf4Sse2(m_pText, from, end, set);
#else
        return FindAnyOf4Portable(m_pText, from, end, set);
#endif
    }
    std::size_t Close(std::size_t from, std::size_t end) const {
#ifdef KELVANE_TEXT_SCAN_SSE2
        return FindCloseMarkSse2(m_pText, from, end);
#else
        return FindCloseMarkPortable(m_pText, from, end);
#endif
    }
};

}  // namespace kelvane
