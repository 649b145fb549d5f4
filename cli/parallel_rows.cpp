#include "cli/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace kelvane {

namespace {

// Rows formatted by one call: enough that a thread's start is paid many times over.
constexpr std::size_t kRowsPerChunk = 4096;

// Chunks in flight per thread in WriteRows.
constexpr std::size_t kChunksPerThread = 2;

}  // namespace

void ForEachChunk(std::size_t count, std::size_t chunkSize, unsigned threads,
                  const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
    const std::size_t chunks = (count + chunkSize - 1) / chunkSize;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> outOfMemory{false};
    const auto run = [&] {
        try {
            for (std::size_t c; (c = next.fetch_add(1)) < chunks;) {
                work(c * chunkSize, std::min(count, (c + 1) * chunkSize), c);
            }
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            next = chunks;
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = std::min<std::size_t>(std::max(threads, 1U), chunks);
    for (std::size_t t = 1; t < wanted; ++t) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;  // the threads that did start, and this one, take every chunk
        }
    }
    run();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (outOfMemory) {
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
    const std::size_t window = kRowsPerChunk * kChunksPerThread * threads;
    std::vector<std::string> texts(kChunksPerThread * threads);
    for (std::size_t start = 0; start < count; start += window) {
        const std::size_t rows = std::min(window, count - start);
        ForEachChunk(rows, kRowsPerChunk, threads,
                     [&](std::size_t begin, std::size_t end, std::size_t chunk) {
                         texts[chunk].clear();
                         format(start + begin, start + end, texts[chunk]);
                     });
        const std::size_t chunks = (rows + kRowsPerChunk - 1) / kRowsPerChunk;
        for (std::size_t c = 0; c < chunks; ++c) {
            out << texts[c];
        }
    }
}

}  // namespace kelvane
