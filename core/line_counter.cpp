#include "core/line_counter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "core/line_rules.h"
#include "core/text_scan.h"

namespace kelvane {
namespace {

// The text reader being reproduced asks for one line at a time into a buffer of 256 bytes,
// which holds 255 bytes and the terminating NUL, and grows by 256 whenever a line does not
// fit; a line that does not fit is read again from its start. Here every line is scanned
// once, and the requests that reader would have made are worked out from the positions of
// the line's end, its first NUL and the buffer size.
constexpr std::int64_t kFirstLimit = 255;
constexpr std::int64_t kGrowth = 256;
constexpr std::int64_t kRequestsPerTick = 100;
constexpr char kCtrlZ = 0x1A;

// Step-back points kept per line, for the request count of a read error behind a NUL; past
// this many the later ones are taken as reached.
constexpr std::size_t kMaxKeptSegments = 1024;

constexpr std::size_t kMinBlockSize = 16;

// Reads land on a page boundary with room before it for what a window keeps of a line.
constexpr std::size_t kPageSize = 4096;
constexpr std::size_t kHeadRoom = kPageSize;
// Positions in the window are listed as 32-bit numbers.
constexpr std::size_t kMaxBlockSize = std::size_t{1} << 30;

// The window is taken a span at a time: its LFs are mapped, then listed, then its lines
// counted, each step over data still in cache.
constexpr std::size_t kSpan = 4096;

// ListLineEnds writes this many entries past the last LF it lists.
constexpr std::size_t kListSlack = 4;

// Lists the LFs at or after `from` of the span [begin, end), mapped in words[0...], as
// indexes of the window; returns how many. begin is a multiple of 64.
std::size_t ListLineEnds(const std::uint64_t* words, std::size_t begin, std::size_t end,
                         std::size_t from, std::uint32_t* out) {
    std::size_t count = 0;
    std::uint64_t bits = words[0] & (~std::uint64_t{0} << (from - begin));
    for (std::size_t word = 0;;) {
        const auto base = static_cast<std::uint32_t>(begin + word * kWordBits);
        // A few ends are written whether or not the word holds them, so that the number of
        // LFs in a word decides no branch unless it is high.
        for (std::size_t k = 0; k < kListSlack; ++k) {
            out[count] = base + LowestBitOrTop(bits);
            count += bits != 0;
            bits &= bits - 1;
        }
        while (bits != 0) {
            out[count++] = base + LowestBitOrTop(bits);
            bits &= bits - 1;
        }
        if (begin + ++word * kWordBits >= end) {
            return count;
        }
        bits = words[word];
    }
}

enum class TextEnd { Lf, Nul, Eof, Error };

// Reads one file through a window of the buffer. Positions named "abs" count bytes of the
// file from its start; m_nBase is the abs position of buffer[0]. [m_nAt, m_nLen) is unread.
// Between a CR and an LF nothing else can stand, so abs positions map one to one onto the
// text-mode stream inside any line, up to the CR that a CR LF drops; the moves back of the
// reader being reproduced land inside a line, so abs positions serve for them.
template <class Rule>
class TextReader {
  public:
    TextReader(ByteSource& source, char* readArea, std::size_t capacity, std::uint64_t* lineFeeds,
               std::uint32_t* lineEnds, ProgressSink* progress)
        : m_source(source),
          m_pBuf(readArea),
          m_pRead(readArea),
          m_nCap(capacity),
          m_pLineFeeds(lineFeeds),
          m_pLineEnds(lineEnds),
          m_progress(progress) {}

    FileCount Run() {
        FileCount result;
        m_rule.BeginFile();
        for (;;) {
            if (m_nAt == m_nLen && !m_bEnd && !Refill()) {
                // The request that met the error found nothing.
                AddRequests(1);
                result.m_status = CountStatus::ReadError;
                break;
            }
            if (m_nAt == m_nLen) {
                AddRequests(1);  // the request that finds the end
                break;
            }
            CountWholeLines();
            if (m_nAt < m_nLen && !ReadLine()) {
                result.m_status = CountStatus::ReadError;
                break;
            }
        }
        // The empty line behind a final LF is a blank line, even inside an open block.
        if (m_bFinalLf) {
            ++m_counts.m_nBlank;
        }
        result.m_counts = m_counts;
        result.m_nRequests = m_nRequests;
        return result;
    }

