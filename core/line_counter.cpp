#include "core/line_counter.h"

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/bulk_lines.h"
#include "core/decoding_source.h"
#include "core/generic_rule.h"
#include "core/line_counter_ledger.h"
#include "core/line_counter_window.h"
#include "core/line_rules.h"
#include "core/text_scan.h"

// The counter gives the exact results of a text reader that asks for one line at a time,
// with fgets, into a buffer that grows whenever a line does not fit, without that reader's
// cost: each byte is scanned a bounded number of times. Its words:
//
//  request  one call of the reproduced reader: at most `limit` bytes, stopping after an LF.
//           The counter never makes one; it works out how many the reader would have made,
//           for the ticks and for the outcome of a read error.
//  limit    what one request may take: the reader's buffer size less its NUL, 255 at first,
//           256 more for each time a line did not fit (RequestLedger).
//  step back  a rule's answer for a line that closes a block comment and goes on with more
//           than blanks: nothing is counted, and the reader reads again from the byte behind
//           the "*/".
//  rest     the part of a line from a step back's byte to the line's end, which comes back
//           as a line of its own.
//  window   the part of the file in memory: one block of it, and what an unfinished line
//           keeps of the block before (BufferWindow).
//  span     up to 4096 bytes of the window that the fast path takes at once: counted 64
//           bytes at a time with bit masks (core/bulk_lines.h), or its LFs mapped and listed.
//  tick     a progress call, one for each 100 requests of a file.
//
// A line whose text and LF lie in the window with no NUL before the LF, nearly every line,
// takes the fast path: for the C-family rule, bit masks over 64 bytes at a time; else, and
// near the window's end, the rule's whole-line form over a list of line ends. Every other line,
// one that crosses the window's end, holds a NUL or ends the file, takes the slow path: the
// rule's incremental form, fed piece by piece.

namespace kelvane {
namespace {

constexpr std::size_t kMinBlockSize = 16;
// Positions in the window are listed as 32-bit numbers.
constexpr std::size_t kMaxBlockSize = std::size_t{1} << 30;

// Step-back points kept per line, for the request count of a read error behind a NUL; past
// this many the later ones are taken as reached.
constexpr std::size_t kMaxKeptSegments = 1024;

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

// The kinds of a span's lines, tallied in one word, 21 bits each: a span holds fewer than
// 2^21 lines, and one shifted addition costs less than three counters, or a branch on a kind
// that no predictor foresees.
class KindTally {
  public:
    void Add(LineKind kind) { m_nWord += std::uint64_t{1} << (kBits * static_cast<int>(kind)); }
    void Add(const BulkRun& run) {
        m_nWord += run.m_nLines - run.m_nComment - run.m_nBlank +
                   (std::uint64_t{run.m_nComment} << kBits) +
                   (std::uint64_t{run.m_nBlank} << (2 * kBits));
    }

    void MoveInto(LineCounts& counts) {
        constexpr std::uint64_t kMask = (std::uint64_t{1} << kBits) - 1;
        counts.m_nCode += static_cast<std::int64_t>(m_nWord & kMask);
        counts.m_nComment += static_cast<std::int64_t>(m_nWord >> kBits & kMask);
        counts.m_nBlank += static_cast<std::int64_t>(m_nWord >> (2 * kBits));
        m_nWord = 0;
    }

