#include "core/text_scan.h"

namespace kelvane {
namespace {

// The bits of one word from eight EqualBytes flags (bit 7 of each byte), first byte lowest.
std::uint64_t GatherFlags(std::uint64_t flags) {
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
    if (at < count) {
        char tail[kWordBits] = {};  // NULs, which are no LFs
        std::memcpy(tail, data + at, count - at);
        *words = kWord(tail);
    }
}

}  // namespace

void MapLineFeeds(const char* data, std::size_t count, std::uint64_t* words) {
#ifdef KELVANE_TEXT_SCAN_SSE2
    Map<LineFeedsSse2>(data, count, words);
#else
    Map<LineFeedsPortable>(data, count, words);
#endif
}

void MapLineFeedsPortable(const char* data, std::size_t count, std::uint64_t* words) {
    Map<LineFeedsPortable>(data, count, words);
}

}  // namespace kelvane