  private:
    std::int64_t Abs(std::size_t index) const { return m_nBase + static_cast<std::int64_t>(index); }
    std::size_t Index(std::int64_t abs) const { return static_cast<std::size_t>(abs - m_nBase); }

    // Keeps [m_nAt, m_nLen) and reads more behind it. False on a read error. At the end, or
    // at a Ctrl-Z, which ends the text, m_bEnd is set and no more is read.
    //
    // The kept bytes go into the room before m_pRead, so that the read itself lands on a
    // page boundary: the system copies into a buffer a few bytes past one up to four times
    // slower (measured on x86-64 for reads from the page cache), and a window nearly always
    // ends in the middle of a line.
    bool Refill() {
        const std::size_t keep = m_nLen - m_nAt;
        char* const start = m_pRead - std::min(keep, kHeadRoom);
        if (keep > 0 && start != m_pBuf + m_nAt) {
            std::memmove(start, m_pBuf + m_nAt, keep);
        }
        m_nBase += static_cast<std::int64_t>(m_nAt);
        m_pBuf = start;
        m_nAt = 0;
        m_nLen = keep;
        m_bNulKnown = false;
        const std::int64_t got = m_source.Read(m_pBuf + keep, m_nCap - keep);
        if (got < 0) {
            m_bError = true;
            return false;
        }
        if (got == 0) {
            m_bEnd = true;
            return true;
        }
        std::size_t count = std::min(static_cast<std::size_t>(got), m_nCap - keep);
        if (const void* z = std::memchr(m_pBuf + keep, kCtrlZ, count)) {
            count = static_cast<std::size_t>(static_cast<const char*>(z) - (m_pBuf + keep));
            m_bEnd = true;
        }
        m_nLen = keep + count;
        return true;
    }

    // Index of the first NUL at or after m_nAt, or m_nLen when the window holds none.
    std::size_t NextNul() {
        if (!m_bNulKnown || m_nNul < m_nAt) {
            const void* z = std::memchr(m_pBuf + m_nAt, 0, m_nLen - m_nAt);
            m_nNul = z ? static_cast<std::size_t>(static_cast<const char*>(z) - m_pBuf) : m_nLen;
            m_bNulKnown = true;
        }
        return m_nNul;
    }

    std::size_t NextLf() const {
        const void* lf = std::memchr(m_pBuf + m_nAt, '\n', m_nLen - m_nAt);
        return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - m_pBuf) : m_nLen;
    }

    void AddRequests(std::int64_t count) {
        m_nRequests += count;
        if (m_progress != nullptr) {
            TickUpTo(m_nRequests);
        }
    }

    // One tick for each 100 requests of the file up to `requests`. m_progress is set.
    void TickUpTo(std::int64_t requests) {
        while (requests >= m_nNextTick) {
            m_nNextTick += kRequestsPerTick;
            m_progress->OnTick();
        }
    }

    // Re-reads with a grown buffer before a line that needs a limit of `need` fits; the
    // limit grows with them.
    std::int64_t Grow(std::int64_t need) {
        if (need <= m_nLimit) {
            return 0;
        }
        const std::int64_t steps = (need - m_nLimit + kGrowth - 1) / kGrowth;
        m_nLimit += steps * kGrowth;
        return steps;
    }