  private:
    static constexpr int kBits = 21;
    static_assert(kSpan < (std::size_t{1} << kBits));
    std::uint64_t m_nWord = 0;
};

void AddLine(LineCounts& counts, LineKind kind) {
    switch (kind) {
        case LineKind::Code:
            ++counts.m_nCode;
            break;
        case LineKind::Comment:
            ++counts.m_nComment;
            break;
        case LineKind::Blank:
            ++counts.m_nBlank;
            break;
    }
}

// What ends the text of a line on the slow path.
enum class TextEnd { Lf, Nul, Eof, Error };

// A line on the slow path: one accepted line with the rests its step backs bring back.
struct SlowLine {
    std::int64_t m_nStart = 0;     // abs position of the line's first byte
    std::int64_t m_nSegStart = 0;  // where the current request starts
    std::int64_t m_nOrigin = 0;    // where the rule began taking this request's bytes
    std::int64_t m_nStepBacks = 0;
    bool m_bCrDropped = false;  // a CR before the LF is not part of the text
    bool m_bDecided = false;    // the rule needs no more bytes of the current request
    TextEnd m_end = TextEnd::Eof;
    std::size_t m_nEndIndex = 0;  // Lf, Nul: index of the byte that ends the text
};

// Lists in lineEnds the LFs of the span of `window` from `at` that end lines with no NUL
// before them, and returns how many: 0 when the line at `at` holds the NUL at `nul` or runs
// on past the window. lineFeeds has room for a span's bit map.
std::size_t ListSpanLines(const BufferWindow& window, std::size_t at, std::size_t nul,
                          std::uint64_t* lineFeeds, std::uint32_t* lineEnds) {
    const char* const buf = window.Data();
    const std::size_t len = window.Len();
    const std::size_t spanBegin = at - at % kWordBits;
    // A span ends behind the next NUL, so that lines far behind it are not mapped again and
    // again while NULs come thick; every LF listed is then before the NUL.
    const std::size_t spanEnd = std::min({spanBegin + kSpan, len, nul + 1});
    MapLineFeeds(buf + spanBegin, spanEnd - spanBegin, lineFeeds);
    const std::size_t count = ListLineEnds(lineFeeds, spanBegin, spanEnd, at, lineEnds);
    if (count != 0 || spanEnd > nul) {
        return count;
    }
    // The line runs on past its span: its LF, when one comes before the NUL.
    const void* found = std::memchr(buf + spanEnd, '\n', std::min(len, nul) - spanEnd);
    if (found == nullptr) {
        return 0;
    }
    lineEnds[0] = static_cast<std::uint32_t>(static_cast<const char*>(found) - buf);
    return 1;
}

// The step backs of the line on the slow path, for the request count of a read error behind
// a NUL.
class StepBackPoints {
  public:
    void Clear() { m_starts.clear(); }
    void Add(std::int64_t start) {
        if (m_starts.size() < kMaxKeptSegments) {
            m_starts.push_back(start);
        }
    }

    // How many of `stepBacks` requests, after the line's first one from lineStart, were still
    // served whole with `limit` before one failed, when the bytes that came end at
    // `available`; -1 when the first request failed.
    std::int64_t Served(std::int64_t lineStart, std::int64_t stepBacks, std::int64_t limit,
                        std::int64_t available) const {
        if (lineStart + limit > available) {
            return -1;
        }
        std::int64_t served = 0;
        for (const std::int64_t start : m_starts) {
            if (start + limit > available) {
                break;
            }
            ++served;
        }
        if (served == static_cast<std::int64_t>(m_starts.size()) && stepBacks > served) {
            return stepBacks - 1;
        }
        return served;
    }

  private:
    std::vector<std::int64_t> m_starts;  // where each rest starts, in order
};

// A rule whose states are numbered, so that a file can be counted in pieces.
template <class Rule>
concept NumberedStates = requires(typename Rule::FileState state, std::size_t number) {
    { Rule::FileState::kCount } -> std::convertible_to<std::size_t>;
    { Rule::FileState::Numbered(number) } -> std::same_as<typename Rule::FileState>;
    { state.Number() } -> std::convertible_to<std::size_t>;
};

// A rule whose lines, in some states, the fast path may take many at a time.
template <class Rule>
concept BulkLines = Rule::kBulkLines;

// Reads one file with one rule: the window holds the bytes, the ledger the requests, and the
// two line paths count. Between a CR and an LF nothing else can stand, so abs positions map
// one to one onto the text-mode stream inside any line, up to the CR that a CR LF drops; the
// moves back of the reader being reproduced land inside a line, so abs positions serve them.
template <class Rule>
class TextReader {
  public:
    // A piece (`piece` true) is read as it comes: it is not the start of the file, where
    // alone a byte-order mark may stand.
    TextReader(ByteSource& file, DecodingSource& text, char* readArea, std::size_t capacity,
               std::uint64_t* lineFeeds, std::uint32_t* lineEnds, ProgressSink* progress,
               const Rule& rule, bool piece = false)
        : m_file(file),
          m_text(text),
          m_pSource(piece ? &file : nullptr),
          m_window(readArea, capacity),
          m_pLineFeeds(lineFeeds),
          m_pLineEnds(lineEnds),
          m_ledger(progress),
          m_rule(rule) {}

