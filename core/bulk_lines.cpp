#include "core/bulk_lines.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/line_counter_ledger.h"
#include "core/line_rules.h"
#include "core/processor_features.h"
#include "core/text_scan.h"

#ifdef KELVANE_TEXT_SCAN_AVX2
#include <immintrin.h>
#endif

// Per word of 64 bytes, bit i standing for byte i:
//  X  bytes that are not blank: neither a space, a tab, nor a CR right before an LF, which
//     the text of a line leaves out; an LF is in X.
//  S  line starts: the bit behind each LF, and the first line's start.
//  F  = (~X + S) & X, the addition carried from word to word: the carry of each start runs
//     through the blanks to the line's first non-blank byte, or to its LF when there is none.
// Outside a block comment each line has one bit in F: where it is an LF the line is blank,
// where it is a '/' followed by '/' a comment, followed by '*' the line opens a block; every
// other line is code. Inside a block every line is a comment up to the one that holds the
// next "*/". The masks also settle a line that opens or closes a block when only blanks
// follow its "*/", or no "*/" follows; the rule judges the few others whole (a step back, or
// a close whose line ends in a later word). Lines count where their LFs are; a line that
// crosses into a later word keeps whether its F bit was a comment's.

// Each form's loop takes the counter's steps and the rule inline, in the form's own build.
#if defined(__GNUC__) || defined(__clang__)
#define KELVANE_BULK_INLINE __attribute__((flatten))
#else
#define KELVANE_BULK_INLINE
#endif

namespace kelvane {
namespace {

constexpr std::uint64_t kAll = ~std::uint64_t{0};

struct WordMasks {
    std::uint64_t m_nLf = 0;
    std::uint64_t m_nBlank = 0;  // space or tab
    std::uint64_t m_nCr = 0;
    std::uint64_t m_nSlash = 0;
    std::uint64_t m_nStar = 0;
};

std::size_t Ones(std::uint64_t bits) {
    return static_cast<std::size_t>(std::popcount(bits));
}

std::size_t Lowest(std::uint64_t bits) {
    return static_cast<std::size_t>(std::countr_zero(bits));
}

std::size_t Highest(std::uint64_t bits) {
    return static_cast<std::size_t>(63 - std::countl_zero(bits));
}

// The LFs of the lines whose open in `opens` (a line's first "/*") is followed in the word
// by a first "*/" with only blanks behind it up to the LF: comment lines that leave no block
// open, found for the whole word at once, since a branch per such line would be mispredicted
// as often as comments come. Each search is a carry that runs from its start to the first
// byte it looks for; no run passes an LF, so the lines' runs never meet, and a run that would
// leave the word settles nothing.
std::uint64_t OneLineComments(std::uint64_t opens, std::uint64_t closes, std::uint64_t x,
                              std::uint64_t lf) {
    // An open's own '*' closes nothing.
    const std::uint64_t usable = closes & ~(opens << 1);
    const std::uint64_t stops = usable | lf;
    const std::uint64_t closed = (~stops + (opens << 2)) & stops & usable;
    return (~x + (closed << 2)) & x & lf;
}

// The lowest open whose line `settled` (the LFs from OneLineComments) does not count: the
// open of the first line that ends in an LF outside `settled`, or the open of a line with no
// LF in the word. Only the lines below it count in bulk.
std::uint64_t FirstUnsettled(std::uint64_t opens, std::uint64_t settled, std::uint64_t lf) {
    const std::uint64_t ends = (~lf + opens) & lf;  // each open's LF, when in the word
    const std::uint64_t unsettled = ends & ~settled;
    // Up to the first unsettled LF, or the whole word when there is none.
    const std::uint64_t upTo = unsettled ^ (unsettled - 1);
    const std::uint64_t candidates = opens & upTo;
    // Worked out by arithmetic, as the branches would go as the text does: 0 for no candidate.
    const std::uint64_t highest =
        std::uint64_t{1} << (63 - std::countl_zero(candidates | 1)) & candidates;
    // With no unsettled LF, the highest open is unsettled only when its line has no LF here,
    // that is when it lies above every LF.
    const bool open = unsettled != 0 || highest > lf;
    return highest & (0 - std::uint64_t{open});
}

// The run's state between words. Invariant: every line before m_nPos is counted, and
// [m_nPos, m_nWord) holds no LF.
class BulkCounter {
  public:
    BulkCounter(const char* text, std::size_t at, std::size_t end, std::int64_t limit, bool block)
        : m_pText(text),
          m_nEnd(end),
          m_nWord(at - at % kWordBits),
          m_nPos(at),
          m_nLimit(limit),
          m_bBlock(block),
          m_bLineBlock(block) {}