    // Counts, with the state in locals, the lines that the window holds up to their LF with
    // no NUL before it: nearly all lines. Stops at the first line that is not such a line,
    // which ReadLine takes.
    //
    // Walking a list of line ends keeps the loop free of the branches that the lengths of
    // lines would decide. A line that runs on past its span has its LF found by memchr.
    void CountWholeLines() {
        const char* const buf = m_pBuf;
        const std::size_t len = m_nLen;
        const std::size_t nul = NextNul();
        const PaddedScan scan{m_pBuf};
        std::uint32_t* const lineEnds = m_pLineEnds;
        std::size_t at = m_nAt;
        std::int64_t limit = m_nLimit;
        std::int64_t requests = m_nRequests;
        // Without a sink, ticks are never due.
        std::int64_t nextTick = m_progress != nullptr ? m_nNextTick : INT64_MAX;
        bool block = false;
        if constexpr (kCFamily) {
            block = m_rule.BlockOpen();
        }
        // The kinds of a span's lines are tallied in one word, 21 bits each: a span holds
        // fewer than 2^21 lines, and one shifted addition costs less than three counters.
        constexpr int kTallyBits = 21;
        static_assert(kSpan < (std::size_t{1} << kTallyBits));
        std::uint64_t tally = 0;
        const auto flushTally = [&] {
            constexpr std::uint64_t kMask = (std::uint64_t{1} << kTallyBits) - 1;
            m_counts.m_nCode += static_cast<std::int64_t>(tally & kMask);
            m_counts.m_nComment += static_cast<std::int64_t>(tally >> kTallyBits & kMask);
            m_counts.m_nBlank += static_cast<std::int64_t>(tally >> (2 * kTallyBits));
            tally = 0;
        };
        const std::size_t start = at;

        // One line [at, lf), its LF at lf. The caller adds its request and moves on.
        const auto countLine = [&](std::size_t lf) {
            std::size_t bodyEnd = lf;
            if (lf > at && buf[lf - 1] == '\r') {
                --bodyEnd;
            }
            // What a request needs of the limit: the line with its LF, without the CR.
            const std::int64_t need = static_cast<std::int64_t>(bodyEnd - at) + 1;
            if (need > limit) {
                const std::int64_t steps = (need - limit + kGrowth - 1) / kGrowth;
                limit += steps * kGrowth;
                requests += steps;
            }
            LineKind kind;
            if constexpr (kCFamily) {
                kind = JudgeCFamilyLine(buf, at, bodyEnd, scan, block, requests);
            } else {
                kind = JudgeBasicLine(buf, at, bodyEnd, scan);
            }
            // An addition rather than a branch on a kind that no predictor foresees.
            tally += std::uint64_t{1} << (kTallyBits * static_cast<int>(kind));
        };
        // Ticks come a span at a time: only their number per file is promised.
        const auto tick = [&] {
            if (requests >= nextTick) {
                TickUpTo(requests);
                nextTick = m_nNextTick;
            }
        };

        while (at < len) {
            const std::size_t spanBegin = at - at % kWordBits;
            // A span ends behind the next NUL, so that lines far behind it are not mapped
            // again and again while NULs come thick; every LF listed is then before the NUL.
            const std::size_t spanEnd = std::min({spanBegin + kSpan, len, nul + 1});
            MapLineFeeds(buf + spanBegin, spanEnd - spanBegin, m_pLineFeeds);
            std::size_t count = ListLineEnds(m_pLineFeeds, spanBegin, spanEnd, at, lineEnds);
            if (count == 0) {
                // The line runs on past its span, or holds the NUL.
                const void* found = std::memchr(buf + spanEnd, '\n', len - spanEnd);
                if (found == nullptr) {
                    break;
                }
                const auto lf = static_cast<std::size_t>(static_cast<const char*>(found) - buf);
                if (lf > nul) {
                    break;
                }
                lineEnds[0] = static_cast<std::uint32_t>(lf);
                count = 1;
            }
            for (std::size_t i = 0; i < count; ++i) {
                countLine(lineEnds[i]);
                at = lineEnds[i] + std::size_t{1};
            }
            requests += static_cast<std::int64_t>(count);
            flushTally();
            tick();
        }

        if (at != start) {
            m_bFinalLf = true;
        }
        m_nAt = at;
        m_nLimit = limit;
        m_nRequests = requests;
        if constexpr (kCFamily) {
            m_rule.SetBlockOpen(block);
        }
    }

    void Tally(LineKind kind) {
        switch (kind) {
            case LineKind::Code:
                ++m_counts.m_nCode;
                break;
            case LineKind::Comment:
                ++m_counts.m_nComment;
                break;
            case LineKind::Blank:
                ++m_counts.m_nBlank;
                break;
        }
    }

