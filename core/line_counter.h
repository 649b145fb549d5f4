#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/byte_source.h"
#include "core/decoding_source.h"
#include "core/language.h"
#include "core/line_counts.h"

namespace kelvane {

// Told once per 100 line requests within a file; the GUI turns its dial with it.
class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    virtual void OnTick() = 0;
};

enum class CountStatus {
    Ok,
    NotCounted,  // missing, not a regular file, or could not be opened: counts are 0, 0, 0
    ReadError,   // the counts gathered before the error are kept
    // Could not be opened for want of descriptors or memory, even after waiting for them:
    // counts are 0, 0, 0 and the failure is reported, since it says nothing about the file.
    NoResources,
};

struct FileCount {
    LineCounts m_counts;
    CountStatus m_status = CountStatus::Ok;
    std::int64_t m_nRequests = 0;  // line requests the text-mode reader would have made
    int m_nError = 0;              // the system's error code behind NoResources
};

// Where a count of a piece stood at the end of a run of its lines, so that a count of the same
// piece from another state may join it there once the two states agree.
struct PieceMark {
    std::int64_t m_nAt = 0;        // where in the piece the line behind the mark starts
    LineCounts m_counts;           // the lines before it
    std::int64_t m_nRequests = 0;  // the requests before it, with the buffer's growth
    std::size_t m_nState = 0;      // the rule's state there, by number
};

// One piece of a file counted from a given state of its rule: the piece's bytes begin a line
// and, unless the file ends in them, end with an LF.
struct ChunkCount {
    LineCounts m_counts;  // without the blank line that a final LF implies for a whole file
    // The reader's requests for the piece's lines and their rests, without the re-reads of
    // its buffer's growth and the request that finds the end.
    std::int64_t m_nRequests = 0;
    std::int64_t m_nLimit = 0;    // the request limit the piece's lines grew the buffer to
    std::size_t m_nEndState = 0;  // the rule's state behind the last line, by number
    bool m_bLines = false;        // the piece holds a line
    bool m_bFinalLf = false;      // its last line ends with an LF
    bool m_bCtrlZ = false;        // the text ends at a Ctrl-Z in the piece
    // False after a NUL or a read error, whose outcome depends on the limit the lines before
    // the piece left, or for a rule whose states are not numbered: the file must then be
    // counted from its start.
    bool m_bExact = true;
    // In order, at most kMaxPieceMarks of them, when the count was asked to mark.
    std::vector<PieceMark> m_marks;
};

inline constexpr std::size_t kMaxPieceMarks = 256;

// Counts files with the growing-buffer text reader's exact results, without its cost: each
// byte is scanned a bounded number of times, and memory stays at one block buffer whatever
// the length of a line (and the decoder's, up to a block, once a file has begun with a byte
// that may begin a byte-order mark). One counter serves many files in turn (one per thread).
class LineCounter {
  public:
    static constexpr std::size_t kDefaultBlockSize = std::size_t{256} * 1024;

    explicit LineCounter(std::size_t blockSize = kDefaultBlockSize);

    // A byte-order mark at the start is no part of the text, and a UTF-16 file is counted
    // as its UTF-8 form (DecodingSource).
    FileCount Count(ByteSource& source, Language language, ProgressSink* progress = nullptr);
    // The same with the rule a row names and the data it holds, for any row, one of the
    // table or not.
    FileCount CountAs(ByteSource& source, const LanguageRow& row, ProgressSink* progress = nullptr);

    // Counts `piece`, the bytes of a file from the start of some line on, as the lines of that
    // file would be counted with the rule in state `startState` at the piece's start. The
    // bytes are taken as they are: a byte-order mark is sought only at a file's start. With
    // `markStep` above 0 the count marks where it stands about every markStep bytes. With
    // `other`, a count of the same bytes that marked, the count stops at the first of its marks
    // where the two states agree, from where on the two would be the same, and gives the
    // count joined with the rest of `other`.
    ChunkCount CountPiece(ByteSource& piece, Language language, std::size_t startState,
                          std::int64_t markStep = 0, const ChunkCount* other = nullptr);

    // How many states the rule of `language` may be in at the start of a line: 0 when the
    // rule's states are not numbered, so that a file can be counted only from its start.
    static std::size_t StartStates(Language language);

  private:
    char* ReadArea();

    std::size_t m_nBlockSize;
    // The block on a page boundary, room before it for what a window keeps of a line, and
    // behind it room for searches to read ahead. Never zeroed: every byte is written before it
    // is read but those the searches read ahead, which change no answer (text_scan.h); so a
    // counter that meets only small files touches only the first of its pages.
    std::unique_ptr<char[]> m_buffer;
    std::vector<std::uint64_t> m_lineFeeds;  // bit map of the LFs of the span being counted
    std::vector<std::uint32_t> m_lineEnds;   // the same LFs as a list of indexes
    DecodingSource m_text;                   // for the files that may start with a byte-order mark
};

}  // namespace kelvane
