#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/language.h"

namespace kelvane {

enum class LineKind { Code, Comment, Blank };

// One accepted line as a rule sees it: its text before the LF (the CR of a CR LF line end
// is already gone, the text stops at its first NUL) and whether an LF ends it. The LF is a
// blank byte and never part of a comment mark.
struct LineText {
    std::string_view m_body;
    bool m_bLf = false;
};

// A rule's answer for one line: count it as a kind, or count nothing and have the reader
// start the next line m_nStepTo bytes after this line's first byte.
struct LineAnswer {
    bool m_bStepBack = false;
    LineKind m_kind = LineKind::Code;
    std::size_t m_nStepTo = 0;
};

// The two rules one line at a time. `blockOpen` is the file's block-comment flag.
LineAnswer ClassifyCFamilyLine(LineText line, bool& blockOpen);
LineKind ClassifyBasicLine(LineText line);

// Why a rule stopped taking bytes of a line.
enum class FeedResult {
    NeedMore,  // every byte was taken; the verdict needs more of the line or its end
    Decided,   // the verdict is known; the rest of the line does not matter
    StepBack,  // nothing is counted for this line; see StepOffset()
};

// Every rule comes in two forms side by side, which give the same answers; the reader uses
// whichever fits the line at hand and names no rule itself:
//
//  - FileState: what a rule carries from one line of a file to the next.
//  - Judge(text, begin, end, scan, state, stepBacks), the whole-line form, for a line whose
//    text lies whole in the buffer: text[begin, end), the LF, a CR dropped before it and
//    everything from a NUL on being outside; text[end] must be readable and neither '/' nor
//    '*' (the reader's lines end with the LF or the CR before it there). It judges the line
//    together with the rests its step backs bring back, adds their number to `stepBacks` (each
//    is one more request of the reader being reproduced) and answers for the last rest, the
//    part that is counted. `Scan` finds positions in the text: NonBlank(from, end) the first
//    byte at or after `from` that is not a space or a tab, Close(from, end) the first q at or
//    after `from` with text[q, q + 2) == "*/" and q + 1 < end; each gives `end` when there is
//    none.
//  - the incremental form, for a line that arrives in pieces (a line may be far longer than
//    any buffer, or hold a NUL): BeginLine(), then Feed() with each piece, and Finish() for the
//    verdict at the end of the text. Bytes are never looked at twice except the blanks behind
//    a closing "*/", which begin the next line. File() is the state the two forms share.
//  - optionally, FileState::kCount, Numbered(n) and Number(): the states numbered, which lets
//    the counter take one large file in pieces on several threads. A rule without them is
//    counted from the start of the file only.

// "//" line comments, and "/* */" blocks opened at the start of a line.
class CFamilyLineRule {
  public:
    struct FileState {
        bool m_bBlock = false;  // a block comment is open

        // Every state a line may begin in has a number below kCount, so that a piece of a
        // file can be counted from each before the state at its start is known.
        static constexpr std::size_t kCount = 2;
        static FileState Numbered(std::size_t number) { return FileState{number != 0}; }
        std::size_t Number() const { return m_bBlock ? 1 : 0; }
    };

    template <class Scan>
    static LineKind Judge(const char* text, std::size_t begin, std::size_t end, const Scan& scan,
                          FileState& state, std::int64_t& stepBacks);
    // The fast path takes this rule's lines 64 bytes at a time (core/bulk_lines.h), with the
    // answers of Judge.
    static constexpr bool kBulkLines = true;

    void BeginFile() { m_file = FileState{}; }
    void BeginLine();
    // Takes bytes of the current line and returns how many it took. On StepBack the next line
    // starts StepOffset() bytes after the current line's first byte, and data[returned value]
    // is that next line's first non-blank byte.
    std::size_t Feed(const char* data, std::size_t size, FeedResult& result);
    LineKind Finish() const;
    std::uint64_t StepOffset() const { return m_nStepOffset; }
    // Between lines only.
    FileState& File() { return m_file; }