    std::size_t Word() const { return m_nWord; }
    std::size_t End() const { return m_nEnd; }

    // Takes the word at Word(), whose masks are `m` and whose next byte is `next`; false when
    // the run stops.
    bool Take(const WordMasks& m, char next) {
        const std::size_t word = m_nWord;
        const std::size_t toEnd = m_nEnd - word;
        const std::uint64_t high = toEnd >= kWordBits ? kAll : (std::uint64_t{1} << toEnd) - 1;
        const std::uint64_t slashNext = m.m_nSlash >> 1 | std::uint64_t{next == '/'} << 63;
        const std::uint64_t starNext = m.m_nStar >> 1 | std::uint64_t{next == '*'} << 63;
        const std::uint64_t crDropped =
            m.m_nCr & (m.m_nLf >> 1 | std::uint64_t{next == '\n'} << 63);
        const std::uint64_t x = ~(m.m_nBlank | crDropped);
        const std::uint64_t closes = m.m_nStar & slashNext;
        for (;;) {
            // A line that began in an earlier word goes on with its carry; one that begins in
            // this word starts afresh.
            const bool fresh = m_nPos >= word;
            const std::size_t from = fresh ? m_nPos - word : 0;
            const std::uint64_t keep = kAll << from & high;
            const std::uint64_t lf = m.m_nLf & keep;
            std::uint64_t marked = 0;  // the first line to judge whole has its lowest bit here
            std::uint64_t blank = 0;
            std::uint64_t comment = 0;
            std::uint64_t carry = 0;
            std::uint64_t oneLine = 0;  // LFs of lines that open and close a block, settled
            if (m_bBlock) {
                // An opening "/*" in a line that went on into this word: its '*' closes nothing.
                const std::uint64_t closeFrom =
                    m_nCloseFrom > word ? kAll << (m_nCloseFrom - word) : kAll;
                marked = closes & keep & closeFrom;
            } else {
                const std::uint64_t starts = lf << 1 | (fresh ? std::uint64_t{1} << from : 0);
                const std::uint64_t partial = ~x + starts;
                const std::uint64_t sum = partial + (fresh ? 0 : m_nCarry);
                carry = partial < starts || sum < partial ? 1 : 0;
                const std::uint64_t first = sum & x & keep;
                blank = first & lf;
                comment = first & m.m_nSlash & slashNext;
                const std::uint64_t opens = first & m.m_nSlash & starNext;
                oneLine = OneLineComments(opens, closes, x, lf);
                marked = FirstUnsettled(opens, oneLine, lf);
            }
            const std::uint64_t before = (marked & (0 - marked)) - 1;  // all when none is marked
            const std::uint64_t ends = lf & before;
            if (ends != 0) {
                const std::size_t last = Highest(ends);
                // Only the first LF of a word can lie more than 64 bytes from its line's start.
                Grow(m_nPos, word + Lowest(ends));
                m_nLines += Ones(ends);
                if (m_bBlock) {
                    m_nComment += Ones(ends);
                } else {
                    const std::uint64_t upToLast = kAll >> (63 - last);
                    m_nBlank += Ones(blank & before);
                    m_nComment +=
                        m_nPendingComment + Ones(comment & upToLast) + Ones(oneLine & before);
                    m_nPendingComment = Ones(comment & before & ~upToLast);
                }
                m_nPos = word + last + 1;
                m_bLineBlock = m_bBlock;
            } else if (!m_bBlock) {
                m_nPendingComment |= Ones(comment & before);
            }
            if (marked == 0) {
                m_nCarry = carry;
                m_nWord += kWordBits;
                return m_nWord < m_nEnd;
            }
            // The line at m_nPos holds the marked bit; its LF may lie words ahead.
            std::size_t lineEnd = 0;
            if (const std::uint64_t later = lf & ~before; later != 0) {
                lineEnd = word + Lowest(later);
                if (TakeMarkedLine(Lowest(marked), Lowest(later), closes, x, lineEnd)) {
                    if (m_nPos >= word + kWordBits) {
                        m_nWord += kWordBits;
                        return m_nWord < m_nEnd;
                    }
                    continue;
                }
            } else if (OpensPastWord(Lowest(marked), closes)) {
                m_nWord += kWordBits;
                return m_nWord < m_nEnd;
            } else if (word + kWordBits >= m_nEnd) {
                return false;
            } else {
                const void* found =
                    std::memchr(m_pText + word + kWordBits, '\n', m_nEnd - word - kWordBits);
                if (found == nullptr) {
                    return false;
                }
                lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - m_pText);
            }
            JudgeLine(m_nPos, lineEnd);
            m_nPos = lineEnd + 1;
            m_nPendingComment = 0;
            if (m_nPos >= word + kWordBits) {
                m_nWord = m_nPos - m_nPos % kWordBits;
                return m_nWord < m_nEnd;
            }
        }
    }