    FileCount Run() {
        m_rule.BeginFile();
        return ReadToEnd();
    }

    // A piece of a file, with the rule in `start` at the piece's first line.
    FileCount RunFrom(typename Rule::FileState start) {
        m_rule.BeginFile();
        m_rule.File() = start;
        return ReadToEnd();
    }

    // Marks every `step` bytes into `marks`; or, with `other`, joins the first of its marks
    // where the state agrees. Before Run.
    void MarkEvery(std::int64_t step, std::vector<PieceMark>* marks) {
        m_pMarks = marks;
        m_nMarkStep = step;
        m_nNextMark = step;
    }
    void JoinAtMarks(const ChunkCount* other) {
        m_pOther = other;
        m_nNextMark = other->m_marks.empty() ? INT64_MAX : other->m_marks.front().m_nAt;
    }

    // What Run gave, as the count of a piece.
    ChunkCount Piece(const FileCount& count) {
        if (m_bJoined) {
            // From the mark on this count would have gone as the other did.
            const PieceMark& mark = m_pOther->m_marks[m_nJoin];
            ChunkCount joined = *m_pOther;
            joined.m_marks.clear();
            joined.m_counts.m_nCode += count.m_counts.m_nCode - mark.m_counts.m_nCode;
            joined.m_counts.m_nComment += count.m_counts.m_nComment - mark.m_counts.m_nComment;
            joined.m_counts.m_nBlank += count.m_counts.m_nBlank - mark.m_counts.m_nBlank;
            joined.m_nRequests += count.m_nRequests - mark.m_nRequests;
            joined.m_bExact = joined.m_bExact && !m_bNul && count.m_status == CountStatus::Ok;
            return joined;
        }
        ChunkCount piece;
        piece.m_bExact = count.m_status == CountStatus::Ok && !m_bNul;
        piece.m_bFinalLf = m_bFinalLf;
        piece.m_counts = count.m_counts;
        if (m_bFinalLf) {
            --piece.m_counts.m_nBlank;
        }
        piece.m_bLines =
            piece.m_counts.m_nCode + piece.m_counts.m_nComment + piece.m_counts.m_nBlank != 0;
        piece.m_nLimit = m_ledger.Limit();
        piece.m_nRequests = count.m_nRequests - 1 -
                            (piece.m_nLimit - RequestLedger::kFirstLimit) / RequestLedger::kGrowth;
        piece.m_bCtrlZ = m_window.EndedAtCtrlZ();
        if constexpr (NumberedStates<Rule>) {
            piece.m_nEndState = m_rule.File().Number();
        }
        return piece;
    }

  private:
    FileCount ReadToEnd() {
        FileCount result;
        for (;;) {
            if (m_window.At() == m_window.Len() && !m_window.AtEnd() && !Refill()) {
                m_ledger.Add(1);  // the request that met the error found nothing
                result.m_status = CountStatus::ReadError;
                break;
            }
            if (m_window.At() == m_window.Len()) {
                m_ledger.Add(1);  // the request that finds the end
                break;
            }
            CountWholeLines();
            if (m_bJoined) {
                // No end, no blank behind a final LF: the other count has them.
                result.m_counts = m_counts;
                result.m_nRequests = m_ledger.Requests();
                return result;
            }
            if (m_window.At() < m_window.Len() && !ReadLine()) {
                result.m_status = CountStatus::ReadError;
                break;
            }
        }
        // The empty line behind a final LF is a blank line, even inside an open block.
        if (m_bFinalLf) {
            ++m_counts.m_nBlank;
        }
        result.m_counts = m_counts;
        result.m_nRequests = m_ledger.Requests();
        return result;
    }

