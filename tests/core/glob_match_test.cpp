#include "core/glob_match.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kelvane {
namespace {

TEST(MatchGlobTest, Table) {
    const struct {
        std::string_view m_pattern;
        std::string_view m_text;
        bool m_bMatch;
    } rows[] = {
        {"", "", true},
        {"", "a", false},
        {"*", "", true},
        {"*", "build", true},
        {"*", ".git", true},  // no special leading dot
        {"*.c", "a.c", true},
        {"*.c", "a.cc", false},
        {"*.c", "dir/a.c", true},  // '*' takes '/' too
        {"tests/*", "tests/data/x.c", true},
        {"build", "build", true},
        {"build", "Build", false},  // case counts
        {"build", "build2", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*a*b*c*", "xxaxxbxxcxx", true},
        {"*a*b*c*", "xxaxxcxxbxx", false},
        {"[abc].c", "b.c", true},
        {"[abc].c", "d.c", false},
        {"[!abc].c", "d.c", true},
        {"[^abc].c", "a.c", false},
        {"[a-f]x", "cx", true},
        {"[a-f]x", "gx", false},
        {"[]]", "]", true},
        {"[!]]", "a", true},
        {"[a-]", "-", true},
        {"[[:digit:]]*", "7zip", true},
        {"[[:digit:]]*", "zip7", false},
        {"[[:upper:]][[:lower:]]", "Ab", true},
        {"[", "[", true},  // no closing ']': an ordinary character
        {"a[", "a[", true},
        {"[ab", "a", false},
        {"\\*", "*", true},
        {"\\*", "a", false},
        {"\\[a]", "[a]", true},
        {"third_party", "third_party", true},
        {"node_*", "node_modules", true},
        {"?", "\xE4\xBB\xA3", true},  // one UTF-8 character
        {"??", "\xE4\xBB\xA3", false},
        {"*\xE7\xA0\x81.c", "\xE4\xBB\xA3\xE7\xA0\x81.c", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(MatchGlob(row.m_pattern, row.m_text, NameEncoding::Utf8), row.m_bMatch)
            << row.m_pattern << " / " << row.m_text;
    }
}

// A double-byte character is one character: '?' takes both bytes, and a trail byte equal to
// an ASCII character never matches that character.
TEST(MatchGlobTest, Cp936PairsAreOneCharacter) {
    const struct {
        std::string_view m_pattern;
        std::string_view m_text;
        bool m_bMatch;
    } rows[] = {
        {"?", "\xB4\xFA", true},        {"??", "\xB4\xFA", false},
        {"*\\", "\x81\x5C", false},  // 0x5C is a trail byte here, not a backslash
        {"*[\\\\]", "\x81\x5C", false}, {"?.c", "\x81\x5C.c", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(MatchGlob(row.m_pattern, row.m_text, NameEncoding::Cp936), row.m_bMatch)
            << row.m_pattern;
    }
}

}  // namespace
}  // namespace kelvane
