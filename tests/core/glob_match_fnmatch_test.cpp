// The glob matcher against the C library's fnmatch() on random ASCII patterns and names.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/glob_match.h"

namespace kelvane {
namespace {

// The length runs from 0 to maxLength inclusive, so empty strings occur too. The alphabet must not
// be empty, or size() - 1 wraps round.
std::string RandomText(std::mt19937& random, std::string_view alphabet, std::size_t maxLength) {
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text(length(random), ' ');
    for (char& ch : text) {
        ch = alphabet[pick(random)];
    }
    return text;
}

TEST(MatchGlobFnmatchTest, AgreesOnRandomPatterns) {
    // The fixed seed gives the same pairs on each run with one standard library, so a failure can
    // be repeated.
    std::mt19937 random(20261222);
    for (int i = 0; i < 200000; ++i) {
        const std::string pattern = RandomText(random, "ab*?[]!^-\\/.:", 8);
        const std::string text = RandomText(random, "ab/.-]![\\*", 6);
        // With flags 0, '*' and '?' also take '/' and a leading dot, and a backslash escapes.
        const bool expected = ::fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
        ASSERT_EQ(MatchGlob(pattern, text, NameEncoding::Utf8), expected)
            << "pattern \"" << pattern << "\", text \"" << text << "\"";
    }
}

}  // namespace
}  // namespace kelvane
