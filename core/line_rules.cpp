#include "core/line_rules.h"

#include <cstring>

namespace kelvane {
namespace {

// The LF is a blank too, but it never reaches a rule inside a line's body.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLetter(char c, char lower) {
    return c == lower || c == lower - ('a' - 'A');
}

template <class Rule>
LineKind RunWholeLine(Rule& rule, LineText line, std::size_t& stepTo, bool& stepBack) {
    rule.BeginLine();
    FeedResult result = FeedResult::NeedMore;
    std::size_t taken = rule.Feed(line.m_body.data(), line.m_body.size(), result);
    stepBack = result == FeedResult::StepBack;
    stepTo = stepBack ? static_cast<std::size_t>(rule.StepOffset()) : taken;
    return rule.Finish();
}

}  // namespace

void CFamilyLineRule::BeginLine() {
    m_state = State::Start;
    m_bStar = false;
    m_nTaken = 0;
    m_nStepOffset = 0;
}

std::size_t CFamilyLineRule::Feed(const char* data, std::size_t size, FeedResult& result) {
    std::size_t i = 0;
    auto decide = [&](LineKind kind) {
        m_decided = kind;
        m_state = State::Decided;
        m_nTaken += i;
        result = FeedResult::Decided;
        return i;
    };
    while (i < size) {
        switch (m_state) {
            case State::Start:
                while (i < size && IsBlank(data[i])) {
                    ++i;
                }
                if (i == size) {
                    break;
                }
                if (data[i] == '/') {
                    m_state = State::Slash;
                    ++i;
                } else if (m_bBlock) {
                    // Inside a block only "*/" means anything; this byte may begin it.
                    m_state = State::Search;
                    m_bStar = false;
                } else {
                    return decide(LineKind::Code);
                }
                break;
            case State::Slash:
                if (data[i] == '/' && !m_bBlock) {
                    ++i;
                    return decide(LineKind::Comment);
                }
                if (data[i] == '*') {
                    // An opening "/*" searches behind itself, so its '*' never closes it; with
                    // a block already open the "/*" is plain text and its '*' may close it.
                    m_bStar = m_bBlock;
                    m_bBlock = true;
                    m_state = State::Search;
                    ++i;
                } else if (!m_bBlock) {
                    return decide(LineKind::Code);
                } else {
                    m_state = State::Search;
                    m_bStar = false;
                }
                break;
            case State::Search: {
                if (m_bStar && data[i] == '/') {
                    ++i;
                    m_bBlock = false;
                    m_state = State::AfterClose;
                    m_nStepOffset = m_nTaken + i;
                    break;
                }
                const void* star = std::memchr(data + i, '*', size - i);
                if (star == nullptr) {
                    m_bStar = false;
                    i = size;
                    break;
                }
                i = static_cast<std::size_t>(static_cast<const char*>(star) - data) + 1;
                m_bStar = true;
                break;
            }
            case State::AfterClose:
                while (i < size && IsBlank(data[i])) {
                    ++i;
                }
                if (i < size) {
                    // The rest of the line, from the byte behind the mark, is judged anew.
                    m_nTaken += i;
                    result = FeedResult::StepBack;
                    return i;
                }
                break;
            case State::Decided:
                result = FeedResult::Decided;
                return 0;
        }
    }
    m_nTaken += size;
    result = FeedResult::NeedMore;
    return size;
}

LineKind CFamilyLineRule::Finish() const {
    switch (m_state) {
        case State::Start:
            return m_bBlock ? LineKind::Comment : LineKind::Blank;
        case State::Slash:
            // A lone '/' is code outside a block; inside one it is text that closes nothing.
            return m_bBlock ? LineKind::Comment : LineKind::Code;
        case State::Search:
        case State::AfterClose:
            return LineKind::Comment;
        case State::Decided:
            break;
    }
    return m_decided;
}

void BasicLineRule::BeginLine() {
    m_state = State::Start;
}

std::size_t BasicLineRule::Feed(const char* data, std::size_t size, FeedResult& result) {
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
                if (IsBlank(c)) {
                    continue;
                }
                if (c == '\'') {
                    return decide(LineKind::Comment);
                }
                if (!IsLetter(c, 'r')) {
                    return decide(LineKind::Code);
                }
                m_state = State::R;
                break;
            case State::R:
                if (!IsLetter(c, 'e')) {
                    return decide(LineKind::Code);
                }
                m_state = State::RE;
                break;
            case State::RE:
                if (!IsLetter(c, 'm')) {
                    return decide(LineKind::Code);
                }
                m_state = State::REM;
                break;
            case State::REM:
                return decide(IsBlank(c) ? LineKind::Comment : LineKind::Code);
            case State::Decided:
                result = FeedResult::Decided;
                return i;
        }
    }
    result = FeedResult::NeedMore;
    return size;
}

LineKind BasicLineRule::Finish() const {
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

LineAnswer ClassifyCFamilyLine(LineText line, bool& blockOpen) {
    CFamilyLineRule rule;
    rule.BeginFile(blockOpen);
    LineAnswer answer;
    answer.m_kind = RunWholeLine(rule, line, answer.m_nStepTo, answer.m_bStepBack);
    blockOpen = rule.BlockOpen();
    return answer;
}

LineKind ClassifyBasicLine(LineText line) {
    BasicLineRule rule;
    std::size_t stepTo = 0;
    bool stepBack = false;
    return RunWholeLine(rule, line, stepTo, stepBack);
}

}  // namespace kelvane