    // The fast path. Counts, with the state in locals, the lines that the window holds up to
    // their LF with no NUL before it. Stops at the first line that is not such a line, which
    // ReadLine takes. A span's lines go many at a time where the rule allows, else one by one
    // over a list of line ends, which keeps the loop free of the branches that the lengths of
    // lines would decide.
    void CountWholeLines() {
        const char* const buf = m_window.Data();
        const std::size_t len = m_window.Len();
        const std::size_t nul = m_window.NextNul();
        const PaddedScan scan{buf};
        const std::uint32_t* const lineEnds = m_pLineEnds;
        const std::size_t start = m_window.At();
        std::size_t at = start;
        std::int64_t limit = m_ledger.Limit();
        std::int64_t requests = m_ledger.Requests();
        std::int64_t nextTick = m_ledger.NextTick();
        typename Rule::FileState state = m_rule.File();
        KindTally tally;
        while (at < len) {
            if (!TakeBulkLines(buf, at, std::min({at - at % kWordBits + kSpan, len, nul}), limit,
                               requests, state, tally)) {
                const std::size_t count =
                    ListSpanLines(m_window, at, nul, m_pLineFeeds, m_pLineEnds);
                if (count == 0) {
                    break;
                }
                for (std::size_t i = 0; i < count; ++i) {
                    const std::size_t lf = lineEnds[i];
                    const std::size_t bodyEnd = lf > at && buf[lf - 1] == '\r' ? lf - 1 : lf;
                    // What a request needs of the limit: the line with its LF, without the CR.
                    requests += RequestLedger::GrowLimit(
                        limit, static_cast<std::int64_t>(bodyEnd - at) + 1);
                    tally.Add(Rule::Judge(buf, at, bodyEnd, scan, state, requests));
                    at = lf + 1;
                }
                requests += static_cast<std::int64_t>(count);
            }
            tally.MoveInto(m_counts);
            if (m_window.Abs(at) >= m_nNextMark && AtMark(m_window.Abs(at), requests, state)) {
                break;
            }
            // Ticks come a span at a time: only their number per file is promised.
            if (requests >= nextTick) {
                nextTick = m_ledger.TickUpTo(requests);
            }
        }
        if (at != start) {
            m_bFinalLf = true;
        }
        m_window.MoveTo(at);
        m_ledger.Set(limit, requests);
        m_rule.File() = state;
    }

    // The lines from `at` whose LFs lie before `end`, many at a time where the rule allows;
    // false when it took none. Where it stops depends on the bytes alone, not on the state.
    bool TakeBulkLines(const char* buf, std::size_t& at, std::size_t end, std::int64_t& limit,
                       std::int64_t& requests, typename Rule::FileState& state, KindTally& tally) {
        if constexpr (BulkLines<Rule>) {
            const BulkRun run =
                CountBulkLines(buf, at, end, m_window.Len() + kScanPadding, limit, state.m_bBlock);
            tally.Add(run);
            at = run.m_nEnd;
            limit = run.m_nLimit;
            requests += static_cast<std::int64_t>(run.m_nLines) + run.m_nMoreRequests;
            state.m_bBlock = run.m_bBlock;
            return run.m_nLines != 0;
        } else {
            return false;
        }
    }

    // At the end of a run of lines, at `abs`: marks there, or joins the other count when its
    // mark there has the same state (true: the count stops).
    bool AtMark(std::int64_t abs, std::int64_t requests, const typename Rule::FileState& state) {
        std::size_t number = 0;
        if constexpr (NumberedStates<Rule>) {
            number = state.Number();
        }
        if (m_pMarks != nullptr) {
            m_pMarks->push_back({abs, m_counts, requests, number});
            m_nNextMark = m_pMarks->size() < kMaxPieceMarks ? abs + m_nMarkStep : INT64_MAX;
            return false;
        }
        const std::vector<PieceMark>& marks = m_pOther->m_marks;
        while (m_nJoin < marks.size() && marks[m_nJoin].m_nAt < abs) {
            ++m_nJoin;
        }
        if (m_nJoin < marks.size() && marks[m_nJoin].m_nAt == abs &&
            marks[m_nJoin].m_nState == number) {
            m_bJoined = true;
            return true;
        }
        while (m_nJoin < marks.size() && marks[m_nJoin].m_nAt <= abs) {
            ++m_nJoin;
        }
        m_nNextMark = m_nJoin < marks.size() ? marks[m_nJoin].m_nAt : INT64_MAX;
        return false;
    }