    BulkRun Result() const {
        BulkRun run;
        run.m_nLines = m_nLines;
        run.m_nComment = m_nComment;
        run.m_nBlank = m_nBlank;
        run.m_nEnd = m_nPos;
        run.m_nLimit = m_nLimit;
        run.m_nMoreRequests = m_nMoreRequests;
        run.m_bBlock = m_bLineBlock;
        return run;
    }

  private:
    // The line at m_nPos, whose LF is at bit `lfBit` of the word (index lineEnd), holding the
    // word's marked bit `mark`: the "/*" that opens a block, or the "*/" that closes the open
    // one.
    // Counts it and goes to the next line when it needs no step back; false when it does.
    bool TakeMarkedLine(std::size_t mark, std::size_t lfBit, std::uint64_t closes, std::uint64_t x,
                        std::size_t lineEnd) {
        std::size_t close = mark;
        if (!m_bBlock) {
            // An opening mark's '*' never closes it; a close lies wholly before the LF.
            const std::uint64_t after = mark + 2 < kWordBits ? kAll << (mark + 2) : 0;
            const std::uint64_t inLine = closes & after & ((std::uint64_t{1} << lfBit) - 1);
            if (inLine == 0) {
                TakeComment(lineEnd, true);
                return true;
            }
            close = Lowest(inLine);
        }
        // Blanks alone behind the close: the line is a comment. The '/' stands before the LF,
        // so close + 2 <= lfBit.
        if (Lowest(x & kAll << (close + 2)) != lfBit) {
            return false;
        }
        TakeComment(lineEnd, false);
        return true;
    }

    // The line at m_nPos opens a block at bit `mark` and goes on past the word: when no "*/"
    // follows in the word, the block is open from here on, and the line's LF, in a later
    // word, ends a comment line unless a close comes first.
    bool OpensPastWord(std::size_t mark, std::uint64_t closes) {
        if (m_bBlock) {
            return false;
        }
        const std::uint64_t after = mark + 2 < kWordBits ? kAll << (mark + 2) : 0;
        if ((closes & after) != 0) {
            return false;
        }
        m_bBlock = true;
        m_nCloseFrom = m_nWord + mark + 2;
        m_nPendingComment = 0;
        m_nCarry = 0;
        return true;
    }

    void TakeComment(std::size_t lineEnd, bool block) {
        Grow(m_nPos, lineEnd);
        ++m_nLines;
        ++m_nComment;
        m_bBlock = block;
        m_bLineBlock = block;
        m_nPos = lineEnd + 1;
        m_nPendingComment = 0;
    }

