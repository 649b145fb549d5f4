/*
 * Cuts a range of rows into chunks, has them formatted on several threads and writes the text in
 * row order. WriteRows sends one window of rows at a time through ForEachChunk, where each chunk
 * fills its own string, and writes those strings only after the call returns. The strings are then
 * reused for the next window.
 */
#include "cli/parallel_rows.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/parallel_for.h"

namespace kelvane {

namespace {

// Rows formatted by one call: enough that a thread's start is paid many times over.
constexpr std::size_t kRowsPerChunk = 4096;

// Chunks in flight per thread in WriteRows.
constexpr std::size_t kChunksPerThread = 2;

}  // namespace

void ForEachChunk(std::size_t count, std::size_t chunkSize, unsigned threads,
                  const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
    ParallelPlan plan;
    plan.m_nWorkers = threads;
    // At least 1, since the chunk number below is a division by it.
    plan.m_nBatch = std::max<std::size_t>(chunkSize, 1);
    const ParallelResult result = ParallelFor(count, plan, [&](WorkShare& share) {
        for (IndexRange range; share.Next(range);) {
            work(range.m_nBegin, range.m_nEnd, range.m_nBegin / plan.m_nBatch);
        }
    });
    if (result == ParallelResult::OutOfMemory) {
        throw std::bad_alloc();
    }
}

void WriteRows(std::ostream& out, std::size_t count, unsigned threads,
               const std::function<void(std::size_t, std::size_t, std::string&)>& format) {
    if (threads <= 1 || count <= kRowsPerChunk) {
        std::string text;
        for (std::size_t begin = 0; begin < count; begin += kRowsPerChunk) {
            text.clear();
            format(begin, std::min(count, begin + kRowsPerChunk), text);
            out << text;
        }
        return;
    }
    // With 4 threads a window is 4096 * 2 * 4 = 32768 rows in 8 strings.
    const std::size_t window = kRowsPerChunk * kChunksPerThread * threads;
    std::vector<std::string> texts(kChunksPerThread * threads);
    for (std::size_t start = 0; start < count; start += window) {
        const std::size_t rows = std::min(window, count - start);
        ForEachChunk(rows, kRowsPerChunk, threads,
                     [&](std::size_t begin, std::size_t end, std::size_t chunk) {
                         texts[chunk].clear();
                         // Chunk bounds count from the window's start, so it is added to get row
                         // numbers.
                         format(start + begin, start + end, texts[chunk]);
                     });
        // Rounded up for a short last chunk: 5000 rows make 2. Strings past that may hold the
        // previous window's text.
        const std::size_t chunks = (rows + kRowsPerChunk - 1) / kRowsPerChunk;
        for (std::size_t c = 0; c < chunks; ++c) {
            out << texts[c];
        }
    }
}

}  // namespace kelvane
