#pragma once

// The generic line rule: one rule for every language whose marks are data (RuleData). A
// line's class is the C-family rule's, with the marks of the language:
//
//  - blank: only blanks (spaces, tabs), outside any block comment or string;
//  - comment: after blanks the line starts a line comment or a block comment, or it lies in
//    a block comment opened at the start of an earlier line. A block that closes with more
//    than blanks behind it makes the reader step back, as the C-family rule does: the rest
//    from the byte behind the closing mark is judged again as a line of its own;
//  - code: every other line, and every line a string spans (a blank one too, as a blank line
//    inside a block comment is a comment line).
//
// As in the C-family rule a block comment opens only at the start of a line: one that
// follows code on a line ends with that line. Behind code the rule still reads the line for
// the strings that may go on into the next line, passing over the strings and comments that
// cannot; in a language without such strings nothing behind a line's first marks matters.
// At each position the marks are tried in the data's order and the first that matches is
// taken; a word mark counts only at the start of a line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "core/language.h"
#include "core/line_rules.h"

namespace kelvane {

// A row's RuleData with what the rule looks up on every line worked out once.
class GenericRuleData {
  public:
    explicit GenericRuleData(const RuleData& data = {});

    const RuleData& Data() const { return m_data; }
    // A byte that may begin a mark at the start of a line (a block or a line mark).
    bool StartsLineMark(char c) const { return Has(m_lineStart, c); }
    // A byte that may begin a mark behind code (a block, a line mark that is no word, a quote).
    bool StartsCodeMark(char c) const { return Has(m_code, c); }
    // Some string may go on into the next line, so lines of code are read to their end.
    bool Carries() const { return m_bCarries; }
    // The first bytes of every mark behind code, when there are at most four of them (the
    // last repeated to fill the four); null when there are more.
    const char (*CodeMarkStarts() const)[4] { return m_nCodeStarts <= 4 ? &m_codeStarts : nullptr; }
    // The block at `index` is closed by "*/" and does not nest.
    bool ClosesWithStarSlash(std::size_t index) const {
        return index < 32 && (m_nStarSlashBlocks >> index & 1U) != 0;
    }

  private:
    using ByteSet = std::array<std::uint64_t, 4>;
    static bool Has(const ByteSet& set, char c) {
        const auto b = static_cast<unsigned char>(c);
        return (set[b >> 6] >> (b & 63) & 1U) != 0;
    }

    RuleData m_data;
    ByteSet m_lineStart{};
    ByteSet m_code{};
    bool m_bCarries = false;
    std::uint32_t m_nStarSlashBlocks = 0;  // bit i: block i closes with "*/", unnested
    char m_codeStarts[4] = {};
    std::size_t m_nCodeStarts = 0;  // distinct first bytes of code marks, counted past 4
};

// How far a mark matches the bytes at hand.
enum class MarkMatch : std::uint8_t { No, Yes, NeedMore };

// Which mark the bytes at a position begin, in one of the rule's situations.
struct MarkStep {
    enum class Kind : std::uint8_t { None, Block, Line, Quote, Close, Open, Escape, Doubled };
    MarkMatch m_match = MarkMatch::No;
    Kind m_kind = Kind::None;
    std::uint8_t m_nIndex = 0;  // Block, Quote: the mark's index in its list
    std::size_t m_nLength = 0;  // Yes: how many bytes the mark takes
};

// The steps, each over bytes[0, n): `lineEnds` says that no byte follows them on the line,
// else a mark that runs past them answers NeedMore.
MarkStep LineStartStep(const GenericRuleData& rule, const char* bytes, std::size_t n,
                       bool lineEnds);
MarkStep CodeStep(const GenericRuleData& rule, const char* bytes, std::size_t n, bool lineEnds);
// Inside a block comment: its closing mark, or (when it nests) its opening mark.
MarkStep BlockStep(const BlockMark& block, const char* bytes, std::size_t n, bool lineEnds);
// Inside a string: an escape and the byte behind it, a doubled closing mark, the closing mark.
MarkStep QuoteStep(const QuoteMark& quote, const char* bytes, std::size_t n, bool lineEnds);

// The rule in the two forms line_rules.h describes.
class GenericLineRule {
  public:
    struct FileState {
        const GenericRuleData* m_pRule = nullptr;
        std::uint8_t m_nBlock = 0;   // 1 + the index of the block comment open, 0: none
        std::uint8_t m_nQuote = 0;   // 1 + the index of the string open, 0: none
        std::uint32_t m_nDepth = 0;  // of the open block comment, when it nests
    };

    explicit GenericLineRule(const RuleData& data = {}) : m_rule(data) { BeginFile(); }
    GenericLineRule(const GenericLineRule& other) : m_rule(other.m_rule) { BeginFile(); }
    GenericLineRule& operator=(const GenericLineRule&) = delete;