    // Reads more into the window. False on a read error.
    bool Refill() {
        if (m_pSource != nullptr) {
            return m_window.Refill(*m_pSource);
        }
        // The file's first read goes straight into the window. Only a file whose first byte
        // may begin a byte-order mark is read through a DecodingSource, which takes over the
        // bytes of that read.
        char* const target = m_window.Prepare();
        const std::int64_t got = m_file.Read(target, m_window.Room());
        if (got > 0 && !BeginsNoMark(target[0])) {
            const std::size_t size = std::min(static_cast<std::size_t>(got), m_window.Room());
            m_text.Start(m_file, std::string_view(target, size));
            m_pSource = &m_text;
            return m_window.Refill(m_text);
        }
        m_pSource = &m_file;
        return m_window.Take(got);
    }

    // The slow path: one accepted line with the rests its step backs bring back. False on a
    // read error.
    bool ReadLine() {
        SlowLine line;
        line.m_nStart = m_window.Abs(m_window.At());
        line.m_nSegStart = line.m_nStart;
        line.m_nOrigin = line.m_nStart;
        m_stepBacks.Clear();
        m_rule.BeginLine();
        FeedToTextEnd(line);
        if (line.m_end == TextEnd::Error) {
            // The first request, or a re-read of it with a larger buffer, needed bytes that
            // never came; re-reads that still fitted in what came did happen.
            const std::int64_t available = m_window.Abs(m_window.At()) - line.m_nStart;
            m_ledger.Add(m_ledger.FullRequestsWithin(available) + 1);
            return false;
        }
        const std::int64_t growth = m_ledger.Grow(NeedOf(line));
        const LineKind kind = m_rule.Finish();
        if (line.m_end == TextEnd::Nul) {
            m_bNul = true;
            m_window.MoveTo(line.m_nEndIndex + 1);
            std::int64_t available = 0;
            if (!SkipRestOfRequest(line.m_nSegStart, available)) {
                const std::int64_t served = m_stepBacks.Served(line.m_nStart, line.m_nStepBacks,
                                                               m_ledger.Limit(), available);
                if (served >= 0) {
                    m_bFinalLf = false;  // the first request was accepted, without an LF
                }
                m_ledger.Add(growth + 1 + (served < 0 ? 0 : served + 1));
                return false;
            }
        } else if (line.m_end == TextEnd::Lf) {
            m_window.MoveTo(line.m_nEndIndex + 1);
        }
        m_ledger.Add(1 + growth + line.m_nStepBacks);
        AddLine(m_counts, kind);
        m_bFinalLf = line.m_end == TextEnd::Lf;
        return true;
    }

    // Feeds the rule the line's text, window after window, up to what ends it: an LF, a NUL,
    // the end of the text or a read error, as line.m_end tells.
    void FeedToTextEnd(SlowLine& line) {
        for (;;) {
            const std::size_t at = m_window.At();
            const std::size_t len = m_window.Len();
            const std::size_t lf = m_window.NextLf();
            const std::size_t stop = std::min(lf, m_window.NextNul());
            const bool crBefore = stop > at && m_window.Data()[stop - 1] == '\r';
            std::size_t pieceEnd = stop;
            if (stop < len) {
                if (stop == lf && crBefore) {
                    --pieceEnd;
                    line.m_bCrDropped = true;
                }
            } else if (!m_window.AtEnd() && crBefore) {
                --pieceEnd;  // whether it is dropped depends on the byte that follows
            }
            FeedPiece(line, pieceEnd);
            m_window.MoveTo(pieceEnd);
            if (stop < len) {
                line.m_end = stop == lf ? TextEnd::Lf : TextEnd::Nul;
                line.m_nEndIndex = stop;
                return;
            }
            if (m_window.AtEnd()) {
                line.m_end = TextEnd::Eof;
                return;
            }
            if (!Refill()) {
                line.m_end = TextEnd::Error;
                return;
            }
        }
    }

