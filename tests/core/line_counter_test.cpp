/*
 * Runs byte strings through LineCounter and checks the code, comment and blank counts, in some
 * cases also the number of requests. ExpectCases takes each case through CountWith at several
 * block sizes, with and without short reads, because the result must not depend on how the bytes
 * arrive. Requests go by line: one more is spent on finding the end, on each re-read of a line
 * that outgrew the buffer and on each rest behind a closed block comment. An LF at the very end
 * opens a last line that counts as blank.
 */
#include "core/line_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/core/fake_byte_sources.h"

namespace kelvane {
namespace {

using namespace std::string_view_literals;

// The bytes are a std::string because some cases hold NULs, which a C string would end at. The
// numbers of m_expected are code, comment and blank, in that order.
struct Case {
    const char* m_szName;
    std::string m_strBytes;
    LineCounts m_expected;
    std::int64_t m_nRequests = -1;  // -1: not checked
};

std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// With shortReads the source hands out at most `block` bytes a read. The argument before it, the
// place where reading fails, stays empty here. Source and counter are new on each call, so nothing
// carries over from an earlier run.
FileCount CountWith(const std::string& bytes, Language language, std::size_t block,
                    bool shortReads) {
    MemoryByteSource source(bytes, std::nullopt,
                            shortReads ? std::optional<std::uint64_t>(block) : std::nullopt);
    LineCounter counter(block);
    return counter.Count(source, language);
}

void ExpectCases(const std::vector<Case>& cases, Language language) {
    for (const Case& c : cases) {
        // Small blocks and short reads put block edges inside lines and between CR and LF.
        for (std::size_t block :
             {std::size_t{16}, std::size_t{300}, LineCounter::kDefaultBlockSize}) {
            for (bool shortReads : {false, true}) {
                const FileCount got = CountWith(c.m_strBytes, language, block, shortReads);
                SCOPED_TRACE(::testing::Message() << c.m_szName << " block " << block
                                                  << (shortReads ? " short reads" : ""));
                EXPECT_EQ(got.m_status, CountStatus::Ok);
                EXPECT_EQ(got.m_counts.m_nCode, c.m_expected.m_nCode);
                EXPECT_EQ(got.m_counts.m_nComment, c.m_expected.m_nComment);
                EXPECT_EQ(got.m_counts.m_nBlank, c.m_expected.m_nBlank);
                // Requests follow from the lines, not from the blocks read, so one figure holds
                // for every combination.
                if (c.m_nRequests >= 0) {
                    EXPECT_EQ(got.m_nRequests, c.m_nRequests);
                }
            }
        }
    }
}

// A first request holds up to 255 bytes, with the LF included and CR LF taken as one byte; a line
// that fills it without an LF is read again with room for 256 more. So 254 bytes and LF take one
// request and one for the end, and 255 bytes and LF take a third. The 5000-byte line needs 19
// re-reads: 20 steps of 256 are the first to hold it.
TEST(LineCounterTest, ReaderFrame) {
    const std::string line254 = std::string(254, 'x') + "\n";
    ExpectCases(
        {
            {"empty file", "", {0, 0, 0}, 1},
            {"one line with LF", "int a;\n", {1, 0, 1}, 2},
            {"one line without LF", "int a;", {1, 0, 0}, 2},
            {"single LF", "\n", {0, 0, 2}, 2},
            {"CR LF like LF", "a\r\n\r\n", {1, 0, 2}},
            {"lone CR is a byte", "\r\r\n", {1, 0, 1}},
            {"form feed is no blank", "\x0C\n", {1, 0, 1}},
            {"Ctrl-Z ends the text",
             "a\n\x1A"
             "b\n",
             {1, 0, 1},
             2},
            {"CR before Ctrl-Z", "a\r\x1A\n", {1, 0, 0}, 2},
            {"CR at the end", "a\r", {1, 0, 0}, 2},
            {"254 bytes and LF", line254, {1, 0, 1}, 2},
            {"255 bytes and LF", std::string(255, 'x') + "\n", {1, 0, 1}, 3},
            {"300 bytes and LF", std::string(300, 'x') + "\n", {1, 0, 1}, 3},
            {"255 bytes, CR LF", std::string(255, 'x') + "\r\n", {1, 0, 1}, 3},
            {"254 bytes, CR LF", std::string(254, 'x') + "\r\n", {1, 0, 1}, 2},
            {"255 bytes at the end", std::string(255, 'x'), {1, 0, 0}, 3},
            {"254 bytes at the end", std::string(254, 'x'), {1, 0, 0}, 2},
            {"buffer keeps its size",
             std::string(300, 'x') + "\n" + line254 + line254,
             {3, 0, 1},
             5},
            {"5000-byte line", std::string(5000, 'x') + "\n", {1, 0, 1}, 2 + 19},
            {"99 lines", Repeat("a\n", 99), {99, 0, 1}, 100},
            {"spaces and tabs only", " \t \n", {0, 0, 2}},
            {"long indentation", "\t\t        \t  x\n  \t\t\t\t\t\t\t\t\t\t  \n", {1, 0, 2}},
            {"long indentation in a block", "/*\n                 */ y\n", {1, 1, 1}},
            {"NUL first is an empty line", std::string("\0abc\n"sv), {0, 0, 1}, 2},
        },
        Language::Cpp);
}

// An LF behind a NUL is lost with the rest, so "a\0b\n" gets no blank line after it. Nor does a
// full request with a NUL in it count as a line too long: 600 NULs come as 255, 255 and 90 bytes,
// three blank lines, and a fourth request finds the end.
TEST(LineCounterTest, NulBytes) {
    // The text of a line stops at its first NUL, but the request read on behind it.
    ExpectCases(
        {
            {"NUL then LF", std::string("a\0b\n"sv), {1, 0, 0}, 2},
            {"NUL at start", std::string("\0\n"sv), {0, 0, 1}, 2},
            {"NUL then long rest",
             std::string("a\0"sv) + std::string(300, 'y') + "\n",
             {2, 0, 1},
             3},
            {"NUL after 300 bytes", std::string(300, 'x') + std::string("\0\n"sv), {1, 0, 0}, 3},
            {"only NULs", std::string(600, '\0'), {0, 0, 3}, 4},
        },
        Language::Cpp);
}

TEST(LineCounterTest, CFamilyRule) {
    ExpectCases(
        {
            {"line comment then code", "// c\nint a;\n", {1, 1, 1}},
            {"block with empty line", "/* a\n b\n\n */\nx;\n", {1, 4, 1}},
            {"block then code", "/* a */ x = 1;\n", {1, 0, 1}, 3},
            {"block alone", "/* a */\n", {0, 1, 1}, 2},
            {"block then tab", "/* a */\t\n", {0, 1, 1}},
            {"block then line comment", "/* a */ // b\n", {0, 1, 1}},
            {"block then line comment, no space", "/* a */// b\n", {0, 1, 1}},
            {"block then line comment, CR LF", "/* a */ // b\r\n", {0, 1, 1}},
            {"block then code, CR LF", "/* a */x\r\n", {1, 0, 1}},
            {"close and reopen", "/* a */ /* b\nc\n*/\n", {0, 3, 1}},
            {"open after code", "x = 1; /* a\n b */\n", {2, 0, 1}},
            {"closed after code", "x = 1; /* a */\n", {1, 0, 1}},
            {"indented line comment", "  // x */\n", {0, 1, 1}},
            {"line comment inside block", "/*\n// c */ y;\n", {1, 1, 1}},
            {"slash star slash", "/*/\nx\n*/\n", {0, 3, 1}},
            {"slash star slash slash", "/*// x */\n", {0, 1, 1}},
            {"slash star slash in block", "/* a\n/*/\nx\n", {1, 2, 1}},
            {"empty block", "/**/\n", {0, 1, 1}},
            {"no nesting", "/* a /* b */ c */\n", {1, 0, 1}},
            {"extra close", "/* a */ */\n", {1, 0, 1}},
            {"close without open", "*/\n", {1, 0, 1}},
            {"open at the end", "/* a\n", {0, 1, 1}},
            {"rest without LF", "/* a\n*/x", {1, 1, 0}},
            {"lone slash", "/\n", {1, 0, 1}},
            {"lone open", "/*", {0, 1, 0}},
            {"many closes on one line", "/**//**//**/x\n", {1, 0, 1}, 5},
            {"star star slash", "/* **/x\n", {1, 0, 1}},
        },
        Language::Cpp);
}

// "rem" in any case needs a space, a tab, an LF or the end of the text behind it. "rEm\r\n" passes
// because CR LF arrives as LF, while the CR in "rem\rx" stays a plain byte and makes the line
// code.
TEST(LineCounterTest, BasicRule) {
    ExpectCases(
        {
            {"mixed", "' c\nrem x\nREM\nRem\tx\nremark\nx = 1\n  \n", {2, 4, 2}},
            {"rem alone", "rem", {0, 1, 0}},
            {"Rem at the end", "x\nRem", {1, 1, 0}},
            {"rem LF", "rem\n", {0, 1, 1}},
            {"rem tab LF", "rem\t\n", {0, 1, 1}},
            {"indented rem", "   rem\n", {0, 1, 1}},
            {"rEm CR LF", "rEm\r\n", {0, 1, 1}},
            {"rem CR x", "rem\rx\n", {1, 0, 1}},
            {"rem colon", "rem:\n", {1, 0, 1}},
            {"line number", "10 REM x\n", {1, 0, 1}},
            {"re", "re\n", {1, 0, 1}},
            {"r", "r\n", {1, 0, 1}},
            {"apostrophe alone", "'", {0, 1, 0}},
            {"tab apostrophe", "\t' c\n", {0, 1, 1}},
            {"comment after code", "x = 1 ' c\n", {1, 0, 1}},
            {"C marks are code", "/*\nx\n*/\n", {3, 0, 1}},
            {"rem then NUL", std::string("rem\0x\n"sv), {0, 1, 0}},
        },
        Language::Basic);
}

// One counter takes both files: a block left open by the first must not reach the second, whose
// "x" would then count as a comment.
TEST(LineCounterTest, BlockCommentEndsWithTheFile) {
    LineCounter counter;
    MemoryByteSource first("/* open\n");
    MemoryByteSource second("x\n");
    EXPECT_EQ(counter.Count(first, Language::Java).m_counts, (LineCounts{0, 1, 1}));
    EXPECT_EQ(counter.Count(second, Language::Java).m_counts, (LineCounts{1, 0, 1}));
}

// Finding the end is a request as well: 98 lines make 99 requests and no tick, 99 lines make 100
// and one tick.
TEST(LineCounterTest, TicksOncePerHundredRequestsOfAFile) {
    const struct {
        std::string m_strBytes;
        int m_nTicks;
    } rows[] = {
        {Repeat("a\n", 98), 0},
        {Repeat("a\n", 99), 1},
        {Repeat("a\n", 199), 2},
        {std::string(256 * 100, 'x') + "\n", 1},  // 100 re-reads and the end: 102 requests
    };
    for (const auto& row : rows) {
        MemoryByteSource source(row.m_strBytes);
        LineCounter counter;
        TickCounter ticks;
        counter.Count(source, Language::Cpp, &ticks);
        EXPECT_EQ(ticks.m_nTicks, row.m_nTicks) << row.m_strBytes.size();
    }
}

TEST(LineCounterTest, ReadErrorKeepsWhatWasCounted) {
    const std::string bytes = "a\n// b\nc\nd";
    LineCounter counter(16);
    MemoryByteSource source(bytes, 8);  // fails after "a\n// b\nc"
    const FileCount got = counter.Count(source, Language::Cpp);
    EXPECT_EQ(got.m_status, CountStatus::ReadError);
    // "c" never completed; the last accepted line ended with an LF, so its blank counts.
    EXPECT_EQ(got.m_counts, (LineCounts{1, 1, 1}));
    // Two requests for the completed lines and the one that failed.
    EXPECT_EQ(got.m_nRequests, 3);
}

TEST(LineCounterTest, UnknownLanguageCountsNothing) {
    MemoryByteSource source("x\n");
    LineCounter counter;
    const FileCount got = counter.Count(source, static_cast<Language>(LanguageTable().size()));
    EXPECT_EQ(got.m_status, CountStatus::NotCounted);
    EXPECT_EQ(got.m_counts, LineCounts{});
}

}  // namespace
}  // namespace kelvane