    template <class Scan>
    static LineKind Judge(const char* text, std::size_t begin, std::size_t end, const Scan& scan,
                          FileState& state, std::int64_t& stepBacks);
    // Judge's part for a line that starts in a block or a string, or with a byte that may
    // begin a mark, or in a language whose strings go on: p is its first non-blank byte.
    template <class Scan>
    [[gnu::noinline]] static LineKind JudgeMarked(const char* text, std::size_t p, std::size_t end,
                                                  const Scan& scan, FileState& state,
                                                  std::int64_t& stepBacks);

    void BeginFile() {
        m_file = FileState{};
        m_file.m_pRule = &m_rule;
    }
    void BeginLine();
    std::size_t Feed(const char* data, std::size_t size, FeedResult& result);
    // Not const: the line's end settles what goes on into the next line.
    LineKind Finish();
    std::uint64_t StepOffset() const { return m_nStepOffset; }
    FileState& File() { return m_file; }

  private:
    enum class State : std::uint8_t {
        Start,       // before the first non-blank
        Prefix,      // the line's first bytes, until they tell which mark (if any) starts it
        LineBlock,   // in a block comment that the line started in or opened
        AfterClose,  // behind the close of that block: blanks so far
        Code,        // behind code, reading for strings
        MidBlock,    // in a block comment opened behind code, which ends with the line
        Quote,       // in a string
        Decided,     // the rest of the line does not matter
    };

    static constexpr std::size_t kMaxPending = 64;

    std::size_t SkipPlain(const char* data, std::size_t i, std::size_t size) const;
    // Takes the pending bytes as far as they tell; `behind` is the offset in the current
    // request of the byte after the last one pending.
    void Resolve(bool lineEnds, std::uint64_t behind);
    void Decide(LineKind kind) {
        m_decided = kind;
        m_state = State::Decided;
        m_nPending = 0;
    }