    // The line from `start` to the LF at `lf`, as the reader's line loop takes it.
    std::int64_t Need(std::size_t start, std::size_t lf) const {
        const std::size_t cr = lf > start && m_pText[lf - 1] == '\r' ? 1 : 0;
        return static_cast<std::int64_t>(lf - start + 1 - cr);
    }

    void Grow(std::size_t start, std::size_t lf) {
        if (static_cast<std::int64_t>(lf - start) >= m_nLimit) {
            m_nMoreRequests += RequestLedger::GrowLimit(m_nLimit, Need(start, lf));
        }
    }

    void JudgeLine(std::size_t start, std::size_t lf) {
        const std::size_t bodyEnd = lf > start && m_pText[lf - 1] == '\r' ? lf - 1 : lf;
        m_nMoreRequests += RequestLedger::GrowLimit(m_nLimit, Need(start, lf));
        CFamilyLineRule::FileState state{m_bLineBlock};
        const LineKind kind = CFamilyLineRule::Judge(m_pText, start, bodyEnd, PaddedScan{m_pText},
                                                     state, m_nMoreRequests);
        m_bBlock = state.m_bBlock;
        m_bLineBlock = state.m_bBlock;
        ++m_nLines;
        m_nComment += kind == LineKind::Comment ? 1 : 0;
        m_nBlank += kind == LineKind::Blank ? 1 : 0;
    }

    const char* m_pText;
    std::size_t m_nEnd;
    std::size_t m_nWord;  // index of the word taken next, a multiple of 64
    std::size_t m_nPos;   // the first line not yet counted
    std::int64_t m_nLimit;
    bool m_bBlock;      // the state the word is read in
    bool m_bLineBlock;  // the state at m_nPos, which differs from m_bBlock only while the
                        // line there opened a block in an earlier word
    std::size_t m_nCloseFrom = 0;  // a close counts from here on
    std::int64_t m_nMoreRequests = 0;
    std::uint64_t m_nCarry = 0;         // the start at m_nPos still looks for its first byte
    std::size_t m_nPendingComment = 0;  // the line at m_nPos has a comment's F bit
    std::size_t m_nLines = 0;
    std::size_t m_nComment = 0;
    std::size_t m_nBlank = 0;
};

// The masks from eight EqualBytes flags at a time.
std::uint64_t Gather(std::uint64_t flags) {
    return ((flags >> 7) * 0x0102040810204080ULL) >> 56;
}

WordMasks MasksPortable(const char* p) {
    using text_scan_detail::EqualBytes;
    WordMasks m;
    for (std::size_t part = 0; part < 8; ++part) {
        const std::uint64_t word = text_scan_detail::LoadLittle(p + part * 8);
        const std::size_t shift = part * 8;
        m.m_nLf |= Gather(EqualBytes(word, '\n')) << shift;
        m.m_nBlank |= Gather(EqualBytes(word, ' ') | EqualBytes(word, '\t')) << shift;
        m.m_nCr |= Gather(EqualBytes(word, '\r')) << shift;
        m.m_nSlash |= Gather(EqualBytes(word, '/')) << shift;
        m.m_nStar |= Gather(EqualBytes(word, '*')) << shift;
    }
    return m;
}

// The driving loop is written out in each form, so that the form's loads inline into it.
// Lines end before the first word whose next byte cannot be read: a stop that, unlike one
// inside a line judged whole, does not depend on the state.
std::size_t ClampEnd(std::size_t end, std::size_t readable) {
    if (readable <= kWordBits) {
        return 0;
    }
    return std::min(end, (readable - kWordBits - 1) / kWordBits * kWordBits + kWordBits);
}

#ifdef KELVANE_TEXT_SCAN_SSE2
std::uint64_t Bits16(__m128i hits) {
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

WordMasks MasksSse2(const char* p) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i star = _mm_set1_epi8('*');
    WordMasks m;
    for (std::size_t part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + part * 16));
        const std::size_t shift = part * 16;
        m.m_nLf |= Bits16(_mm_cmpeq_epi8(v, lf)) << shift;
        m.m_nBlank |= Bits16(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab)))
                      << shift;
        m.m_nCr |= Bits16(_mm_cmpeq_epi8(v, cr)) << shift;
        m.m_nSlash |= Bits16(_mm_cmpeq_epi8(v, slash)) << shift;
        m.m_nStar |= Bits16(_mm_cmpeq_epi8(v, star)) << shift;
    }
    return m;
}

