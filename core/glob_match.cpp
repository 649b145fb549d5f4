#include "core/glob_match.h"

#include <cstddef>
#include <optional>

namespace kelvane {

namespace {

constexpr std::string_view kClassNames[] = {"alpha", "digit", "alnum",  "lower", "upper", "space",
                                            "blank", "punct", "xdigit", "cntrl", "print", "graph"};

bool KnownClass(std::string_view name) {
    for (std::string_view known : kClassNames) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

bool InClass(std::string_view name, unsigned char ch) {
    const auto between = [ch](char low, char high) {
        return ch >= static_cast<unsigned char>(low) && ch <= static_cast<unsigned char>(high);
    };
    const bool lower = between('a', 'z');
    const bool upper = between('A', 'Z');
    const bool digit = between('0', '9');
    if (name == "alpha") {
        return lower || upper;
    }
    if (name == "digit") {
        return digit;
    }
    if (name == "alnum") {
        return lower || upper || digit;
    }
    if (name == "lower") {
        return lower;
    }
    if (name == "upper") {
        return upper;
    }
    if (name == "space") {
        return ch == ' ' || between('\t', '\r');
    }
    if (name == "blank") {
        return ch == ' ' || ch == '\t';
    }
    if (name == "punct") {
        return between('!', '/') || between(':', '@') || between('[', '`') || between('{', '~');
    }
    if (name == "xdigit") {
        return digit || between('a', 'f') || between('A', 'F');
    }
    if (name == "cntrl") {
        return ch < 0x20 || ch == 0x7F;
    }
    if (name == "print") {
        return between(' ', '~');
    }
    if (name == "graph") {
        return between('!', '~');
    }
    return false;
}

// A character of the pattern or the text as the bytes that form it.
std::string_view CharAt(std::string_view text, std::size_t pos, NameEncoding encoding) {
    return text.substr(pos, CharLength(text, pos, encoding));
}

struct SetMatch {
    bool m_bMatched;
    std::size_t m_nEnd;    // just past the set's closing ']'
    bool m_bValid = true;  // false: a broken "[:", "[." or "[=" part, which fnmatch refuses
};

// One item of a set at pattern[pos]: a "[:name:]" class, a "[.c.]" or "[=c=]" symbol, a
// character or a range; whether `ch` is in it, and where the item ends.
SetMatch MatchSetItem(std::string_view pattern, std::size_t pos, std::string_view ch,
                      NameEncoding encoding) {
    if (pattern.compare(pos, 2, "[:") == 0) {
        const std::size_t close = pattern.find(":]", pos + 2);
        if (close != std::string_view::npos) {
            const std::string_view name = pattern.substr(pos + 2, close - pos - 2);
            if (!KnownClass(name)) {
                return SetMatch{false, close + 2, false};
            }
            return SetMatch{ch.size() == 1 && InClass(name, static_cast<unsigned char>(ch[0])),
                            close + 2};
        }
    }
    // A collating symbol "[.c.]" or an equivalence class "[=c=]" of one character stands for
    // that character; locales here define no longer ones.
    if (pattern.compare(pos, 2, "[.") == 0 || pattern.compare(pos, 2, "[=") == 0) {
        const char mark[] = {pattern[pos + 1], ']', '\0'};
        const std::size_t close = pattern.find(mark, pos + 2);
        if (close == std::string_view::npos) {
            return SetMatch{false, pattern.size(), false};
        }
        const std::string_view symbol = pattern.substr(pos + 2, close - pos - 2);
        if (symbol.empty() || CharLength(symbol, 0, encoding) != symbol.size()) {
            return SetMatch{false, close + 2, false};
        }
        return SetMatch{symbol == ch, close + 2};
    }
    if (pattern[pos] == '\\' && pos + 1 < pattern.size()) {
        ++pos;
    }
    const std::string_view low = CharAt(pattern, pos, encoding);
    pos += low.size();
    std::string_view high = low;
    if (pos + 1 == pattern.size() && pattern[pos] == '-') {
        return SetMatch{false, pattern.size(), false};  // a range cut off by the end
    }
    if (pos + 1 < pattern.size() && pattern[pos] == '-' && pattern[pos + 1] != ']') {
        ++pos;
        if (pattern[pos] == '\\' && pos + 1 < pattern.size()) {
            ++pos;
        }
        high = CharAt(pattern, pos, encoding);
        pos += high.size();
    }
    // Characters order by their bytes, which for UTF-8 is the order of code points.
    return SetMatch{low <= ch && ch <= high, pos};
}

// Matches the character `ch` against the set that opens at pattern[open] == '['; none when
// the set has no closing ']' (the '[' is then an ordinary character).
std::optional<SetMatch> MatchSet(std::string_view pattern, std::size_t open, std::string_view ch,
                                 NameEncoding encoding) {
    std::size_t pos = open + 1;
    bool negated = false;
    if (pos < pattern.size() && (pattern[pos] == '!' || pattern[pos] == '^')) {
        negated = true;
        ++pos;
    }
    bool matched = false;
    // A ']' right after the opening (and its '!') is a member, not the end.
    for (bool first = true; pos < pattern.size(); first = false) {
        if (pattern[pos] == ']' && !first) {
            return SetMatch{matched != negated, pos + 1};
        }
        const SetMatch item = MatchSetItem(pattern, pos, ch, encoding);
        if (!item.m_bValid) {
            return item;
        }
        matched = matched || item.m_bMatched;
        pos = item.m_nEnd;
    }
    return std::nullopt;
}

// What the pattern's element at pattern[p], anything but a '*', makes of the text's next
// character `ch`.
struct ElementMatch {
    enum Kind { Matched, Unmatched, Refused } m_kind;  // Refused: the pattern matches nothing
    std::size_t m_nEnd = 0;                            // just past the element, when Matched
};

ElementMatch MatchElement(std::string_view pattern, std::size_t p, std::string_view ch,
                          NameEncoding encoding) {
    const char pc = pattern[p];
    if (pc == '?') {
        return {ElementMatch::Matched, p + 1};
    }
    if (pc == '[') {
        if (const std::optional<SetMatch> set = MatchSet(pattern, p, ch, encoding)) {
            if (!set->m_bValid) {
                return {ElementMatch::Refused};
            }
            return set->m_bMatched ? ElementMatch{ElementMatch::Matched, set->m_nEnd}
                                   : ElementMatch{ElementMatch::Unmatched};
        }
        return ch == "[" ? ElementMatch{ElementMatch::Matched, p + 1}
                         : ElementMatch{ElementMatch::Unmatched};
    }
    std::size_t literal = p;
    if (pc == '\\') {
        if (p + 1 == pattern.size()) {
            return {ElementMatch::Refused};  // a lone '\' at the end matches nothing
        }
        ++literal;
    }
    const std::string_view want = CharAt(pattern, literal, encoding);
    return want == ch ? ElementMatch{ElementMatch::Matched, literal + want.size()}
                      : ElementMatch{ElementMatch::Unmatched};
}

}  // namespace

bool MatchGlob(std::string_view pattern, std::string_view text, NameEncoding encoding) {
    std::size_t p = 0;
    std::size_t t = 0;
    // Where to go on after the last '*' when the rest fails to match: one more character of
    // the text taken by it. One such point suffices, since a later '*' can take whatever an
    // earlier one would have.
    std::size_t starPattern = std::string_view::npos;
    std::size_t starText = 0;
    while (t < text.size() || p < pattern.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = ++p;
            starText = t;
            continue;
        }
        if (p < pattern.size() && t < text.size()) {
            const std::string_view ch = CharAt(text, t, encoding);
            const ElementMatch element = MatchElement(pattern, p, ch, encoding);
            if (element.m_kind == ElementMatch::Refused) {
                return false;
            }
            if (element.m_kind == ElementMatch::Matched) {
                p = element.m_nEnd;
                t += ch.size();
                continue;
            }
        }
        if (starPattern == std::string_view::npos || starText >= text.size()) {
            return false;
        }
        starText += CharLength(text, starText, encoding);
        p = starPattern;
        t = starText;
    }
    return true;
}

}  // namespace kelvane
