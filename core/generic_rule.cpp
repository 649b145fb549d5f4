/*
 * Classifies lines that arrive in chunks as blank, comment or code, using a language's marks as
 * data. Stateless step functions tell which mark begins at a position, and the whole-line scan in
 * the header uses them too. Feed drives a state machine: it passes over plain bytes, gathers those
 * that may begin a mark and has Resolve turn them into state changes. Finish settles what is still
 * pending and returns the line's kind. BeginLine must come before a line's first Feed, while a
 * block or string that is still open is carried between lines in the file state.
 */
#include "core/generic_rule.h"

#include <cstring>

#include "core/text_encoding.h"

namespace kelvane {
namespace {

void Add(std::array<std::uint64_t, 4>& set, char c) {
    // Through unsigned char, bytes from 0x80 up index words 2 and 3 instead of going negative. '{'
    // is 123, so it sets bit 59 of word 1.
    const auto b = static_cast<unsigned char>(c);
    set[b >> 6] |= std::uint64_t{1} << (b & 63);
}

MarkMatch MatchText(std::string_view mark, const char* bytes, std::size_t n, bool lineEnds) {
    const std::size_t common = n < mark.size() ? n : mark.size();
    if (std::memcmp(bytes, mark.data(), common) != 0) {
        return MarkMatch::No;
    }
    if (common < mark.size()) {
        return lineEnds ? MarkMatch::No : MarkMatch::NeedMore;
    }
    return MarkMatch::Yes;
}

// A word: its letters in any case, then a blank or the end of the line.
MarkMatch MatchWord(std::string_view mark, const char* bytes, std::size_t n, bool lineEnds) {
    const std::size_t common = n < mark.size() ? n : mark.size();
    for (std::size_t i = 0; i < common; ++i) {
        // Only the line's byte is folded, so the text of a word mark has to be stored folded
        // already.
        if (FoldAsciiLetter(bytes[i]) != mark[i]) {
            return MarkMatch::No;
        }
    }
    // A word is told only by the byte behind it: with "rem" as the mark, "rem" alone is NeedMore
    // until another byte or the line's end arrives, and "remove" is No. That byte is not part of
    // the mark's length.
    if (n <= mark.size()) {
        return lineEnds ? (n == mark.size() ? MarkMatch::Yes : MarkMatch::No) : MarkMatch::NeedMore;
    }
    return bytes[mark.size()] == ' ' || bytes[mark.size()] == '\t' ? MarkMatch::Yes : MarkMatch::No;
}

// Tries the marks of one list in order: the first Yes wins unless a mark before it may
// still match.
template <class Marks, class Match>
bool TryMarks(const Marks& marks, MarkStep::Kind kind, MarkStep& step, const Match& match) {
    for (std::size_t i = 0; i < marks.size(); ++i) {
        std::size_t length = 0;
        const MarkMatch result = match(marks[i], length);
        if (result == MarkMatch::No) {
            continue;
        }
        // A NeedMore ends the search as a Yes does. With "--[[" listed before "--", the bytes "--"
        // must wait, or the shorter mark would be taken too early. Kind, index and length are
        // filled in for a Yes only.
        step.m_match = result;
        if (result == MarkMatch::Yes) {
            step.m_kind = kind;
            step.m_nIndex = static_cast<std::uint8_t>(i);
            step.m_nLength = length;
        }
        return true;
    }
    return false;
}

}  // namespace

// Every mark's opening text must be non-empty, since its first byte is read unconditionally. The
// sets may let through a byte that begins no mark, but must not miss one that does, because the
// scans pass over the bytes outside them.
GenericRuleData::GenericRuleData(const RuleData& data) : m_data(data) {
    for (std::size_t i = 0; i < data.m_blocks.size(); ++i) {
        const BlockMark& block = data.m_blocks[i];
        Add(m_lineStart, block.m_strOpen.front());
        if (!block.m_bLineStartOnly) {
            Add(m_code, block.m_strOpen.front());
        }
        // The bit mask has room for the first 32 blocks; a later one is still handled, through the
        // general block search.
        if (i < 32 && block.m_strClose == "*/" && !block.m_bNests) {
            m_nStarSlashBlocks |= std::uint32_t{1} << i;
        }
    }
    for (const LineMark& mark : data.m_lineMarks) {
        const char first = mark.m_strText.front();
        Add(m_lineStart, first);
        if (mark.m_bWord) {
            // MatchWord ignores case, so both forms of the first letter must be in the set.
            Add(m_lineStart,
                first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first);
        } else {
            Add(m_code, first);
        }
    }
    for (const QuoteMark& quote : data.m_quotes) {
        Add(m_code, quote.m_strOpen.front());
        m_bCarries = m_bCarries || quote.m_bMultiLine;
    }
    // Going through byte values instead of marks yields each first byte once, however many marks
    // share it. The count runs on past 4, which is how CodeMarkStarts knows that the array is
    // incomplete.
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<char>(b);
        if (!Has(m_code, c)) {
            continue;
        }
        if (m_nCodeStarts < 4) {
            m_codeStarts[m_nCodeStarts] = c;
        }
        ++m_nCodeStarts;
    }
    // Starts of '"' and '/' become '"', '/', '/', '/', so a search for four bytes finds nothing
    // extra. The test for i > 0 keeps an empty set from reading index -1.
    for (std::size_t i = m_nCodeStarts; i > 0 && i < 4; ++i) {
        m_codeStarts[i] = m_codeStarts[m_nCodeStarts - 1];
    }
}