    // One accepted line with the rests its step backs bring back. False on a read error.
    bool ReadLine() {
        const std::int64_t lineStart = Abs(m_nAt);
        std::int64_t segStart = lineStart;  // where the current request starts
        std::int64_t origin = lineStart;    // where the rule began taking this request's bytes
        std::int64_t stepBacks = 0;
        bool crDropped = false;
        bool decided = false;
        m_segments.clear();
        m_rule.BeginLine();

        TextEnd end = TextEnd::Eof;
        std::size_t endIndex = 0;
        for (;;) {
            const std::size_t lf = NextLf();
            const std::size_t stop = std::min(lf, NextNul());
            std::size_t pieceEnd = stop;
            if (stop < m_nLen) {
                if (stop == lf && pieceEnd > m_nAt && m_pBuf[pieceEnd - 1] == '\r') {
                    --pieceEnd;
                    crDropped = true;
                }
            } else if (!m_bEnd && pieceEnd > m_nAt && m_pBuf[pieceEnd - 1] == '\r') {
                --pieceEnd;  // whether it is dropped depends on the byte that follows
            }
            while (!decided && m_nAt < pieceEnd) {
                FeedResult fed = FeedResult::NeedMore;
                m_nAt += m_rule.Feed(m_pBuf + m_nAt, pieceEnd - m_nAt, fed);
                if (fed == FeedResult::StepBack) {
                    ++stepBacks;
                    segStart = origin + static_cast<std::int64_t>(m_rule.StepOffset());
                    if (m_segments.size() < kMaxKeptSegments) {
                        m_segments.push_back(segStart);
                    }
                    origin = Abs(m_nAt);
                    m_rule.BeginLine();
                } else {
                    decided = fed == FeedResult::Decided;
                }
            }
            m_nAt = pieceEnd;
            if (stop < m_nLen) {
                end = stop == lf ? TextEnd::Lf : TextEnd::Nul;
                endIndex = stop;
                break;
            }
            if (m_bEnd) {
                end = TextEnd::Eof;
                break;
            }
            if (!Refill()) {
                end = TextEnd::Error;
                break;
            }
        }

        if (end == TextEnd::Error) {
            // The first request, or a re-read of it with a larger buffer, needed bytes that
            // never came; re-reads that still fitted in what came did happen.
            const std::int64_t available = Abs(m_nAt) - lineStart;
            const std::int64_t fitted =
                available >= m_nLimit ? (available - m_nLimit) / kGrowth + 1 : 0;
            AddRequests(fitted + 1);
            return false;
        }

        std::int64_t need = 0;
        switch (end) {
            case TextEnd::Lf:
                need = Abs(endIndex) - lineStart + 1 - (crDropped ? 1 : 0);
                break;
            case TextEnd::Nul:
                // The text stops at the NUL, so the line fits once the NUL is inside.
                need = Abs(endIndex) - lineStart + 1;
                break;
            default:
                // A last line without an LF that fills the limit exactly is read again.
                need = Abs(m_nLen) - lineStart + 1;
                break;
        }
        const std::int64_t growth = Grow(need);
        const LineKind kind = m_rule.Finish();

        if (end == TextEnd::Nul) {
            m_nAt = endIndex + 1;
            std::int64_t available = 0;
            if (!SkipRestOfRequest(segStart, available)) {
                const std::int64_t served = ServedStepBacks(lineStart, stepBacks, available);
                if (served >= 0) {
                    m_bFinalLf = false;  // the first request was accepted, without an LF
                }
                AddRequests(growth + 1 + (served < 0 ? 0 : served + 1));
                return false;
            }
        } else if (end == TextEnd::Lf) {
            m_nAt = endIndex + 1;
        }
        AddRequests(1 + growth + stepBacks);
        Tally(kind);
        m_bFinalLf = end == TextEnd::Lf;
        return true;
    }

