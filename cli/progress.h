#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "cli/terminal_text.h"
#include "core/file_list.h"

namespace kelvane {

// The progress line of a long count on a terminal: files and bytes done of the total, and
// the rate. It first appears once the run has taken about a second, is redrawn a few times a
// second, and is wiped at the end, so that nothing of it stays among the program's messages.
//
// Workers report through their own slot, so that counting threads never contend for one
// cache line; Poll and Finish belong to one thread, the only one that writes to the stream
// while the count runs.
class ProgressMeter {
  public:
    using Clock = std::chrono::steady_clock;

    // `columns` tells the terminal's width at each draw (0: unknown); the line is cut to
    // stay below it, since a line that wraps can no longer be redrawn in place.
    ProgressMeter(std::ostream& err, const FileList& list, unsigned workers,
                  std::function<std::size_t()> columns = {});

    void AddBytes(unsigned worker, std::uint64_t bytes) {
        m_slots[worker].m_nBytes.fetch_add(bytes, std::memory_order_relaxed);
    }
    void AddFile(unsigned worker) {
        m_slots[worker].m_nFiles.fetch_add(1, std::memory_order_relaxed);
    }

    // Draws the line when one is due.
    void Poll() { Poll(Clock::now()); }
    void Poll(Clock::time_point now);

    // Wipes the line if one was drawn.
    void Finish();

    // The text of the line, apart for tests.
    static std::string Format(std::uint64_t filesDone, std::uint64_t files, std::uint64_t bytesDone,
                              std::uint64_t bytes, bool bytesKnown, double seconds);

  private:
    struct alignas(64) Slot {
        std::atomic<std::uint64_t> m_nFiles{0};
        std::atomic<std::uint64_t> m_nBytes{0};
    };

    void SumSomeSizes();

    std::ostream& m_err;
    std::function<std::size_t()> m_columns;
    const FileList& m_list;
    std::unique_ptr<Slot[]> m_slots;
    unsigned m_nSlots;
    Clock::time_point m_start;
    Clock::time_point m_lastDraw;
    bool m_bDrawn = false;
    TerminalText m_utf8;  // measures and cuts the line where no MessageTerminal converts it
    std::size_t m_nShownWidth = 0;  // of the line on screen, to wipe what a shorter one leaves
    // The total size is summed a part at each poll once the line is due, since the scan
    // gives no sizes and a stat of a million files takes a while.
    std::int64_t m_nSized = 0;
    std::uint64_t m_nTotalBytes = 0;
};

}  // namespace kelvane