// Blocks go before line marks, so a block whose opening extends a line mark wins. Quotes are not
// tried: a line that starts with one gets No here, and its bytes are then read again by CodeStep.
MarkStep LineStartStep(const GenericRuleData& rule, const char* bytes, std::size_t n,
                       bool lineEnds) {
    MarkStep step;
    const RuleData& data = rule.Data();
    if (TryMarks(data.m_blocks, MarkStep::Kind::Block, step,
                 [&](const BlockMark& block, std::size_t& length) {
                     length = block.m_strOpen.size();
                     return MatchText(block.m_strOpen, bytes, n, lineEnds);
                 })) {
        return step;
    }
    TryMarks(data.m_lineMarks, MarkStep::Kind::Line, step,
             [&](const LineMark& mark, std::size_t& length) {
                 length = mark.m_strText.size();
                 return mark.m_bWord ? MatchWord(mark.m_strText, bytes, n, lineEnds)
                                     : MatchText(mark.m_strText, bytes, n, lineEnds);
             });
    return step;
}

MarkStep CodeStep(const GenericRuleData& rule, const char* bytes, std::size_t n, bool lineEnds) {
    MarkStep step;
    const RuleData& data = rule.Data();
    if (TryMarks(data.m_blocks, MarkStep::Kind::Block, step,
                 [&](const BlockMark& block, std::size_t& length) {
                     length = block.m_strOpen.size();
                     // Marks that count only at a line's start answer No here, so they cannot hold
                     // up a later mark with NeedMore.
                     return block.m_bLineStartOnly ? MarkMatch::No
                                                   : MatchText(block.m_strOpen, bytes, n, lineEnds);
                 })) {
        return step;
    }
    if (TryMarks(data.m_lineMarks, MarkStep::Kind::Line, step,
                 [&](const LineMark& mark, std::size_t& length) {
                     length = mark.m_strText.size();
                     return mark.m_bWord ? MarkMatch::No
                                         : MatchText(mark.m_strText, bytes, n, lineEnds);
                 })) {
        return step;
    }
    TryMarks(data.m_quotes, MarkStep::Kind::Quote, step,
             [&](const QuoteMark& quote, std::size_t& length) {
                 length = quote.m_strOpen.size();
                 return MatchText(quote.m_strOpen, bytes, n, lineEnds);
             });
    return step;
}

MarkStep BlockStep(const BlockMark& block, const char* bytes, std::size_t n, bool lineEnds) {
    MarkStep step;
    MarkMatch match = MatchText(block.m_strClose, bytes, n, lineEnds);
    // A close that may still be completed also returns here, so the opening mark is tried only
    // once the close is ruled out.
    if (match != MarkMatch::No) {
        step.m_match = match;
        step.m_kind = MarkStep::Kind::Close;
        step.m_nLength = block.m_strClose.size();
        return step;
    }
    if (block.m_bNests) {
        match = MatchText(block.m_strOpen, bytes, n, lineEnds);
        // The kind is set even when the match is No, so callers have to look at the match first.
        step.m_match = match;
        step.m_kind = MarkStep::Kind::Open;
        step.m_nLength = block.m_strOpen.size();
    }
    return step;
}

