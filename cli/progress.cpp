/*
 * Adds up what the workers have counted and keeps one status line on a terminal up to date in
 * place. A Poll that is due looks up some more file sizes, sums the worker slots, formats the line
 * and draws it over the last one, padding with spaces where the new one is narrower. Finish blanks
 * the line using the same remembered width, so it belongs after the last Poll.
 */
#include "cli/progress.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "cli/error_report.h"
#include "cli/messages.h"

namespace kelvane {

namespace {

// A run shorter than this shows nothing; a line stays at least this long between redraws.
constexpr auto kFirstDraw = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(200);

// Files whose size is looked up per poll, so that a poll stays short.
constexpr std::int64_t kSizesPerPoll = 10000;

constexpr double kMegabyte = 1e6;

}  // namespace

ProgressMeter::ProgressMeter(std::ostream& err, const FileList& list, unsigned workers,
                             std::function<std::size_t()> columns)
    : m_err(err),
      m_columns(std::move(columns)),
      m_list(list),
      m_slots(std::make_unique<Slot[]>(workers)),
      m_nSlots(workers),
      m_start(Clock::now()),
      m_lastDraw(m_start),
      m_utf8("UTF-8") {}

// Goes on from where the last drawing poll stopped, so 25000 files take three of them. A file
// whose size can't be read adds nothing but still counts as looked up, so the total can become
// known.
void ProgressMeter::SumSomeSizes() {
    const std::int64_t end = std::min(m_list.GetSize(), m_nSized + kSizesPerPoll);
    for (; m_nSized < end; ++m_nSized) {
        std::error_code error;
        const std::uintmax_t size =
            std::filesystem::file_size(m_list.GetAt(m_nSized).Path(), error);
        if (!error) {
            m_nTotalBytes += size;
        }
    }
}

void ProgressMeter::Poll(Clock::time_point now) {
    // The redraw gap applies only while a line is on screen; the first draw waits for kFirstDraw
    // alone.
    if (now - m_start < kFirstDraw || (m_bDrawn && now - m_lastDraw < kRedraw)) {
        return;
    }
    SumSomeSizes();
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    // Workers may go on adding meanwhile, so files and bytes can come from slightly different
    // moments, which matters only to the display.
    for (unsigned i = 0; i < m_nSlots; ++i) {
        files += m_slots[i].m_nFiles.load(std::memory_order_relaxed);
        bytes += m_slots[i].m_nBytes.load(std::memory_order_relaxed);
    }
    const bool sized = m_nSized == m_list.GetSize();
    std::string line =
        Format(files, static_cast<std::uint64_t>(m_list.GetSize()), bytes, m_nTotalBytes, sized,
               std::chrono::duration<double>(now - m_start).count());
    // The last column stays free, where a terminal that wraps early would already move to
    // the next line. A character that would not fit whole is left out with the rest.
    const std::size_t columns = m_columns ? m_columns() : 0;
    std::size_t room = static_cast<std::size_t>(-1);
    // On 80 columns room is 79. The remembered width shrinks with the window, or the padding below
    // could wrap.
    if (columns > 0) {
        room = columns - 1;
        m_nShownWidth = std::min(m_nShownWidth, room);
    }
    std::string shown = "\r";
    MessageTerminal* terminal = MessageTerminal::Of(m_err);
    const std::size_t width =
        (terminal != nullptr ? terminal->Terminal() : m_utf8).AppendConverted(shown, line, room);
    if (width < m_nShownWidth) {
        shown.append(m_nShownWidth - width, ' ');
    }
    m_err << shown << std::flush;
    m_nShownWidth = std::max(m_nShownWidth, width);
    m_bDrawn = true;
    m_lastDraw = now;
}

void ProgressMeter::Finish() {
    if (m_bDrawn) {
        m_err << '\r' << std::string(m_nShownWidth, ' ') << '\r' << std::flush;
        m_bDrawn = false;
    }
}

std::string ProgressMeter::Format(std::uint64_t filesDone, std::uint64_t files,
                                  std::uint64_t bytesDone, std::uint64_t bytes, bool bytesKnown,
                                  double seconds) {
    const double done = static_cast<double>(bytesDone) / kMegabyte;
    // The average since the start, not the current speed: 250000000 bytes in 5 seconds give 250.0
    // MB and 50.0 MB/s.
    const double rate = seconds > 0 ? done / seconds : 0;
    const auto megabytes = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", value);
        return std::string(text);
    };
    const std::string shownFiles[] = {std::to_string(filesDone), std::to_string(files)};
    std::string line = std::string(kProgramName) + ": ";
    // Until the sizes are all looked up the sum is only partial, so the line leaves it out.
    if (bytesKnown) {
        line += FillIn(Translate("%s / %s 个文件，%s / %s MB，%s MB/s"),
                       {shownFiles[0], shownFiles[1], megabytes(done),
                        megabytes(static_cast<double>(bytes) / kMegabyte), megabytes(rate)});
    } else {
        line += FillIn(Translate("%s / %s 个文件，%s MB，%s MB/s"),
                       {shownFiles[0], shownFiles[1], megabytes(done), megabytes(rate)});
    }
    return line;
}

}  // namespace kelvane
