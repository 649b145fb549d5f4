#include "cli/parallel_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// Rows formatted side by side come out whole, once each, in order, for counts on both sides
// of the chunk and window sizes and for any number of threads.
TEST(WriteRowsTest, RowsComeOutInOrder) {
    for (const std::size_t count : {0UL, 1UL, 4095UL, 4096UL, 4097UL, 8192UL * 3 + 5, 250000UL}) {
        std::string expected;
        for (std::size_t i = 0; i < count; ++i) {
            expected += std::to_string(i) + '\n';
        }
        for (const unsigned threads : {1U, 2U, 7U, 64U}) {
            std::ostringstream out;
            WriteRows(out, count, threads,
                      [](std::size_t begin, std::size_t end, std::string& text) {
                          for (std::size_t i = begin; i < end; ++i) {
                              text += std::to_string(i) + '\n';
                          }
                      });
            EXPECT_TRUE(out.str() == expected) << count << " rows, " << threads << " threads";
        }
    }
}

TEST(WriteRowsTest, EveryChunkOnce) {
    for (const unsigned threads : {1U, 3U, 16U}) {
        std::vector<int> seen(10001, 0);
        ForEachChunk(seen.size(), 97, threads,
                     [&](std::size_t begin, std::size_t end, std::size_t chunk) {
                         EXPECT_EQ(begin, chunk * 97);
                         for (std::size_t i = begin; i < end; ++i) {
                             ++seen[i];
                         }
                     });
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 10001) << threads;
    }
}

}  // namespace
}  // namespace kelvane