MarkStep QuoteStep(const QuoteMark& quote, const char* bytes, std::size_t n, bool lineEnds) {
    MarkStep step;
    if (quote.m_cEscape != 0 && n > 0 && bytes[0] == quote.m_cEscape) {
        // The escaped byte is taken along unseen, so an escaped quote cannot close the string.
        if (n >= 2) {
            step.m_match = MarkMatch::Yes;
            step.m_kind = MarkStep::Kind::Escape;
            step.m_nLength = 2;
            return step;
        }
        if (!lineEnds) {
            step.m_match = MarkMatch::NeedMore;
            return step;
        }
        // An escape that ends the line takes nothing: the string goes on, or ends with it.
        return step;
    }
    const std::string_view close = quote.m_strClose;
    const MarkMatch once = MatchText(close, bytes, n, lineEnds);
    if (once == MarkMatch::Yes && quote.m_bDoubled) {
        // One closing mark at the end of a chunk leaves n at 0 here and gives NeedMore, as its
        // twin may come next. At the line's end the same bytes give No, and the mark counts as a
        // plain close.
        const MarkMatch twice = MatchText(close, bytes + close.size(), n - close.size(), lineEnds);
        if (twice == MarkMatch::NeedMore) {
            step.m_match = MarkMatch::NeedMore;
            return step;
        }
        if (twice == MarkMatch::Yes) {
            step.m_match = MarkMatch::Yes;
            step.m_kind = MarkStep::Kind::Doubled;
            step.m_nLength = 2 * close.size();
            return step;
        }
    }
    step.m_match = once;
    if (once != MarkMatch::No) {
        step.m_kind = MarkStep::Kind::Close;
        step.m_nLength = close.size();
    }
    return step;
}

// Bytes that can begin no mark of the state at hand are passed over without a step.
std::size_t GenericLineRule::SkipPlain(const char* data, std::size_t i, std::size_t size) const {
    const RuleData& rules = m_rule.Data();
    switch (m_state) {
        case State::Code:
            while (i < size && !m_rule.StartsCodeMark(data[i])) {
                ++i;
            }
            break;
        case State::LineBlock:
        case State::MidBlock: {
            // Open blocks and quotes are stored as index plus 1, so that 0 can mean none; hence
            // the minus 1.
            const BlockMark& block =
                rules.m_blocks[(m_state == State::LineBlock ? m_file.m_nBlock : m_nMidBlock) - 1];
            const char close = block.m_strClose.front();
            const char open = block.m_bNests ? block.m_strOpen.front() : close;
            while (i < size && data[i] != close && data[i] != open) {
                ++i;
            }
            break;
        }
        case State::Quote: {
            const QuoteMark& quote = rules.m_quotes[m_file.m_nQuote - 1];
            const char close = quote.m_strClose.front();
            const char escape = quote.m_cEscape != 0 ? quote.m_cEscape : close;
            while (i < size && data[i] != close && data[i] != escape) {
                ++i;
            }
            break;
        }
        default:
            break;
    }
    return i;
}

// Returns how many bytes of this chunk were consumed, and m_nTaken adds them up over the line's
// chunks. On StepBack the place to read again from is StepOffset, not the return value.
std::size_t GenericLineRule::Feed(const char* data, std::size_t size, FeedResult& result) {
    std::size_t i = 0;
    while (i < size) {
        switch (m_state) {
            case State::Start:
                i = line_rules_detail::SkipBlanks(data, i, size);
                if (i == size) {
                    break;
                }
                // A string or block left open by an earlier line decides how this line's first
                // byte is read.
                if (m_file.m_nQuote != 0) {
                    m_state = State::Quote;
                } else if (m_file.m_nBlock != 0) {
                    m_state = State::LineBlock;
                } else {
                    m_state = State::Prefix;
                }
                continue;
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
                m_nTaken += i;
                result = FeedResult::Decided;
                return i;
            default:
                // Skipping is allowed only with nothing pending, or bytes inside a half-seen mark
                // would be lost. Prefix must not skip, as the line's very first byte matters.
                if (m_nPending == 0 && m_state != State::Prefix) {
                    i = SkipPlain(data, i, size);
                    if (i == size) {
                        break;
                    }
                }
                // Marks must be short enough to be told within kMaxPending bytes; a word needs one
                // byte more than its text, a doubled close twice its length.
                m_pending[m_nPending++] = data[i++];
                Resolve(false, m_nTaken + i);
                continue;
        }
    }
    m_nTaken += i;
    // The last byte of the chunk may have decided the line, in which case the loop ended before
    // reaching the Decided case.
    result = m_state == State::Decided ? FeedResult::Decided : FeedResult::NeedMore;
    return i;
}