  private:
    enum class State { Start, Slash, Search, AfterClose, Decided };

    // One state's step: takes bytes from data[i] on and returns where it stopped.
    std::size_t TakeStart(const char* data, std::size_t i, std::size_t size);
    std::size_t TakeSlash(const char* data, std::size_t i);
    std::size_t TakeSearch(const char* data, std::size_t i, std::size_t size);
    void TakeOrdinary();
    void Decide(LineKind kind);

    FileState m_file;
    State m_state = State::Start;
    bool m_bStar = false;  // Search: the byte before the next one was a usable '*'
    LineKind m_decided = LineKind::Code;
    std::uint64_t m_nTaken = 0;       // bytes of the current line taken so far
    std::uint64_t m_nStepOffset = 0;  // AfterClose: offset of the byte behind the "*/"
};

// "'" and "rem" line comments; no state from line to line, no step backs.
class BasicLineRule {
  public:
    struct FileState {
        static constexpr std::size_t kCount = 1;
        static FileState Numbered(std::size_t /*number*/) { return {}; }
        std::size_t Number() const { return 0; }
    };

    template <class Scan>
    static LineKind Judge(const char* text, std::size_t begin, std::size_t end, const Scan& scan,
                          FileState& state, std::int64_t& stepBacks);

    void BeginFile() {}
    void BeginLine();
    std::size_t Feed(const char* data, std::size_t size, FeedResult& result);
    LineKind Finish() const;
    std::uint64_t StepOffset() const { return 0; }
    FileState& File() { return m_file; }

  private:
    // Start: before the first non-blank; R, RE, REM: that many letters of "rem" matched.
    enum class State { Start, R, RE, REM, Decided };
    FileState m_file;
    State m_state = State::Start;
    LineKind m_decided = LineKind::Code;
};

class GenericLineRule;  // core/generic_rule.h, which a caller of WithRuleOf includes

template <class Rule>
struct RuleTag {
    using Type = Rule;
};

// Calls visit(RuleTag<Rule>{}) with the rule type of `family`: the one place where a family
// is tied to its rule.
template <class Visit>
decltype(auto) WithRuleOf(RuleFamily family, Visit&& visit) {
    switch (family) {
        case RuleFamily::CFamily:
            return visit(RuleTag<CFamilyLineRule>{});
        case RuleFamily::Generic:
            return visit(RuleTag<GenericLineRule>{});
        case RuleFamily::Basic:
            break;
    }
    return visit(RuleTag<BasicLineRule>{});
}

// The incremental rules run once per line of every file, so they are inline.
namespace line_rules_detail {

// The LF is a blank too, but it never reaches a rule inside a line's body.
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

inline bool IsLetter(char c, char lower) {
    return c == lower || c == lower - ('a' - 'A');
}

// Index of the first byte at or after `i` that is not a space or a tab, or `size`.
// Indentation is most of what a rule looks at, so it is passed over eight bytes at a time.
inline std::size_t SkipBlanks(const char* data, std::size_t i, std::size_t size) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kSpaces = 0x2020202020202020ULL;
    constexpr std::uint64_t kTabs = 0x0909090909090909ULL;
    while (i + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        // The high bit of a byte is set where that byte differs from the pattern.
        const std::uint64_t notSpace = word ^ kSpaces;
        const std::uint64_t notTab = word ^ kTabs;
        const std::uint64_t spaceDiff = (((notSpace & kLow7) + kLow7) | notSpace) & ~kLow7;
        const std::uint64_t tabDiff = (((notTab & kLow7) + kLow7) | notTab) & ~kLow7;
        const std::uint64_t other = spaceDiff & tabDiff;
        if (other != 0) {
            if constexpr (std::endian::native == std::endian::little) {
                return i + static_cast<std::size_t>(std::countr_zero(other)) / 8;
            } else {
                break;
            }
        }
        i += 8;
    }
    while (i < size && IsBlank(data[i])) {
        ++i;
    }
    return i;
}

}  // namespace line_rules_detail

