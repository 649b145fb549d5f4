#pragma once

#include <cstddef>
#include <cstdint>

#include "core/language.h"
#include "core/line_counter.h"

namespace kelvane {

class WorkerPool;

// A file read at any offset, by several threads at once.
class PositionalSource {
  public:
    virtual ~PositionalSource() = default;
    // Reads up to `size` bytes from `offset` into `buffer`: the number read, 0 at the end, -1
    // on a read error. Safe to call from several threads at once.
    virtual std::int64_t ReadAt(std::int64_t offset, char* buffer, std::size_t size) = 0;
};

// How one file is shared out: pieces of about m_nChunkSize bytes (at least 1), each cut
// behind an LF so that no line is split, counted on up to m_nWorkers threads (from m_pPool
// when there is one; no other run may use it meanwhile), each with a counter of
// m_nBlockSize.
struct ChunkPlan {
    std::int64_t m_nChunkSize = std::int64_t{64} << 20;
    unsigned m_nWorkers = 1;
    WorkerPool* m_pPool = nullptr;
    std::size_t m_nBlockSize = LineCounter::kDefaultBlockSize;
    // A piece counted again from another state joins the first count where the two states
    // agree, at one of the marks the first one makes about every m_nMarkStep bytes.
    std::int64_t m_nMarkStep = std::int64_t{16} << 10;
};

// Counts the file of about `size` bytes (a guess: the file is read to its end, however long)
// in pieces on several threads, with exactly the results LineCounter::Count gives for the
// file read from its start: each piece is counted from the state its rule starts a file in,
// and again from the state the piece before ended in when that differs (up to where the two
// counts' states agree, mostly a few lines), and the pieces are joined in order by the state
// each one ends in. Memory stays at one counter a worker and a
// few counts a piece. A file that may start with a byte-order mark, that holds a NUL or a
// read error, or whose rule cannot be counted in pieces, is counted from its start with
// `counter`, on the calling thread. Ticks, all at the end, are as many as Count makes. Memory
// running out in a worker is a value too: the file is then counted with `counter`.
FileCount CountInChunks(PositionalSource& file, std::int64_t size, Language language,
                        const ChunkPlan& plan, LineCounter& counter,
                        ProgressSink* progress = nullptr);

}  // namespace kelvane