// Loops because one new byte can settle several pending ones: when a mark fails, its first byte is
// dropped as plain and the rest is tried again from the next.
void GenericLineRule::Resolve(bool lineEnds, std::uint64_t behind) {
    const RuleData& data = m_rule.Data();
    while (m_nPending > 0) {
        const char* const bytes = m_pending.data();
        const std::size_t n = m_nPending;
        MarkStep step;
        switch (m_state) {
            case State::Prefix:
                step = LineStartStep(m_rule, bytes, n, lineEnds);
                break;
            case State::Code:
                step = CodeStep(m_rule, bytes, n, lineEnds);
                break;
            case State::LineBlock:
                step = BlockStep(data.m_blocks[m_file.m_nBlock - 1], bytes, n, lineEnds);
                break;
            case State::MidBlock:
                step = BlockStep(data.m_blocks[m_nMidBlock - 1], bytes, n, lineEnds);
                break;
            case State::Quote:
                step = QuoteStep(data.m_quotes[m_file.m_nQuote - 1], bytes, n, lineEnds);
                break;
            default:
                m_nPending = 0;
                return;
        }
        if (step.m_match == MarkMatch::NeedMore) {
            return;
        }
        std::size_t taken = 1;
        if (step.m_match == MarkMatch::No) {
            if (m_state == State::Prefix) {
                // The line starts with code.
                if (!m_rule.Carries()) {
                    Decide(LineKind::Code);
                    return;
                }
                // No byte is taken: the same bytes may begin a quote, which only CodeStep looks
                // for.
                m_state = State::Code;
                continue;
            }
        } else {
            taken = step.m_nLength;
            switch (step.m_kind) {
                case MarkStep::Kind::Line:
                    // A line comment behind code leaves the line code, and no string can open
                    // after it, so the rest need not be read.
                    Decide(m_state == State::Prefix ? LineKind::Comment : LineKind::Code);
                    return;
                case MarkStep::Kind::Block:
                    // A block that starts the line goes into the file state and lasts into later
                    // lines. One behind code uses the members of the rule itself, which the next
                    // line's Start state ignores.
                    if (m_state == State::Prefix) {
                        m_file.m_nBlock = static_cast<std::uint8_t>(step.m_nIndex + 1);
                        m_file.m_nDepth = 1;
                        m_state = State::LineBlock;
                    } else {
                        m_nMidBlock = static_cast<std::uint8_t>(step.m_nIndex + 1);
                        m_nMidDepth = 1;
                        m_state = State::MidBlock;
                    }
                    break;
                case MarkStep::Kind::Quote:
                    m_file.m_nQuote = static_cast<std::uint8_t>(step.m_nIndex + 1);
                    m_state = State::Quote;
                    break;
                case MarkStep::Kind::Open:
                    ++(m_state == State::LineBlock ? m_file.m_nDepth : m_nMidDepth);
                    break;
                case MarkStep::Kind::Close:
                    if (m_state == State::Quote) {
                        m_file.m_nQuote = 0;
                        m_state = State::Code;
                    } else if (m_state == State::MidBlock) {
                        if (--m_nMidDepth == 0) {
                            m_state = State::Code;
                        }
                    } else if (--m_file.m_nDepth == 0) {
                        // The close was the last byte pending: the blanks behind it come next.
                        m_file.m_nBlock = 0;
                        m_state = State::AfterClose;
                        m_nStepOffset = behind;
                        m_nPending = 0;
                        return;
                    }
                    break;
                default:
                    break;
            }
        }
        m_nPending -= taken;
        std::memmove(m_pending.data(), m_pending.data() + taken, m_nPending);
    }
}

LineKind GenericLineRule::Finish() {
    Resolve(true, 0);
    switch (m_state) {
        case State::Start:
            if (m_file.m_nQuote == 0) {
                return m_file.m_nBlock != 0 ? LineKind::Comment : LineKind::Blank;
            }
            [[fallthrough]];  // a blank line inside a string
        case State::Quote:
            // A string that cannot span lines is dropped here, or the next line would be read as
            // its inside.
            if (!m_rule.Data().m_quotes[m_file.m_nQuote - 1].m_bMultiLine) {
                m_file.m_nQuote = 0;
            }
            return LineKind::Code;
        case State::LineBlock:
        case State::AfterClose:
            return LineKind::Comment;
        case State::Prefix:
        case State::Code:
        case State::MidBlock:
            return LineKind::Code;
        case State::Decided:
            break;
    }
    return m_decided;
}

}  // namespace kelvane