// The C-family rule, both forms.

template <class Scan>
LineKind CFamilyLineRule::Judge(const char* text, std::size_t begin, std::size_t end,
                                const Scan& scan, FileState& state, std::int64_t& stepBacks) {
    bool& block = state.m_bBlock;
    std::size_t p = scan.NonBlank(begin, end);
    for (;;) {
        const std::size_t hasText = p < end ? 1 : 0;
        const char first = text[p];
        const char second = text[p + hasText];
        const bool opens = first == '/' && second == '*';
        if (!block && !opens) {
            // Most lines: the first two bytes decide. The kind is worked out by arithmetic, as
            // a branch on it would be mispredicted as often as the kinds of lines vary.
            static_assert(static_cast<int>(LineKind::Code) == 0 &&
                          static_cast<int>(LineKind::Comment) == 1 &&
                          static_cast<int>(LineKind::Blank) == 2);
            const int lineComment = first == '/' && second == '/';  // then the line has text
            return static_cast<LineKind>(2 * (1 - static_cast<int>(hasText)) + lineComment);
        }
        // An opening "/*" is searched behind, so its '*' never closes it; inside an open
        // block a "/*" is text whose '*' may, and "//" means nothing.
        const std::size_t close = scan.Close(opens && !block ? p + 2 : p, end);
        block = close == end;
        if (block) {
            return LineKind::Comment;
        }
        p = scan.NonBlank(close + 2, end);
        if (p == end) {
            return LineKind::Comment;
        }
        // The rest from the byte behind the mark, blanks included, is read again as a line;
        // its first non-blank byte is p.
        ++stepBacks;
    }
}

inline void CFamilyLineRule::BeginLine() {
    m_state = State::Start;
    m_bStar = false;
    m_nTaken = 0;
    m_nStepOffset = 0;
}

inline std::size_t CFamilyLineRule::Feed(const char* data, std::size_t size, FeedResult& result) {
    std::size_t i = 0;
    while (i < size && m_state != State::Decided) {
        switch (m_state) {
            case State::Start:
                i = TakeStart(data, i, size);
                break;
            case State::Slash:
                i = TakeSlash(data, i);
                break;
            case State::Search:
                i = TakeSearch(data, i, size);
                break;
            case State::AfterClose:
                i = line_rules_detail::SkipBlanks(data, i, size);
                if (i < size) {
                    // The rest of the line, from the byte behind the mark, is judged anew.
                    m_nTaken += i;
                    result = FeedResult::StepBack;
                    return i;
                }
                break;
            case State::Decided:
                break;
        }
    }
    m_nTaken += i;
    result = m_state == State::Decided ? FeedResult::Decided : FeedResult::NeedMore;
    return i;
}

inline void CFamilyLineRule::Decide(LineKind kind) {
    m_decided = kind;
    m_state = State::Decided;
}

inline std::size_t CFamilyLineRule::TakeStart(const char* data, std::size_t i, std::size_t size) {
    i = line_rules_detail::SkipBlanks(data, i, size);
    if (i == size) {
        return i;
    }
    if (data[i] == '/') {
        m_state = State::Slash;
        return i + 1;
    }
    TakeOrdinary();
    return i;
}

// A byte that opens no mark: code outside a block; inside one only "*/" means anything, and
// this byte may begin it.
inline void CFamilyLineRule::TakeOrdinary() {
    if (m_file.m_bBlock) {
        m_state = State::Search;
        m_bStar = false;
    } else {
        Decide(LineKind::Code);
    }
}

inline std::size_t CFamilyLineRule::TakeSlash(const char* data, std::size_t i) {
    if (data[i] == '/' && !m_file.m_bBlock) {
        Decide(LineKind::Comment);
        return i + 1;
    }
    if (data[i] == '*') {
        // An opening "/*" searches behind itself, so its '*' never closes it; with a block
        // already open the "/*" is plain text and its '*' may close it.
        m_bStar = m_file.m_bBlock;
        m_file.m_bBlock = true;
        m_state = State::Search;
        return i + 1;
    }
    TakeOrdinary();
    return i;
}

