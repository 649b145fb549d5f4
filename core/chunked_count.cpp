#include "core/chunked_count.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "core/decoding_source.h"
#include "core/line_counter_ledger.h"
#include "core/parallel_for.h"

// Piece k of a file is cut from nominal offsets: it holds the bytes behind the first LF at or
// after k * size (from the start for k = 0) up to and including the first LF at or after
// (k + 1) * size (to the end for the last piece). Neighbours agree on the LF between them
// without either reading the other, and a piece whose nominal range holds no LF is empty.
//
// The counter's request count is the sum of what each line asks, apart from the re-reads that
// grow its buffer; those depend on the longest line alone (the limit only grows, in steps of
// one size), so the pieces' counts add up and the growth is worked out once from the largest
// limit. A NUL or a read error breaks that: what the reader makes of the bytes behind a NUL
// depends on the limit the lines before it left.

namespace kelvane {
namespace {

constexpr std::int64_t kNoEnd = -1;

// The bytes of one piece, as a ByteSource; reads go straight into the counter's window.
class PieceBytes final : public ByteSource {
  public:
    // [from, to) nominal; to kNoEnd: up to the end of the file.
    PieceBytes(PositionalSource& file, std::int64_t from, std::int64_t to)
        : m_file(file), m_nPos(from), m_nTo(to), m_bSought(from == 0) {}

    std::int64_t Read(char* buffer, std::size_t size) override {
        if (m_bCut) {
            return 0;
        }
        if (!m_bSought && !SeekLineStart(buffer, size)) {
            return -1;
        }
        if (m_bCut) {
            return 0;
        }
        std::int64_t got = m_file.ReadAt(m_nPos, buffer, size);
        if (got <= 0) {
            return got;
        }
        if (m_nTo != kNoEnd && m_nPos + got > m_nTo) {
            const std::int64_t from = std::max(m_nPos, m_nTo) - m_nPos;
            const void* lf = std::memchr(buffer + from, '\n', static_cast<std::size_t>(got - from));
            if (lf != nullptr) {
                got = static_cast<const char*>(lf) - buffer + 1;
                m_bCut = true;
            }
        }
        m_nPos += got;
        return got;
    }

    // The piece ended at the LF behind its nominal end, not at the end of the file.
    bool Cut() const { return m_bCut; }

  private:
    // Moves to the byte behind the first LF at or after the nominal start, using `buffer` to
    // search; the piece is empty when that LF lies at or after the nominal end, or there is
    // none. False on a read error.
    bool SeekLineStart(char* buffer, std::size_t size) {
        for (;;) {
            const std::int64_t got = m_file.ReadAt(m_nPos, buffer, size);
            if (got < 0) {
                return false;
            }
            if (got == 0) {
                m_bSought = true;
                return true;  // no LF: the piece before holds the rest of the file
            }
            if (const void* lf = std::memchr(buffer, '\n', static_cast<std::size_t>(got))) {
                const std::int64_t at = m_nPos + (static_cast<const char*>(lf) - buffer);
                m_nPos = at + 1;
                m_bSought = true;
                m_bCut = m_nTo != kNoEnd && at >= m_nTo;
                return true;
            }
            m_nPos += got;
        }
    }

    PositionalSource& m_file;
    std::int64_t m_nPos;  // the offset of the next read
    std::int64_t m_nTo;
    bool m_bSought;       // m_nPos is at or past the piece's first byte
    bool m_bCut = false;  // the piece's last byte has been given
};

// What a piece read from its nominal range gave, from one state.
struct PieceResult {
    ChunkCount m_count;
    bool m_bTextEnd = false;  // the text ends in the piece: the end of the file or a Ctrl-Z
};

PieceResult CountOnePiece(LineCounter& counter, PositionalSource& file, std::int64_t from,
                          std::int64_t to, Language language, std::size_t state,
                          std::int64_t markStep, const ChunkCount* other) {
    PieceBytes bytes(file, from, to);
    PieceResult result;
    result.m_count = counter.CountPiece(bytes, language, state, markStep, other);
    result.m_bTextEnd = result.m_count.m_bCtrlZ || !bytes.Cut();
    return result;
}

// The pieces' counts, [piece][state]; each slot is written by one worker alone.
class PieceTable {
  public:
    PieceTable(PositionalSource& file, std::int64_t chunkSize, std::int64_t markStep,
               std::size_t pieces, std::size_t states, Language language)
        : m_file(file),
          m_nChunkSize(chunkSize),
          m_nMarkStep(markStep),
          m_nPieces(pieces),
          m_nStates(states),
          m_language(language),
          m_slots(pieces * states) {}

    std::size_t Pieces() const { return m_nPieces; }
    std::optional<PieceResult>& Slot(std::size_t piece, std::size_t state) {
        return m_slots[piece * m_nStates + state];
    }

    // From state 0 the count marks; from any other it joins the count from state 0, which
    // must be there.
    void Count(LineCounter& counter, std::size_t piece, std::size_t state) {
        const std::int64_t from = static_cast<std::int64_t>(piece) * m_nChunkSize;
        const std::int64_t to = piece + 1 == m_nPieces ? kNoEnd : from + m_nChunkSize;
        const ChunkCount* other = state == 0 ? nullptr : &Slot(piece, 0)->m_count;
        std::optional<PieceResult>& slot = Slot(piece, state);
        slot = CountOnePiece(counter, m_file, from, to, m_language, state, m_nMarkStep, other);
        if (other != nullptr) {
            // Where the text ends lies in the bytes, whatever the state; a count that joined
            // the other stopped reading before it could tell.
            slot->m_bTextEnd = Slot(piece, 0)->m_bTextEnd;
        }
    }

