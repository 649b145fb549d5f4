/*
 * Turns a text buffer into a bitmap of its line feeds, 64 bytes to a word. Block functions, one
 * for each instruction set, map exactly 64 bytes to one word, and a driver loop runs one over the
 * buffer and handles the partial end. The general entry point picks a driver on its first call and
 * keeps it in a function-local static; the others go straight to one form. All forms must give
 * identical bits, since the choice depends on the machine.
 */
#include "core/text_scan.h"

#ifdef KELVANE_TEXT_SCAN_AVX2
#include <immintrin.h>

#include "core/processor_features.h"
#endif

namespace kelvane {
namespace {

// The bits of one word from eight EqualBytes flags (bit 7 of each byte), first byte lowest.
std::uint64_t GatherFlags(std::uint64_t flags) {
    // The multiplier moves byte k's flag to bit 56 + k, and no two partial products share a bit,
    // so no carry spoils the top byte. A flag for byte 2 alone is bit 16 after the shift, goes to
    // bit 58, and comes out as bit 2.
    return ((flags >> 7) * 0x0102040810204080ULL) >> 56;
}

std::uint64_t LineFeedsPortable(const char* p) {
    std::uint64_t bits = 0;
    for (std::size_t part = 0; part < 8; ++part) {
        const std::uint64_t word = text_scan_detail::LoadLittle(p + part * 8);
        bits |= GatherFlags(text_scan_detail::EqualBytes(word, '\n')) << (part * 8);
    }
    return bits;
}

#ifdef KELVANE_TEXT_SCAN_SSE2
std::uint64_t LineFeedsSse2(const char* p) {
    const __m128i lf = _mm_set1_epi8('\n');
    std::uint64_t bits = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + part * 16));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        // Widened before the shift, which reaches 48 and would be undefined on a 32-bit value.
        bits |= std::uint64_t{found} << (part * 16);
    }
    return bits;
}
#endif

// Whole words straight from the data; the last, partial one from a copy, so that nothing
// past `count` is read.
template <std::uint64_t (*kWord)(const char*)>
void Map(const char* data, std::size_t count, std::uint64_t* words) {
    std::size_t at = 0;
    for (; at + kWordBits <= count; at += kWordBits) {
        *words++ = kWord(data + at);
    }
    // A count that is a multiple of 64, zero included, writes no further word; 130 writes two full
    // words and a third from 2 copied bytes.
    if (at < count) {
        char tail[kWordBits] = {};  // NULs, which are no LFs
        std::memcpy(tail, data + at, count - at);
        *words = kWord(tail);
    }
}

#ifdef KELVANE_TEXT_SCAN_AVX2
__attribute__((target("avx2"))) std::uint64_t LineFeedsAvx2(const char* p) {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    // Through an unsigned type, as a match in byte 31 makes the int mask negative and its sign
    // would spread over the high half.
    const auto lowBits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf)));
    const auto highBits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf)));
    return std::uint64_t{highBits} << 32 | lowBits;
}

// A loop of its own: a function built for AVX2 inlines only into one built alike.
__attribute__((target("avx2"))) void MapAvx2(const char* data, std::size_t count,
                                             std::uint64_t* words) {
    std::size_t at = 0;
    for (; at + kWordBits <= count; at += kWordBits) {
        *words++ = LineFeedsAvx2(data + at);
    }
    if (at < count) {
        char tail[kWordBits] = {};  // NULs, which are no LFs
        std::memcpy(tail, data + at, count - at);
        *words = LineFeedsAvx2(tail);
    }
}
#endif

using MapForm = void (*)(const char*, std::size_t, std::uint64_t*);

MapForm ChooseMap() {
#ifdef KELVANE_TEXT_SCAN_AVX2
    if (ProcessorHasAvx2()) {
        return MapAvx2;
    }
#endif
#ifdef KELVANE_TEXT_SCAN_SSE2
    return Map<LineFeedsSse2>;
#else
    return Map<LineFeedsPortable>;
#endif
}

}  // namespace

void MapLineFeeds(const char* data, std::size_t count, std::uint64_t* words) {
    // Initialized once even when several threads make the first call together.
    static const MapForm kChosen = ChooseMap();
    kChosen(data, count, words);
}

#ifdef KELVANE_TEXT_SCAN_SSE2
void MapLineFeedsSse2(const char* data, std::size_t count, std::uint64_t* words) {
    Map<LineFeedsSse2>(data, count, words);
}
#endif

#ifdef KELVANE_TEXT_SCAN_AVX2
void MapLineFeedsAvx2(const char* data, std::size_t count, std::uint64_t* words) {
    MapAvx2(data, count, words);
}

bool ProcessorHasAvx2() {
    return ThisProcessor().m_bAvx2;
}
#endif

void MapLineFeedsPortable(const char* data, std::size_t count, std::uint64_t* words) {
    Map<LineFeedsPortable>(data, count, words);
}

}  // namespace kelvane