inline std::size_t CFamilyLineRule::TakeSearch(const char* data, std::size_t i, std::size_t size) {
    if (m_bStar && data[i] == '/') {
        m_file.m_bBlock = false;
        m_state = State::AfterClose;
        m_nStepOffset = m_nTaken + i + 1;
        return i + 1;
    }
    const void* star = std::memchr(data + i, '*', size - i);
    if (star == nullptr) {
        m_bStar = false;
        return size;
    }
    // Behind a run of stars only its last one may close.
    i = static_cast<std::size_t>(static_cast<const char*>(star) - data) + 1;
    while (i < size && data[i] == '*') {
        ++i;
    }
    m_bStar = true;
    return i;
}

inline LineKind CFamilyLineRule::Finish() const {
    switch (m_state) {
        case State::Start:
            return m_file.m_bBlock ? LineKind::Comment : LineKind::Blank;
        case State::Slash:
            // A lone '/' is code outside a block; inside one it is text that closes nothing.
            return m_file.m_bBlock ? LineKind::Comment : LineKind::Code;
        case State::Search:
        case State::AfterClose:
            return LineKind::Comment;
        case State::Decided:
            break;
    }
    return m_decided;
}

// The Basic rule, both forms.

template <class Scan>
LineKind BasicLineRule::Judge(const char* text, std::size_t begin, std::size_t end,
                              const Scan& scan, FileState& /*state*/, std::int64_t& /*stepBacks*/) {
    using line_rules_detail::IsBlank;
    using line_rules_detail::IsLetter;
    const std::size_t p = scan.NonBlank(begin, end);
    if (p == end) {
        return LineKind::Blank;
    }
    if (text[p] == '\'') {
        return LineKind::Comment;
    }
    // "rem" in any case, ending the text or followed by a blank.
    if (end - p >= 3 && IsLetter(text[p], 'r') && IsLetter(text[p + 1], 'e') &&
        IsLetter(text[p + 2], 'm') && (end - p == 3 || IsBlank(text[p + 3]))) {
        return LineKind::Comment;
    }
    return LineKind::Code;
}

inline void BasicLineRule::BeginLine() {
    m_state = State::Start;
}

inline std::size_t BasicLineRule::Feed(const char* data, std::size_t size, FeedResult& result) {
    std::size_t i = 0;
    auto decide = [&](LineKind kind) {
        m_decided = kind;
        m_state = State::Decided;
        result = FeedResult::Decided;
        return i;
    };
    for (; i < size; ++i) {
        const char c = data[i];
        switch (m_state) {
            case State::Start:
                if (line_rules_detail::IsBlank(c)) {
                    continue;
                }
                if (c == '\'') {
                    return decide(LineKind::Comment);
                }
                if (!line_rules_detail::IsLetter(c, 'r')) {
                    return decide(LineKind::Code);
                }
                m_state = State::R;
                break;
            case State::R:
                if (!line_rules_detail::IsLetter(c, 'e')) {
                    return decide(LineKind::Code);
                }
                m_state = State::RE;
                break;
            case State::RE:
                if (!line_rules_detail::IsLetter(c, 'm')) {
                    return decide(LineKind::Code);
                }
                m_state = State::REM;
                break;
            case State::REM:
                return decide(line_rules_detail::IsBlank(c) ? LineKind::Comment : LineKind::Code);
            case State::Decided:
                result = FeedResult::Decided;
                return i;
        }
    }
    result = FeedResult::NeedMore;
    return size;
}

inline LineKind BasicLineRule::Finish() const {
    switch (m_state) {
        case State::Start:
            return LineKind::Blank;
        case State::R:
        case State::RE:
            return LineKind::Code;
        case State::REM:
            // "rem" ends the text, or only the LF follows it.
            return LineKind::Comment;
        case State::Decided:
            break;
    }
    return m_decided;
}

}  // namespace kelvane
