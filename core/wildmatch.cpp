#include "core/wildmatch.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvane {

namespace {

// What a try at matching gives: Abort* tell the tries of the '*' before that no later
// start can do better, which keeps the work polynomial.
enum class Wild : unsigned char { Match, NoMatch, AbortAll, AbortToStarStar };

unsigned char Fold(unsigned char ch, bool caseFold) {
    return caseFold && ch >= 'A' && ch <= 'Z' ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
}

bool InAsciiClass(std::string_view name, unsigned char ch) {
    const auto between = [ch](char low, char high) {
        return ch >= static_cast<unsigned char>(low) && ch <= static_cast<unsigned char>(high);
    };
    const bool lower = between('a', 'z');
    const bool upper = between('A', 'Z');
    const bool digit = between('0', '9');
    const bool punct =
        between('!', '/') || between(':', '@') || between('[', '`') || between('{', '~');
    if (name == "alnum") {
        return lower || upper || digit;
    }
    if (name == "alpha") {
        return lower || upper;
    }
    if (name == "blank") {
        return ch == ' ' || ch == '\t';
    }
    if (name == "cntrl") {
        return ch < 0x20 || ch == 0x7F;
    }
    if (name == "digit") {
        return digit;
    }
    if (name == "graph") {
        return between('!', '~');
    }
    if (name == "lower") {
        return lower;
    }
    if (name == "print") {
        return between(' ', '~');
    }
    if (name == "punct") {
        return punct;
    }
    if (name == "space") {
        return ch == ' ' || between('\t', '\r');
    }
    if (name == "upper") {
        return upper;
    }
    return digit || between('a', 'f') || between('A', 'F');  // "xdigit"
}

bool KnownAsciiClass(std::string_view name) {
    for (const char* known : {"alnum", "alpha", "blank", "cntrl", "digit", "graph", "lower",
                              "print", "punct", "space", "upper", "xdigit"}) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

bool GlobSpecial(unsigned char ch) {
    return ch == '*' || ch == '?' || ch == '[' || ch == '\\';
}

// Tries of the rest of a pattern after a '*' before their answers are kept: below this, no
// table is made; patterns of real ignore files never come near it.
constexpr std::size_t kTriesBeforeTable = 4096;
// Kept answers at most, a byte each; past it, tries of further pattern places are not kept.
constexpr std::size_t kMaxTable = std::size_t{1} << 22;
// Tries at most: a pattern that needs more (only one written to make matching slow) matches
// nothing, so that no ignore file can hold a walk up.
constexpr std::size_t kMaxTries = std::size_t{1} << 22;

// Walks a pattern and a text that each end in a NUL, as git's do. A try of the pattern from
// one place at one place of the text always gives the same answer, so once tries grow many,
// their answers are kept: runs of "**/" would otherwise take time exponential in their number.
class Matcher {
  public:
    Matcher(const unsigned char* pattern, const unsigned char* text, bool caseFold)
        : m_pPattern(pattern), m_pText(text), m_bCaseFold(caseFold) {}

    bool Matches() { return Match(m_pPattern, m_pText) == Wild::Match && !m_bGaveUp; }

  private:
    // Match, its answer kept once tries grow many.
    Wild Try(const unsigned char* p, const unsigned char* text) {
        if (++m_nTries > kMaxTries) {
            m_bGaveUp = true;
            return Wild::AbortAll;
        }
        if (m_nTries < kTriesBeforeTable) {
            return Match(p, text);
        }
        if (m_slots.empty()) {
            m_nTextLength = std::strlen(reinterpret_cast<const char*>(m_pText)) + 1;
            m_slots.assign(std::strlen(reinterpret_cast<const char*>(m_pPattern)) + 1, kNoSlot);
        }
        std::size_t& slot = m_slots[static_cast<std::size_t>(p - m_pPattern)];
        if (slot == kNoSlot) {
            if (m_table.size() + m_nTextLength > kMaxTable) {
                return Match(p, text);
            }
            slot = m_table.size();
            m_table.resize(m_table.size() + m_nTextLength, kUnknown);
        }
        // Match may grow the table: it is indexed again after.
        const std::size_t at = slot + static_cast<std::size_t>(text - m_pText);
        if (m_table[at] == kUnknown) {
            const Wild answer = Match(p, text);
            m_table[at] = static_cast<unsigned char>(answer);
        }
        return static_cast<Wild>(m_table[at]);
    }

    Wild Match(const unsigned char* p, const unsigned char* text) {
        for (unsigned char pc; (pc = *p) != '\0'; ++text, ++p) {
            unsigned char tc = *text;
            if (tc == '\0' && pc != '*') {
                return Wild::AbortAll;
            }
            tc = Fold(tc, m_bCaseFold);
            pc = Fold(pc, m_bCaseFold);
            switch (pc) {
                case '?':
                    if (tc == '/') {
                        return Wild::NoMatch;
                    }
                    continue;
                case '*':
                    if (const std::optional<Wild> answer = AtStar(p, text)) {
                        return *answer;
                    }
                    break;  // the loop's step takes the '/' of both
                case '[': {
                    const Wild set = Set(p, tc);
                    if (set != Wild::Match) {
                        return set;
                    }
                    continue;
                }
                case '\\':
                    pc = Fold(*++p, m_bCaseFold);
                    [[fallthrough]];
                default:
                    if (tc != pc) {
                        return Wild::NoMatch;
                    }
                    continue;
            }
        }
        return *text != '\0' ? Wild::NoMatch : Wild::Match;
    }

  private:
    // At a '*' of the pattern: the answer, or none when one '*' before a '/' took the rest of
    // a folder's name and the walk goes on from that '/' (p and text are left on it).
    std::optional<Wild> AtStar(const unsigned char*& p, const unsigned char*& text) {
        bool matchSlash = false;
        if (*++p == '*') {
            const unsigned char* before = p - 2;
            while (*++p == '*') {
            }
            if ((before < m_pPattern || *before == '/') &&
                (*p == '\0' || *p == '/' || (p[0] == '\\' && p[1] == '/'))) {
                // "**/" may take no folder at all: "a/**/b" takes "a/b".
                if (p[0] == '/' && Try(p + 1, text) == Wild::Match) {
                    return Wild::Match;
                }
                matchSlash = true;
            }
        }
        if (*p == '\0') {
            return matchSlash || std::strchr(reinterpret_cast<const char*>(text), '/') == nullptr
                       ? Wild::Match
                       : Wild::NoMatch;
        }
        if (!matchSlash && *p == '/') {
            // One '*' before a '/' takes the rest of this folder's name.
            const char* slash = std::strchr(reinterpret_cast<const char*>(text), '/');
            if (slash == nullptr) {
                return Wild::NoMatch;
            }
            text = reinterpret_cast<const unsigned char*>(slash);
            return std::nullopt;
        }
        return Star(p, text, matchSlash);
    }

    // The rest of the pattern from p, after a '*' (or "**" when matchSlash), tried at every
    // start in text.
    Wild Star(const unsigned char* p, const unsigned char* text, bool matchSlash) {
        for (unsigned char tc = *text; tc != '\0'; tc = *++text) {
            if (!GlobSpecial(*p)) {
                // What the '*' takes ends before the literal that follows it.
                const unsigned char want = Fold(*p, m_bCaseFold);
                while ((tc = Fold(*text, m_bCaseFold)) != '\0' && (matchSlash || tc != '/')) {
                    if (tc == want) {
                        break;
                    }
                    ++text;
                }
                if (tc != want) {
                    return matchSlash ? Wild::AbortAll : Wild::AbortToStarStar;
                }
            }
            const Wild matched = Try(p, text);
            if (matched != Wild::NoMatch) {
                if (!matchSlash || matched != Wild::AbortToStarStar) {
                    return matched;
                }
            } else if (!matchSlash && tc == '/') {
                return Wild::AbortToStarStar;
            }
        }
        return Wild::AbortAll;
    }

    // Whether tc is in the range from `previous` to the member after the '-' at p, on which p
    // is left; none when the pattern ends inside it.
    std::optional<bool> InRange(const unsigned char*& p, unsigned char previous,
                                unsigned char tc) const {
        unsigned char last = *++p;
        if (last == '\\') {
            last = *++p;
            if (last == '\0') {
                return std::nullopt;
            }
        }
        bool in = tc <= last && tc >= previous;
        if (m_bCaseFold && tc >= 'a' && tc <= 'z') {
            const auto upper = static_cast<unsigned char>(tc - 'a' + 'A');
            in = in || (upper <= last && upper >= previous);
        }
        return in;
    }

    // The set at *p == '['; p is left on its closing ']'. Match when tc is in it.
    Wild Set(const unsigned char*& p, unsigned char tc) const {
        unsigned char pc = *++p;
        const bool negated = pc == '!' || pc == '^';
        if (negated) {
            pc = *++p;
        }
        unsigned char previous = 0;
        bool matched = false;
        do {
            if (pc == '\0') {
                return Wild::AbortAll;
            }
            if (pc == '\\') {
                pc = *++p;
                if (pc == '\0') {
                    return Wild::AbortAll;
                }
                matched = matched || tc == Fold(pc, m_bCaseFold);
            } else if (pc == '-' && previous != 0 && p[1] != '\0' && p[1] != ']') {
                const std::optional<bool> inRange = InRange(p, previous, tc);
                if (!inRange) {
                    return Wild::AbortAll;
                }
                matched = matched || *inRange;
                pc = 0;  // a range is no start of the next one
            } else if (pc == '[' && p[1] == ':') {
                const unsigned char* name = p += 2;
                while ((pc = *p) != '\0' && pc != ']') {
                    ++p;
                }
                if (pc == '\0') {
                    return Wild::AbortAll;
                }
                if (p - name < 1 || p[-1] != ':') {
                    // No ":]": the '[' is a member like any other.
                    p = name - 2;
                    pc = '[';
                    matched = matched || tc == pc;
                    previous = pc;
                    pc = *++p;
                    continue;
                }
                const std::string_view className(reinterpret_cast<const char*>(name),
                                                 static_cast<std::size_t>(p - name - 1));
                if (!KnownAsciiClass(className)) {
                    return Wild::AbortAll;
                }
                matched = matched || InAsciiClass(className, tc) ||
                          (m_bCaseFold && className == "upper" && tc >= 'a' && tc <= 'z');
                pc = 0;
            } else {
                matched = matched || tc == Fold(pc, m_bCaseFold);
            }
            previous = pc;
            pc = *++p;
        } while (pc != ']');
        return matched == negated || tc == '/' ? Wild::NoMatch : Wild::Match;
    }

    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    static constexpr unsigned char kUnknown = 0xFF;

    const unsigned char* m_pPattern;
    const unsigned char* m_pText;
    bool m_bCaseFold;
    std::size_t m_nTries = 0;
    bool m_bGaveUp = false;
    // Once made: for each place of the pattern, where its answers start in m_table, one for
    // each place of the text (m_nTextLength of them, its NUL included).
    std::vector<std::size_t> m_slots;
    std::vector<unsigned char> m_table;
    std::size_t m_nTextLength = 0;
};

}  // namespace

bool MatchWildcard(const char* pattern, const char* text, bool caseFold) {
    if (std::strlen(pattern) > kMaxWildcardLength) {
        return false;
    }
    return Matcher(reinterpret_cast<const unsigned char*>(pattern),
                   reinterpret_cast<const unsigned char*>(text), caseFold)
        .Matches();
}

}  // namespace kelvane
