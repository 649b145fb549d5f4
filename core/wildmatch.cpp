#include "core/wildmatch.h"

#include <cstring>
#include <string_view>

namespace kelvane {

namespace {

// What a try at matching gives: Abort* tell the tries of the '*' before that no later
// start can do better, which keeps the work polynomial.
enum class Wild { Match, NoMatch, AbortAll, AbortToStarStar };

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

// Walks a pattern and a text that each end in a NUL, as git's do.
class Matcher {
  public:
    Matcher(const unsigned char* pattern, bool caseFold)
        : m_pPattern(pattern), m_bCaseFold(caseFold) {}

    Wild Match(const unsigned char* p, const unsigned char* text) const {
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
                case '*': {
                    bool matchSlash = false;
                    if (*++p == '*') {
                        const unsigned char* before = p - 2;
                        while (*++p == '*') {
                        }
                        if ((before < m_pPattern || *before == '/') &&
                            (*p == '\0' || *p == '/' || (p[0] == '\\' && p[1] == '/'))) {
                            // "**/" may take no folder at all: "a/**/b" takes "a/b".
                            if (p[0] == '/' && Match(p + 1, text) == Wild::Match) {
                                return Wild::Match;
                            }
                            matchSlash = true;
                        }
                    }
                    if (*p == '\0') {
                        return matchSlash || std::strchr(reinterpret_cast<const char*>(text),
                                                         '/') == nullptr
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
                        break;  // the loop's step takes the '/' of both
                    }
                    return Star(p, text, matchSlash);
                }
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
    // The rest of the pattern from p, after a '*' (or "**" when matchSlash), tried at every
    // start in text.
    Wild Star(const unsigned char* p, const unsigned char* text, bool matchSlash) const {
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
            const Wild matched = Match(p, text);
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
                pc = *++p;
                if (pc == '\\') {
                    pc = *++p;
                    if (pc == '\0') {
                        return Wild::AbortAll;
                    }
                }
                const unsigned char raw = tc;
                matched = matched || (raw <= pc && raw >= previous);
                if (m_bCaseFold && raw >= 'a' && raw <= 'z') {
                    const auto upper = static_cast<unsigned char>(raw - 'a' + 'A');
                    matched = matched || (upper <= pc && upper >= previous);
                }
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

    const unsigned char* m_pPattern;
    bool m_bCaseFold;
};

}  // namespace

bool MatchWildcard(const char* pattern, const char* text, bool caseFold) {
    if (std::strlen(pattern) > kMaxWildcardLength) {
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(pattern);
    return Matcher(p, caseFold).Match(p, reinterpret_cast<const unsigned char*>(text)) ==
           Wild::Match;
}

}  // namespace kelvane