  private:
    PositionalSource& m_file;
    std::int64_t m_nChunkSize;
    std::int64_t m_nMarkStep;
    std::size_t m_nPieces;
    std::size_t m_nStates;
    Language m_language;
    std::vector<std::optional<PieceResult>> m_slots;
};

// Counts the given (piece, state) pairs on the plan's workers; false when memory ran out.
struct PieceJob {
    std::size_t m_nPiece;
    std::size_t m_nState;
};

bool CountJobs(PieceTable& table, const std::vector<PieceJob>& jobs, const ChunkPlan& plan) {
    ParallelPlan parallel;
    parallel.m_nWorkers = plan.m_nWorkers;
    parallel.m_pPool = plan.m_pPool;
    const ParallelResult result = ParallelFor(jobs.size(), parallel, [&](WorkShare& share) {
        std::unique_ptr<LineCounter> counter;
        for (IndexRange range; share.Next(range);) {
            for (std::size_t i = range.m_nBegin; i < range.m_nEnd; ++i) {
                if (counter == nullptr) {
                    counter = std::make_unique<LineCounter>(plan.m_nBlockSize);
                }
                table.Count(*counter, jobs[i].m_nPiece, jobs[i].m_nState);
            }
        }
    });
    return result == ParallelResult::Done;
}

// Reads the whole file from its start.
FileCount CountWhole(PositionalSource& file, Language language, LineCounter& counter,
                     ProgressSink* progress) {
    PieceBytes bytes(file, 0, kNoEnd);
    return counter.Count(bytes, language, progress);
}

}  // namespace

FileCount CountInChunks(PositionalSource& file, std::int64_t size, Language language,
                        const ChunkPlan& plan, LineCounter& counter, ProgressSink* progress) {
    const std::size_t states = LineCounter::StartStates(language);
    char first = 0;
    const std::int64_t got = file.ReadAt(0, &first, 1);
    if (states == 0 || got < 0 || (got > 0 && !BeginsNoMark(first))) {
        return CountWhole(file, language, counter, progress);
    }
    const std::int64_t chunkSize = std::max<std::int64_t>(plan.m_nChunkSize, 1);
    const auto pieces =
        static_cast<std::size_t>(std::max<std::int64_t>((size + chunkSize - 1) / chunkSize, 1));

    std::optional<PieceTable> table;
    std::vector<PieceJob> jobs;
    try {
        table.emplace(file, chunkSize, std::max<std::int64_t>(plan.m_nMarkStep, 1), pieces, states,
                      language);
        jobs.reserve(pieces);
    } catch (const std::bad_alloc&) {
        return CountWhole(file, language, counter, progress);
    }
    // Every piece from the state a file starts in; then, while those run on, nothing is known
    // of the others, so each piece again from the state the piece before ended in, which is
    // its state at the start unless the text before it ends inside the piece before.
    for (std::size_t k = 0; k < pieces; ++k) {
        jobs.push_back({k, 0});
    }
    if (!CountJobs(*table, jobs, plan)) {
        return CountWhole(file, language, counter, progress);
    }
    jobs.clear();
    for (std::size_t k = 1; k < pieces; ++k) {
        const PieceResult& before = *table->Slot(k - 1, 0);
        if (before.m_count.m_nEndState != 0 && !before.m_bTextEnd) {
            jobs.push_back({k, before.m_count.m_nEndState});
        }
    }
    if (!jobs.empty() && !CountJobs(*table, jobs, plan)) {
        return CountWhole(file, language, counter, progress);
    }

    // Joined in order. A piece whose state at the start was not foreseen, behind a piece
    // counted from a state of its own, is counted here.
    FileCount whole;
    std::int64_t limit = RequestLedger::kFirstLimit;
    bool finalLf = false;
    std::size_t state = 0;
    for (std::size_t k = 0; k < pieces; ++k) {
        std::optional<PieceResult>& slot = table->Slot(k, state);
        if (!slot) {
            table->Count(counter, k, state);
        }
        const ChunkCount& piece = slot->m_count;
        if (!piece.m_bExact) {
            return CountWhole(file, language, counter, progress);
        }
        whole.m_counts += piece.m_counts;
        whole.m_nRequests += piece.m_nRequests;
        limit = std::max(limit, piece.m_nLimit);
        if (piece.m_bLines) {
            finalLf = piece.m_bFinalLf;
        }
        state = piece.m_nEndState;
        if (slot->m_bTextEnd) {
            break;
        }
    }
    // The re-reads that grew the buffer to the largest limit, and the request that finds the
    // end.
    whole.m_nRequests += (limit - RequestLedger::kFirstLimit) / RequestLedger::kGrowth + 1;
    // The empty line behind a final LF is a blank line, even inside an open block.
    if (finalLf) {
        ++whole.m_counts.m_nBlank;
    }
    if (progress != nullptr) {
        for (std::int64_t tick = RequestLedger::kRequestsPerTick; tick <= whole.m_nRequests;
             tick += RequestLedger::kRequestsPerTick) {
            progress->OnTick();
        }
    }
    return whole;
}

}  // namespace kelvane