    // Behind a NUL the request went on reading, unseen, up to the limit or through the LF.
    // False on a read error before that; `available` then tells where the bytes that came
    // end, less a CR at the edge, whose fate depended on the byte that never came.
    bool SkipRestOfRequest(std::int64_t segStart, std::int64_t& available) {
        const std::int64_t target = segStart + m_nLimit;  // one past a full request
        for (;;) {
            const std::size_t scanEnd = Index(std::min(Abs(m_nLen), target));
            if (const void* lf = std::memchr(m_pBuf + m_nAt, '\n', scanEnd - m_nAt)) {
                m_nAt = static_cast<std::size_t>(static_cast<const char*>(lf) - m_pBuf) + 1;
                return true;
            }
            m_nAt = scanEnd;
            if (Abs(m_nAt) == target) {
                // Full, unless its last byte is a CR that an LF right behind it turns into
                // the line end.
                if (m_pBuf[m_nAt - 1] != '\r') {
                    return true;
                }
                if (m_nAt < m_nLen) {
                    m_nAt += m_pBuf[m_nAt] == '\n' ? 1 : 0;
                    return true;
                }
            }
            if (m_bEnd) {
                return true;
            }
            // The last byte stays in the window, so that a CR at the edge can be judged.
            --m_nAt;
            if (!Refill()) {
                available = Abs(m_nLen) - (m_pBuf[m_nLen - 1] == '\r' ? 1 : 0);
                return false;
            }
            ++m_nAt;
        }
    }

    // After a read error behind a NUL: how many step-back requests were still served whole
    // before one failed, or -1 when the line's first request failed.
    std::int64_t ServedStepBacks(std::int64_t lineStart, std::int64_t stepBacks,
                                 std::int64_t available) const {
        if (lineStart + m_nLimit > available) {
            return -1;
        }
        std::int64_t served = 0;
        for (const std::int64_t start : m_segments) {
            if (start + m_nLimit > available) {
                break;
            }
            ++served;
        }
        if (served == static_cast<std::int64_t>(m_segments.size()) && stepBacks > served) {
            return stepBacks - 1;
        }
        return served;
    }

    static constexpr bool kCFamily = std::is_same_v<Rule, CFamilyLineRule>;

    ByteSource& m_source;
    // The window: m_nCap bytes at most, from m_pBuf, which lies no more than kHeadRoom bytes
    // before m_pRead; kScanPadding bytes behind m_pRead + m_nCap may be read by searches.
    char* m_pBuf;
    char* const m_pRead;  // page-aligned, kHeadRoom bytes into the buffer
    std::size_t m_nCap;
    std::uint64_t* m_pLineFeeds;  // a span's bit map
    std::uint32_t* m_pLineEnds;   // room for the LFs of a span and kListSlack more
    ProgressSink* m_progress;
    Rule m_rule;

    std::int64_t m_nBase = 0;
    std::size_t m_nAt = 0;
    std::size_t m_nLen = 0;
    std::size_t m_nNul = 0;  // valid while m_bNulKnown and m_nNul >= m_nAt
    bool m_bNulKnown = false;
    bool m_bEnd = false;
    bool m_bError = false;

    std::int64_t m_nLimit = kFirstLimit;  // buffer size - 1; never shrinks within a file
    std::int64_t m_nRequests = 0;
    std::int64_t m_nNextTick = kRequestsPerTick;
    std::vector<std::int64_t> m_segments;  // step-back points of the current line, in order
    LineCounts m_counts;
    bool m_bFinalLf = false;
};

}  // namespace

LineCounter::LineCounter(std::size_t blockSize)
    : m_nBlockSize(std::clamp(blockSize, kMinBlockSize, kMaxBlockSize)),
      m_buffer(kHeadRoom + kPageSize + m_nBlockSize + kScanPadding),
      m_lineFeeds(kSpan / kWordBits),
      m_lineEnds(kSpan + kListSlack) {}

FileCount LineCounter::Count(ByteSource& source, Language language, ProgressSink* progress) {
    const auto base = reinterpret_cast<std::uintptr_t>(m_buffer.data()) + kHeadRoom;
    char* const readArea = m_buffer.data() + kHeadRoom + (kPageSize - base % kPageSize) % kPageSize;
    // The rule family picks the reader; a value outside the language table counts nothing.
    if (const LanguageRow* row = FindLanguageRow(language)) {
        switch (row->m_family) {
            case RuleFamily::CFamily:
                return TextReader<CFamilyLineRule>(source, readArea, m_nBlockSize,
                                                   m_lineFeeds.data(), m_lineEnds.data(), progress)
                    .Run();
            case RuleFamily::Basic:
                return TextReader<BasicLineRule>(source, readArea, m_nBlockSize, m_lineFeeds.data(),
                                                 m_lineEnds.data(), progress)
                    .Run();
        }
    }
    FileCount none;
    none.m_status = CountStatus::NotCounted;
    return none;
}

}  // namespace kelvane
