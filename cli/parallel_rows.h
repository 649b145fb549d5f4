#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace kelvane {

// Calls work(begin, end, chunk) for consecutive chunks [begin, end) of [0, count), on up to
// `threads` threads; `chunk` numbers them from 0. Each chunk is done by one call alone.
void ForEachChunk(std::size_t count, std::size_t chunkSize, unsigned threads,
                  const std::function<void(std::size_t, std::size_t, std::size_t)>& work);

// Writes rows [0, count) to `out` in order; format(begin, end, text) appends rows [begin, end)
// to `text`. Rows are independent, so chunks of them are formatted side by side on up to
// `threads` threads, a window of chunks at a time, and written in order: memory stays at one
// window whatever the count.
void WriteRows(std::ostream& out, std::size_t count, unsigned threads,
               const std::function<void(std::size_t, std::size_t, std::string&)>& format);

}  // namespace kelvane
