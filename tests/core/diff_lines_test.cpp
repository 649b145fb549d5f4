/*
 * Checks how JudgedText splits a file into lines and gives each a kind, either from bytes in
 * memory through Judge or from a source through Read. Stated cases fix the kinds and texts line by
 * line; random files then compare the totals with LineCounter, so that the two ways of judging a
 * file cannot drift apart unnoticed.
 */
#include "core/diff_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_counter.h"
#include "tests/core/fake_byte_sources.h"

namespace kelvane {
namespace {

using namespace std::string_view_literals;

// A line's kind as one letter: c code, m comment, b blank.
std::string KindLetters(const JudgedText& text) {
    std::string letters;
    for (const JudgedLine& line : text.Lines()) {
        letters += line.m_kind == LineKind::Code      ? 'c'
                   : line.m_kind == LineKind::Comment ? 'm'
                                                      : 'b';
    }
    return letters;
}

// m_szKinds has one letter a line, so it also fixes the number of lines, even where m_texts is
// left empty.
struct KindCase {
    const char* m_szName;
    std::string_view m_bytes;
    Language m_language;
    const char* m_szKinds;
    std::vector<std::string_view> m_texts;  // empty: not checked
};

// A final LF opens one more, blank line, so "int a;\n" gives "cb". A last line holding a NUL does
// not: its LF adds nothing, and the kinds are just "c".
TEST(JudgedTextTest, EachLineHasTheKindTheCounterGivesIt) {
    const KindCase cases[] = {
        {"empty file", ""sv, Language::Cpp, "", {}},
        {"final LF is a blank line", "int a;\n"sv, Language::Cpp, "cb", {"int a;", ""}},
        {"no final LF", "int a;"sv, Language::Cpp, "c", {"int a;"}},
        {"CR LF loses its CR, a lone CR stays",
         "a\r\nb\rc\r"sv,
         Language::Cpp,
         "cc",
         {"a", "b\rc\r"}},
        {"block comment with blank inside", "/* a\n\n*/\nx\n"sv, Language::Cpp, "mmmcb", {}},
        {"line comment and blank of tabs", "// x\n \t\n"sv, Language::Cpp, "mbb", {}},
        {"code behind a closed block",
         "/* a */ int x;\n"sv,
         Language::Cpp,
         "cb",
         {"/* a */ int x;", ""}},
        {"two blocks on a line then open",
         "/* a */ /* b */ /* c\nd */\n"sv,
         Language::Cpp,
         "mmb",
         {}},
        {"Ctrl-Z ends the text",
         "a\n\x1A"
         "b\n"sv,
         Language::Cpp,
         "cb",
         {"a", ""}},
        {"NUL line keeps its bytes but hides them from the rule",
         "x\0// y\n"sv,
         Language::Cpp,
         "c",
         {"x\0// y"sv}},
        {"text behind a NUL line's LF", "// \0x\nb\n"sv, Language::Cpp, "mcb", {}},
        {"UTF-8 mark before a comment", "\xEF\xBB\xBF// a\n"sv, Language::Cpp, "mb", {"// a", ""}},
        {"UTF-16 LE decoded", "\xFF\xFE/\0/\0\n\0x\0"sv, Language::Cpp, "mc", {"//", "x"}},
        {"Basic rem and quote", "Rem a\n' b\nremark\n"sv, Language::Basic, "mmcb", {}},
        {"Basic knows no blocks", "/* a\nb\n"sv, Language::Basic, "ccb", {}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.m_szName);
        JudgedText text;
        text.Judge(c.m_bytes, c.m_language);
        EXPECT_EQ(KindLetters(text), c.m_szKinds);
        if (!c.m_texts.empty()) {
            // Stops the test on a mismatch, since the loop below indexes Lines() by the expected
            // count.
            ASSERT_EQ(text.Lines().size(), c.m_texts.size());
            for (std::size_t i = 0; i < c.m_texts.size(); ++i) {
                EXPECT_EQ(text.Lines()[i].m_text, c.m_texts[i]) << "line " << i;
            }
        }
    }
}

// The error falls inside the first line; the bytes read before it must not show up as a line.
TEST(JudgedTextTest, ReadErrorLeavesNoLines) {
    MemoryByteSource source("int a;\nint b;\n"sv, std::size_t{5});
    JudgedText text;
    EXPECT_FALSE(text.Read(source, Language::Cpp));
    EXPECT_TRUE(text.Lines().empty());
}

// Random files of the bytes the rules care about, short enough that no line outgrows the
// reader's first buffer: the kinds of the lines add up to the counter's counts.
TEST(JudgedTextTest, KindsAddUpToTheCountersCounts) {
    // The sv suffix keeps the NUL and the Ctrl-Z behind it. Slash, star and LF appear twice, which
    // makes them likelier to be drawn.
    constexpr std::string_view kAlphabet = "/*/* \t\n\n\r'remRa\0\x1A"sv;
    // The fixed seed repeats the same files on each run with the same standard library.
    std::mt19937_64 random(20261225);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        const int length = std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = 0; i < length; ++i) {
            bytes += kAlphabet[std::uniform_int_distribution<std::size_t>(
                0, kAlphabet.size() - 1)(random)];
        }
        // Added after the random draws, so the mark leaves the bytes of this and later rounds as
        // they were.
        if (round % 7 == 0) {
            bytes.insert(0, "\xEF\xBB\xBF");
        }
        for (const Language language : {Language::Cpp, Language::Basic}) {
            JudgedText text;
            text.Judge(bytes, language);
            MemoryByteSource source(bytes);
            LineCounter counter;
            const FileCount count = counter.Count(source, language);
            // Stops at the first mismatch and prints the file's bytes, which are enough to rebuild
            // the case without its round number.
            ASSERT_EQ(CountKinds(text.Lines()), count.m_counts)
                << "language " << static_cast<int>(language) << " bytes "
                << ::testing::PrintToString(bytes);
        }
    }
}

}  // namespace
}  // namespace kelvane