    // Feeds the rule the window's bytes from At() to pieceEnd; each step back begins a rest.
    void FeedPiece(SlowLine& line, std::size_t pieceEnd) {
        std::size_t at = m_window.At();
        while (!line.m_bDecided && at < pieceEnd) {
            FeedResult fed = FeedResult::NeedMore;
            at += m_rule.Feed(m_window.Data() + at, pieceEnd - at, fed);
            if (fed == FeedResult::StepBack) {
                ++line.m_nStepBacks;
                line.m_nSegStart = line.m_nOrigin + static_cast<std::int64_t>(m_rule.StepOffset());
                m_stepBacks.Add(line.m_nSegStart);
                line.m_nOrigin = m_window.Abs(at);
                m_rule.BeginLine();
            } else {
                line.m_bDecided = fed == FeedResult::Decided;
            }
        }
    }

    // What a request needs of the limit for the line to fit.
    std::int64_t NeedOf(const SlowLine& line) const {
        switch (line.m_end) {
            case TextEnd::Lf:
                return m_window.Abs(line.m_nEndIndex) - line.m_nStart + 1 -
                       (line.m_bCrDropped ? 1 : 0);
            case TextEnd::Nul:
                // The text stops at the NUL, so the line fits once the NUL is inside.
                return m_window.Abs(line.m_nEndIndex) - line.m_nStart + 1;
            case TextEnd::Eof:
            case TextEnd::Error:
                break;
        }
        // A last line without an LF that fills the limit exactly is read again.
        return m_window.Abs(m_window.Len()) - line.m_nStart + 1;
    }

    // Behind a NUL the request went on reading, unseen, up to the limit or through the LF.
    // False on a read error before that; `available` then tells where the bytes that came
    // end, less a CR at the edge, whose fate depended on the byte that never came.
    bool SkipRestOfRequest(std::int64_t segStart, std::int64_t& available) {
        const std::int64_t target = segStart + m_ledger.Limit();  // one past a full request
        for (;;) {
            const std::size_t scanEnd =
                m_window.Index(std::min(m_window.Abs(m_window.Len()), target));
            const std::size_t lf = m_window.NextLf();
            if (lf < scanEnd) {
                m_window.MoveTo(lf + 1);
                return true;
            }
            m_window.MoveTo(scanEnd);
            const char* const buf = m_window.Data();
            if (m_window.Abs(scanEnd) == target) {
                // Full, unless its last byte is a CR that an LF right behind it turns into
                // the line end.
                if (buf[scanEnd - 1] != '\r') {
                    return true;
                }
                if (scanEnd < m_window.Len()) {
                    m_window.MoveTo(scanEnd + (buf[scanEnd] == '\n' ? 1 : 0));
                    return true;
                }
            }
            if (m_window.AtEnd()) {
                return true;
            }
            // The last byte stays in the window, so that a CR at the edge can be judged.
            m_window.MoveTo(scanEnd - 1);
            if (!Refill()) {
                const std::size_t len = m_window.Len();
                available = m_window.Abs(len) - (m_window.Data()[len - 1] == '\r' ? 1 : 0);
                return false;
            }
            m_window.MoveTo(1);
        }
    }