    GenericRuleData m_rule;
    FileState m_file;
    State m_state = State::Start;
    LineKind m_decided = LineKind::Code;
    std::uint8_t m_nMidBlock = 0;
    std::uint32_t m_nMidDepth = 0;
    // Bytes that may begin a mark not yet told; never more than the longest mark's length.
    std::array<char, kMaxPending> m_pending{};
    std::size_t m_nPending = 0;
    std::uint64_t m_nTaken = 0;
    std::uint64_t m_nStepOffset = 0;
};

// The rule a row's family names, set up with the row's data where it reads data.
template <class Rule>
Rule RuleOfRow(const LanguageRow& row) {
    if constexpr (std::is_constructible_v<Rule, const RuleData&>) {
        return Rule(row.m_rule);
    } else {
        return Rule{};
    }
}

namespace generic_rule_detail {

// Scans behind a block comment's opening mark for its close, nesting counted; returns the
// position behind the close, or `end` with depth left above 0.
inline std::size_t SkipBlock(const BlockMark& block, const char* text, std::size_t i,
                             std::size_t end, std::uint32_t& depth) {
    const char close = block.m_strClose.front();
    if (!block.m_bNests) {
        // Only the close matters: its first byte is searched for.
        const std::string_view mark = block.m_strClose;
        while (i < end) {
            const void* found = std::memchr(text + i, close, end - i);
            if (found == nullptr) {
                return end;
            }
            i = static_cast<std::size_t>(static_cast<const char*>(found) - text);
            if (end - i >= mark.size() && std::memcmp(text + i, mark.data(), mark.size()) == 0) {
                depth = 0;
                return i + mark.size();
            }
            ++i;
        }
        return end;
    }
    const char open = block.m_bNests ? block.m_strOpen.front() : close;
    while (i < end) {
        const char c = text[i];
        if (c != close && c != open) {
            ++i;
            continue;
        }
        const MarkStep step = BlockStep(block, text + i, end - i, true);
        if (step.m_match != MarkMatch::Yes) {
            ++i;
            continue;
        }
        i += step.m_nLength;
        if (step.m_kind == MarkStep::Kind::Open) {
            ++depth;
        } else if (--depth == 0) {
            return i;
        }
    }
    return end;
}

// Scans a string from i for its close; returns the position behind it, or `end` with the
// string still open.
inline std::size_t SkipQuote(const QuoteMark& quote, const char* text, std::size_t i,
                             std::size_t end, bool& open) {
    const char close = quote.m_strClose.front();
    const char escape = quote.m_cEscape != 0 ? quote.m_cEscape : close;
    while (i < end) {
        const char c = text[i];
        if (c != close && c != escape) {
            ++i;
            continue;
        }
        const MarkStep step = QuoteStep(quote, text + i, end - i, true);
        if (step.m_match != MarkMatch::Yes) {
            ++i;
            continue;
        }
        i += step.m_nLength;
        if (step.m_kind == MarkStep::Kind::Close) {
            open = false;
            return i;
        }
    }
    open = true;
    return end;
}

// Reads a line behind code from i: what string, if any, it leaves open. Most lines of
// code hold no mark: the bytes that may begin one are searched for, four at a time.
template <class Scan>
void ScanCode(const GenericRuleData& rule, const char* text, std::size_t i, std::size_t end,
              const Scan& scan, std::uint8_t& quoteOpen) {
    const RuleData& data = rule.Data();
    const char(*starts)[4] = rule.CodeMarkStarts();
    while (i < end) {
        if (starts != nullptr) {
            i = scan.AnyOf4(i, end, *starts);
            if (i == end) {
                return;
            }
        } else if (!rule.StartsCodeMark(text[i])) {
            ++i;
            continue;
        }
        const MarkStep step = CodeStep(rule, text + i, end - i, true);
        if (step.m_match != MarkMatch::Yes) {
            ++i;
            continue;
        }
        i += step.m_nLength;
        switch (step.m_kind) {
            case MarkStep::Kind::Line:
                return;
            case MarkStep::Kind::Block: {
                std::uint32_t depth = 1;
                i = SkipBlock(data.m_blocks[step.m_nIndex], text, i, end, depth);
                break;
            }
            case MarkStep::Kind::Quote: {
                const QuoteMark& quote = data.m_quotes[step.m_nIndex];
                bool open = false;
                i = SkipQuote(quote, text, i, end, open);
                if (open) {
                    quoteOpen =
                        quote.m_bMultiLine ? static_cast<std::uint8_t>(step.m_nIndex + 1) : 0;
                    return;
                }
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace generic_rule_detail

// Most lines are decided by their first non-blank byte, inline; the rest out of line.
template <class Scan>
inline LineKind GenericLineRule::Judge(const char* text, std::size_t begin, std::size_t end,
                                       const Scan& scan, FileState& state,
                                       std::int64_t& stepBacks) {
    const std::size_t p = scan.NonBlank(begin, end);
    const GenericRuleData& rule = *state.m_pRule;
    if ((state.m_nQuote | state.m_nBlock) == 0) {
        if (p == end) {
            return LineKind::Blank;
        }
        if (!rule.StartsLineMark(text[p]) && !rule.Carries()) {
            return LineKind::Code;
        }
    } else if (state.m_nBlock != 0 && rule.ClosesWithStarSlash(state.m_nBlock - 1) &&
               scan.Close(p, end) == end) {
        return LineKind::Comment;  // inside a C-family block that the line does not close
    }
    return JudgeMarked(text, p, end, scan, state, stepBacks);
}

template <class Scan>
LineKind GenericLineRule::JudgeMarked(const char* text, std::size_t p, std::size_t end,
                                      const Scan& scan, FileState& state, std::int64_t& stepBacks) {
    namespace d = generic_rule_detail;
    const GenericRuleData& rule = *state.m_pRule;
    const RuleData& data = rule.Data();
    for (;;) {
        if (state.m_nQuote != 0) {
            const QuoteMark& quote = data.m_quotes[state.m_nQuote - 1];
            bool open = false;
            const std::size_t behind = d::SkipQuote(quote, text, p, end, open);
            if (open) {
                if (!quote.m_bMultiLine) {
                    state.m_nQuote = 0;
                }
                return LineKind::Code;
            }
            state.m_nQuote = 0;
            d::ScanCode(rule, text, behind, end, scan, state.m_nQuote);
            return LineKind::Code;
        }
        std::size_t from = p;
        if (state.m_nBlock == 0) {
            if (p == end) {
                return LineKind::Blank;
            }
            if (!rule.StartsLineMark(text[p])) {
                if (rule.Carries()) {
                    d::ScanCode(rule, text, p, end, scan, state.m_nQuote);
                }
                return LineKind::Code;
            }
            const MarkStep step = LineStartStep(rule, text + p, end - p, true);
            if (step.m_match != MarkMatch::Yes) {
                if (rule.Carries()) {
                    d::ScanCode(rule, text, p, end, scan, state.m_nQuote);
                }
                return LineKind::Code;
            }
            if (step.m_kind == MarkStep::Kind::Line) {
                return LineKind::Comment;
            }
            state.m_nBlock = static_cast<std::uint8_t>(step.m_nIndex + 1);
            state.m_nDepth = 1;
            from = p + step.m_nLength;
        }
        const BlockMark& block = data.m_blocks[state.m_nBlock - 1];
        std::size_t behind = end;
        if (rule.ClosesWithStarSlash(state.m_nBlock - 1)) {
            // The C-family close has a search of its own, vectorised where the scan is.
            const std::size_t close = scan.Close(from, end);
            if (close != end) {
                state.m_nDepth = 0;
                behind = close + 2;
            }
        } else {
            behind = d::SkipBlock(block, text, from, end, state.m_nDepth);
        }
        if (state.m_nDepth != 0) {
            return LineKind::Comment;
        }
        state.m_nBlock = 0;
        p = scan.NonBlank(behind, end);
        if (p == end) {
            return LineKind::Comment;
        }
        ++stepBacks;  // the rest from behind the mark is read again as a line
    }
}

inline void GenericLineRule::BeginLine() {
    m_state = State::Start;
    m_nPending = 0;
    m_nTaken = 0;
    m_nStepOffset = 0;
}

}  // namespace kelvane
