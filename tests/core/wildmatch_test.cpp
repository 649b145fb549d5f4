#include "core/wildmatch.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvane {
namespace {

TEST(MatchWildcardTest, Table) {
    // Most rows are cases of git's own wildmatch tests, with its answers under WM_PATHNAME.
    const struct {
        // Escaped twice, once for C++ and once for the matcher: "foo\\*" is foo\* in memory, where
        // the backslash makes the star an ordinary character.
        const char* m_pattern;
        const char* m_text;
        bool m_bMatch;
    } rows[] = {
        {"foo", "foo", true},
        {"bar", "foo", false},
        {"", "", true},
        {"???", "foo", true},
        {"??", "foo", false},
        {"*", "foo", true},
        {"f*", "foo", true},
        {"*f", "foo", false},
        {"*foo*", "foo", true},
        {"*ob*a*r*", "foobar", true},
        {"*ab", "aaaaaaabababab", true},
        {"foo\\*", "foo*", true},
        {"foo\\*bar", "foobar", false},
        {"f\\\\oo", "f\\oo", true},
        {"*[al]?", "ball", true},
        {"[ten]", "ten", false},
        {"**[!te]", "ten", true},
        {"**[!ten]", "ten", false},
        {"t[a-g]n", "ten", true},
        {"t[!a-g]n", "ten", false},
        {"t[!a-g]n", "ton", true},
        {"t[^a-g]n", "ton", true},
        {"a[]]b", "a]b", true},
        {"a[]-]b", "a-b", true},
        {"a[]-]b", "a]b", true},
        {"a[]-]b", "aab", false},
        {"a[]a-]b", "aab", true},
        {"]", "]", true},
        {"a\\", "a", false},
        {"[", "[", false},  // a set without its end matches nothing
        // '/' is taken only by "**" between slashes.
        {"foo*bar", "foo/baz/bar", false},
        {"foo**bar", "foo/baz/bar", false},
        {"foo**bar", "foobazbar", true},
        {"foo/**/bar", "foo/baz/bar", true},
        {"foo/**/**/bar", "foo/baz/bar", true},
        {"foo/**/bar", "foo/b/a/z/bar", true},
        {"foo/**/bar", "foo/bar", true},
        {"foo/**/**/bar", "foo/bar", true},
        {"foo?bar", "foo/bar", false},
        {"foo[/]bar", "foo/bar", false},
        {"foo[^a-z]bar", "foo/bar", false},
        {"f[^eiu][^eiu][^eiu][^eiu][^eiu]r", "foo/bar", false},
        {"f[^eiu][^eiu][^eiu][^eiu][^eiu]r", "foo-bar", true},
        {"**/foo", "foo", true},
        {"**/foo", "XXX/foo", true},
        {"**/foo", "bar/baz/foo", true},
        {"*/foo", "bar/baz/foo", false},
        {"**/bar*", "foo/bar/baz", false},
        {"**/bar/*", "deep/foo/bar/baz", true},
        {"**/bar/*", "deep/foo/bar/baz/", false},
        {"**/bar/**", "deep/foo/bar/baz/", true},
        {"**/bar/*", "deep/foo/bar", false},
        {"**/bar/**", "deep/foo/bar/", true},
        {"**/bar**", "foo/bar/baz", false},
        {"*/bar/**", "foo/bar/baz/x", true},
        {"*/bar/**", "deep/foo/bar/baz/x", false},
        {"**/bar/*/*", "deep/foo/bar/baz/x", true},
        {"logs/**", "logs/1/2.c", true},
        {"logs/**", "logs", false},
        {"a/**/b", "a/b", true},
        {"a/**/b", "x/a/b", false},
        // Classes are ASCII's.
        {"[[:alpha:]][[:digit:]][[:upper:]]", "a1B", true},
        {"[[:digit:][:upper:][:space:]]", "a", false},
        {"[[:digit:][:upper:][:space:]]", "A", true},
        {"[[:digit:][:punct:][:space:]]", ".", true},
        {"[[:xdigit:]]", "5", true},
        {"[a-c[:digit:]x-z]", "5", true},
        {"[a-c[:digit:]x-z]", "q", false},
        {"[[:foo:]]", "f", false},
        {"[[:alpha:]]", "\xC3", false},
        {"[[:]x]", "[x]", true},  // no ":]": the set is "[" and ":", ended by the first "]"
        {"[[:]x]", "x", false},
        // Bytes, not characters: '?' takes one byte of a UTF-8 character.
        {"?", "\xC3\xA9", false},
        {"??", "\xC3\xA9", true},
        // Long runs that a naive matcher would take exponential time over.
        {"-*-*-*-*-*-*-12-*-*-*-m-*-*-*",
         "-adobe-courier-bold-o-normal--12-120-75-75-m-70-iso8859-1", true},
        {"-*-*-*-*-*-*-12-*-*-*-m-*-*-*",
         "-adobe-courier-bold-o-normal--12-120-75-75-X-70-iso8859-1", false},
        {"XXX/*/*/*/*/*/*/12/*/*/*/m/*/*/*",
         "XXX/adobe/courier/bold/o/normal//12/120/75/75/m/70/iso8859/1", true},
        {"XXX/*/*/*/*/*/*/12/*/*/*/m/*/*/*",
         "XXX/adobe/courier/bold/o/normal//12/120/75/75/X/70/iso8859/1", false},
        {"**/*a*b*g*n*t", "abcd/abcdefg/abcdefghijk/abcdefghijklmnop.txt", true},
        {"**/*a*b*g*n*t", "abcd/abcdefg/abcdefghijk/abcdefghijklmnop.txtz", false},
        {"*a*a*a*a*a*a*a*a*a*a*a*a*b",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const auto& row : rows) {
        // Both strings are printed because one pattern may stand in several rows with different
        // answers.
        EXPECT_EQ(MatchWildcard(row.m_pattern, row.m_text, false), row.m_bMatch)
            << row.m_pattern << " on " << row.m_text;
    }
}

// Folding has to reach sets and classes as well as plain letters. Turning the text into one case
// would not do: 'q' made lower is outside "[A-Z]", and 'Q' made upper is outside "[a-z]". Each row
// fails without folding, so a match comes from folding alone.
TEST(MatchWildcardTest, CaseFoldTakesAsciiLettersOfEitherCase) {
    const struct {
        const char* m_pattern;
        const char* m_text;
        bool m_bPlain;
        bool m_bFolded;
    } rows[] = {
        {"a.c", "A.C", false, true},
        {"A*", "abc", false, true},
        {"[A-Z]", "q", false, true},
        {"[a-z]", "Q", false, true},
        {"[[:upper:]]", "q", false, true},
        {"\xC3\xA9", "\xC3\x89", false, false},  // no letter of ASCII
    };
    for (const auto& row : rows) {
        EXPECT_EQ(MatchWildcard(row.m_pattern, row.m_text, false), row.m_bPlain) << row.m_pattern;
        EXPECT_EQ(MatchWildcard(row.m_pattern, row.m_text, true), row.m_bFolded) << row.m_pattern;
    }
}

TEST(MatchWildcardTest, OverlongPatternMatchesNothing) {
    // A single '*' already takes "a", so it is the length, one past the limit, that makes this
    // fail.
    const std::string stars(kMaxWildcardLength + 1, '*');
    EXPECT_FALSE(MatchWildcard(stars.c_str(), "a", false));
    std::string many;
    // Stops at the limit or one short of it, as each step adds two characters: a limit of 9 would
    // give 8.
    while (many.size() + 2 <= kMaxWildcardLength) {
        many += "*a";
    }
    // The text has one 'a' for each "*a", so the match is found only with every star taking
    // nothing.
    EXPECT_TRUE(MatchWildcard(many.c_str(), std::string(many.size() / 2, 'a').c_str(), false));
}

TEST(MatchWildcardTest, RunsOfDoubleStarsEndAndKeepTheirAnswer) {
    // Each "**/" may take any number of folders: tried naively, the tries multiply with every
    // one more.
    std::string folders;
    for (int i = 0; i < 60; ++i) {
        folders += "a/";
    }
    // With 30 runs before "a/z", the runs share 59 of the 60 folders and leave the last for the
    // "a/"; on the bare "a/z" all of them take nothing. The first 60 characters of folders are 30
    // folders, one fewer than the 31 runs, so at least one run must stay empty. The rows ending in
    // "b" can't match, which makes the matcher rule out every way of sharing the folders.
    const struct {
        int m_nRuns;
        const char* m_last;
        std::string m_text;
        bool m_bMatch;
    } rows[] = {
        {40, "z", folders + "z", true},    {40, "b", folders + "z", false},
        {1000, "b", folders + "z", false}, {30, "a/z", folders + "z", true},
        {30, "a/z", "a/z", true},          {31, "z", folders.substr(0, 60) + "z", true},
    };
    for (const auto& row : rows) {
        std::string pattern;
        for (int i = 0; i < row.m_nRuns; ++i) {
            pattern += "**/";
        }
        pattern += row.m_last;
        EXPECT_EQ(MatchWildcard(pattern.c_str(), row.m_text.c_str(), false), row.m_bMatch)
            << row.m_nRuns << " runs then " << row.m_last;
    }
}

}  // namespace
}  // namespace kelvane