    ByteSource& m_file;
    DecodingSource& m_text;
    // Null before the first read; then m_file, or m_text for a file that may start with a
    // byte-order mark.
    ByteSource* m_pSource = nullptr;
    BufferWindow m_window;
    std::uint64_t* m_pLineFeeds;  // a span's bit map
    std::uint32_t* m_pLineEnds;   // room for the LFs of a span and kListSlack more
    RequestLedger m_ledger;
    Rule m_rule;
    StepBackPoints m_stepBacks;
    LineCounts m_counts;
    bool m_bFinalLf = false;  // the last accepted line ended with an LF
    bool m_bNul = false;      // a line's text ended at a NUL
    // Marks: the window moves through a piece alike from every state, so two counts of it
    // reach the ends of their runs of lines at the same places.
    std::int64_t m_nNextMark = INT64_MAX;  // where the next mark is due, abs
    std::int64_t m_nMarkStep = 0;
    std::vector<PieceMark>* m_pMarks = nullptr;  // marking
    const ChunkCount* m_pOther = nullptr;        // joining; m_nJoin: its first mark not passed
    std::size_t m_nJoin = 0;
    bool m_bJoined = false;  // the count stopped at the other's mark m_nJoin
};

}  // namespace

LineCounter::LineCounter(std::size_t blockSize)
    : m_nBlockSize(std::clamp(blockSize, kMinBlockSize, kMaxBlockSize)),
      m_buffer(new char[kWindowHeadRoom + kWindowPageSize + m_nBlockSize + kScanPadding]),
      m_lineFeeds(kSpan / kWordBits),
      m_lineEnds(kSpan + kListSlack) {}

char* LineCounter::ReadArea() {
    const auto base = reinterpret_cast<std::uintptr_t>(m_buffer.get()) + kWindowHeadRoom;
    return m_buffer.get() + kWindowHeadRoom +
           (kWindowPageSize - base % kWindowPageSize) % kWindowPageSize;
}

FileCount LineCounter::Count(ByteSource& source, Language language, ProgressSink* progress) {
    const LanguageRow* row = FindLanguageRow(language);
    if (row == nullptr) {
        // A value outside the language table counts nothing.
        FileCount none;
        none.m_status = CountStatus::NotCounted;
        return none;
    }
    return CountAs(source, *row, progress);
}

FileCount LineCounter::CountAs(ByteSource& source, const LanguageRow& row, ProgressSink* progress) {
    char* const readArea = ReadArea();
    // The rule family picks the reader.
    return WithRuleOf(row.m_family, [&](auto tag) {
        using Rule = typename decltype(tag)::Type;
        return TextReader<Rule>(source, m_text, readArea, m_nBlockSize, m_lineFeeds.data(),
                                m_lineEnds.data(), progress, RuleOfRow<Rule>(row))
            .Run();
    });
}

ChunkCount LineCounter::CountPiece(ByteSource& piece, Language language, std::size_t startState,
                                   std::int64_t markStep, const ChunkCount* other) {
    const LanguageRow* row = FindLanguageRow(language);
    if (row == nullptr) {
        ChunkCount none;
        none.m_bExact = false;
        return none;
    }
    return WithRuleOf(row->m_family, [&](auto tag) {
        using Rule = typename decltype(tag)::Type;
        if constexpr (NumberedStates<Rule>) {
            if (startState < Rule::FileState::kCount) {
                TextReader<Rule> reader(piece, m_text, ReadArea(), m_nBlockSize, m_lineFeeds.data(),
                                        m_lineEnds.data(), nullptr, RuleOfRow<Rule>(*row), true);
                ChunkCount result;
                if (other != nullptr) {
                    reader.JoinAtMarks(other);
                } else if (markStep > 0) {
                    reader.MarkEvery(markStep, &result.m_marks);
                }
                const FileCount count = reader.RunFrom(Rule::FileState::Numbered(startState));
                std::vector<PieceMark> marks = std::move(result.m_marks);
                result = reader.Piece(count);
                if (other == nullptr) {
                    result.m_marks = std::move(marks);
                }
                return result;
            }
        }
        ChunkCount none;
        none.m_bExact = false;
        return none;
    });
}

std::size_t LineCounter::StartStates(Language language) {
    const LanguageRow* row = FindLanguageRow(language);
    if (row == nullptr) {
        return 0;
    }
    return WithRuleOf(row->m_family, [](auto tag) -> std::size_t {
        using Rule = typename decltype(tag)::Type;
        if constexpr (NumberedStates<Rule>) {
            return Rule::FileState::kCount;
        }
        return 0;
    });
}

}  // namespace kelvane
