// One file counted in pieces on several threads against the same file read from its start:
// pieces down to one byte, every row's counts stated, and the whole result (status, requests,
// ticks) the same as the counter's.

#include "core/chunked_count.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/language.h"
#include "core/line_counter.h"
#include "core/worker_pool.h"
#include "tests/core/fake_byte_sources.h"

namespace kelvane {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

struct ChunkRow {
    const char* m_pName;
    std::string m_strBytes;
    Language m_language;
    LineCounts m_expected;
    std::optional<std::size_t> m_errorAt;
    CountStatus m_status = CountStatus::Ok;
};

std::string Repeat(std::string_view line, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += line;
    }
    return out;
}

const ChunkRow kRows[] = {
    {"Empty", "", Language::Cpp, {0, 0, 0}, std::nullopt},
    {"OneLf", "\n", Language::Cpp, {0, 0, 2}, std::nullopt},
    {"NoLfAnywhere", "abcdefghijklmnopqrst", Language::Cpp, {1, 0, 0}, std::nullopt},
    {"BlockAcrossPieces", "/* a\nb\nc */\nx\n", Language::Cpp, {1, 3, 1}, std::nullopt},
    {"StepBackIntoCode", "/* a\n*/ x\ny\n", Language::Cpp, {2, 1, 1}, std::nullopt},
    {"StepBackReopens", "/*\n*/ /*\nx\n", Language::Cpp, {0, 3, 1}, std::nullopt},
    {"CloseThenReopenTwice", "/*\n*/ /*\n*/ /*\n*/\nx\n", Language::Cpp, {1, 4, 1}, std::nullopt},
    {"OpenAtLastLine", "a\n/* b", Language::Cpp, {1, 1, 0}, std::nullopt},
    {"CrLf", "/*\r\n*/\r\n\r\n", Language::Cpp, {0, 2, 2}, std::nullopt},
    {"StarsBeforeClose", "/*\n**\n***/ y\n", Language::Cpp, {1, 2, 1}, std::nullopt},
    {"CtrlZEndsInsideBlock",
     "a\n/*\x1A"
     "b\n*/\n",
     Language::Cpp,
     {1, 1, 0},
     std::nullopt},
    {"CtrlZAtLineStart",
     "a\n\x1A"
     "b\n",
     Language::Cpp,
     {1, 0, 1},
     std::nullopt},
    {"NulInLine", "a\0/*\nb\n"s, Language::Cpp, {2, 0, 1}, std::nullopt},
    {"Utf8Mark", "\xEF\xBB\xBF/* a\nb */\n", Language::Cpp, {0, 2, 1}, std::nullopt},
    {"Utf16Mark", "\xFF\xFE/\0*\0\n\0x\0"s, Language::Cpp, {0, 2, 0}, std::nullopt},
    {"LongLineGrowsBuffer",
     std::string(600, 'x') + "\n/*\n" + std::string(300, ' ') + "*/\n",
     Language::Cpp,
     {1, 2, 1},
     std::nullopt},
    {"ManyLinesTick", Repeat("/* a */ b\n// c\n\n", 90), Language::Cpp, {90, 90, 91}, std::nullopt},
    // Pieces that start inside a block and meet the count from outside it, or never do.
    {"BlocksEveryFewLines",
     Repeat("/*\n * a\n */\nx;\n*/ y\n", 30),
     Language::Cpp,
     {60, 90, 1},
     std::nullopt},
    {"BlockNeverCloses", "/*\n" + Repeat("x\n", 40), Language::Cpp, {0, 41, 1}, std::nullopt},
    {"CloseOnlyInsideBlock", Repeat("a */ b\n", 40), Language::Cpp, {40, 0, 1}, std::nullopt},
    {"Java", "/**\n * doc\n */\nclass A {}\n", Language::Java, {1, 3, 1}, std::nullopt},
    {"Basic", "rem a\n'b\nc\n  REM\n", Language::Basic, {1, 3, 1}, std::nullopt},
    {"ReadErrorMidway",
     "a\n/* b\nc\nd */\ne\n",
     Language::Cpp,
     {1, 2, 1},
     11,
     CountStatus::ReadError},
};

// The chunk sizes each row is cut with: one byte, a few, about a line, and the whole file.
constexpr std::int64_t kChunkSizes[] = {1, 2, 3, 4, 5, 7, 13, 64, std::int64_t{1} << 40};

TEST(ChunkedCountTest, PiecesJoinToTheCountOfTheWholeFile) {
    WorkerPool pool;
    for (const ChunkRow& row : kRows) {
        SCOPED_TRACE(row.m_pName);
        LineCounter whole(16);
        MemoryByteSource stream(row.m_strBytes, row.m_errorAt);
        TickCounter streamTicks;
        const FileCount expected = whole.Count(stream, row.m_language, &streamTicks);
        ASSERT_EQ(expected.m_counts, row.m_expected);
        ASSERT_EQ(expected.m_status, row.m_status);
        for (const std::int64_t chunkSize : kChunkSizes) {
            for (const unsigned workers : {1U, 4U}) {
                for (const std::size_t maxRead : {SIZE_MAX, std::size_t{1}}) {
                    // Marks at every run of lines, so that counts from other states join
                    // early, or none within these files.
                    for (const std::int64_t markStep : {std::int64_t{1}, std::int64_t{1} << 20}) {
                        SCOPED_TRACE("chunk size " + std::to_string(chunkSize) + ", " +
                                     std::to_string(workers) + " workers, reads of at most " +
                                     std::to_string(maxRead) + ", marks every " +
                                     std::to_string(markStep));
                        MemoryPositionalSource file(row.m_strBytes, row.m_errorAt, maxRead);
                        ChunkPlan plan;
                        plan.m_nChunkSize = chunkSize;
                        plan.m_nWorkers = workers;
                        plan.m_pPool = workers > 1 ? &pool : nullptr;
                        plan.m_nBlockSize = 16;
                        plan.m_nMarkStep = markStep;
                        LineCounter counter(16);
                        TickCounter ticks;
                        const FileCount got =
                            CountInChunks(file, static_cast<std::int64_t>(row.m_strBytes.size()),
                                          row.m_language, plan, counter, &ticks);
                        EXPECT_EQ(got.m_counts, row.m_expected);
                        EXPECT_EQ(got.m_status, row.m_status);
                        EXPECT_EQ(got.m_nRequests, expected.m_nRequests);
                        EXPECT_EQ(ticks.m_nTicks, streamTicks.m_nTicks);
                    }
                }
            }
        }
    }
}

// The size is a guess: a file that turns out longer or shorter is still counted to its end.
TEST(ChunkedCountTest, SizeGuessedWrongStillCountsTheWholeFile) {
    const std::string bytes = "/* a\nb */\nc\n\nd";
    for (const std::int64_t guess : {0, 1, 3, 100, 100000}) {
        SCOPED_TRACE("size guessed " + std::to_string(guess));
        MemoryPositionalSource file(bytes);
        ChunkPlan plan;
        plan.m_nChunkSize = 2;
        LineCounter counter(16);
        const FileCount got = CountInChunks(file, guess, Language::Cpp, plan, counter);
        EXPECT_EQ(got.m_counts, (LineCounts{2, 2, 1}));
    }
}

}  // namespace
}  // namespace kelvane