KELVANE_BULK_INLINE BulkRun CountSse2(const char* text, std::size_t at, std::size_t end,
                                      std::size_t readable, std::int64_t limit, bool block) {
    BulkCounter counter(text, at, ClampEnd(end, readable), limit, block);
    while (counter.Word() < counter.End() &&
           counter.Take(MasksSse2(text + counter.Word()), text[counter.Word() + kWordBits])) {
    }
    return counter.Result();
}
#endif

#ifdef KELVANE_TEXT_SCAN_AVX2
__attribute__((target("avx2"))) std::uint64_t Bits32(__m256i hits) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

__attribute__((target("avx2"))) WordMasks MasksAvx2(const char* p) {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i space = _mm256_set1_epi8(' ');
    const __m256i tab = _mm256_set1_epi8('\t');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i slash = _mm256_set1_epi8('/');
    const __m256i star = _mm256_set1_epi8('*');
    WordMasks m;
    for (std::size_t part = 0; part < 2; ++part) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + part * 32));
        const std::size_t shift = part * 32;
        m.m_nLf |= Bits32(_mm256_cmpeq_epi8(v, lf)) << shift;
        m.m_nBlank |=
            Bits32(_mm256_or_si256(_mm256_cmpeq_epi8(v, space), _mm256_cmpeq_epi8(v, tab)))
            << shift;
        m.m_nCr |= Bits32(_mm256_cmpeq_epi8(v, cr)) << shift;
        m.m_nSlash |= Bits32(_mm256_cmpeq_epi8(v, slash)) << shift;
        m.m_nStar |= Bits32(_mm256_cmpeq_epi8(v, star)) << shift;
    }
    return m;
}

// AVX2 machines all count bits and zeros in one instruction.
__attribute__((target("avx2,popcnt,bmi"), flatten)) BulkRun CountAvx2(
    const char* text, std::size_t at, std::size_t end, std::size_t readable, std::int64_t limit,
    bool block) {
    BulkCounter counter(text, at, ClampEnd(end, readable), limit, block);
    while (counter.Word() < counter.End() &&
           counter.Take(MasksAvx2(text + counter.Word()), text[counter.Word() + kWordBits])) {
    }
    return counter.Result();
}
#endif

BulkForm ChooseForm() {
    if (const BulkForm avx2 = BulkLinesAvx2()) {
        return avx2;
    }
    if (const BulkForm sse2 = BulkLinesSse2()) {
        return sse2;
    }
    return CountBulkLinesPortable;
}

}  // namespace

KELVANE_BULK_INLINE BulkRun CountBulkLinesPortable(const char* text, std::size_t at,
                                                   std::size_t end, std::size_t readable,
                                                   std::int64_t limit, bool block) {
    BulkCounter counter(text, at, ClampEnd(end, readable), limit, block);
    while (counter.Word() < counter.End() &&
           counter.Take(MasksPortable(text + counter.Word()), text[counter.Word() + kWordBits])) {
    }
    return counter.Result();
}

BulkRun CountBulkLines(const char* text, std::size_t at, std::size_t end, std::size_t readable,
                       std::int64_t limit, bool block) {
    static const BulkForm kChosen = ChooseForm();
    return kChosen(text, at, end, readable, limit, block);
}

BulkForm BulkLinesSse2() {
#ifdef KELVANE_TEXT_SCAN_SSE2
    return CountSse2;
#else
    return nullptr;
#endif
}

BulkForm BulkLinesAvx2() {
#ifdef KELVANE_TEXT_SCAN_AVX2
    if (ProcessorHasAvx2() && ThisProcessor().m_bPopcnt && ThisProcessor().m_bBmi) {
        return CountAvx2;
    }
#endif
    return nullptr;
}

}  // namespace kelvane
