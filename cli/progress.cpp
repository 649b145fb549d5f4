#include "cli/progress.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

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
      m_lastDraw(m_start) {}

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
    if (now - m_start < kFirstDraw || (m_bDrawn && now - m_lastDraw < kRedraw)) {
        return;
    }
    SumSomeSizes();
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    for (unsigned i = 0; i < m_nSlots; ++i) {
        files += m_slots[i].m_nFiles.load(std::memory_order_relaxed);
        bytes += m_slots[i].m_nBytes.load(std::memory_order_relaxed);
    }
    const bool sized = m_nSized == m_list.GetSize();
    std::string line =
        Format(files, static_cast<std::uint64_t>(m_list.GetSize()), bytes, m_nTotalBytes, sized,
               std::chrono::duration<double>(now - m_start).count());
    // The line is ASCII: a byte is a column. The last column stays free, where a terminal
    // that wraps early would already move to the next line.
    const std::size_t columns = m_columns ? m_columns() : 0;
    if (columns > 0) {
        const std::size_t room = columns - 1;
        line.resize(std::min(line.size(), room));
        m_nShownWidth = std::min(m_nShownWidth, room);
    }
    std::string shown = "\r" + line;
    if (line.size() < m_nShownWidth) {
        shown.append(m_nShownWidth - line.size(), ' ');
    }
    m_err << shown << std::flush;
    m_nShownWidth = std::max(m_nShownWidth, line.size());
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
    const double rate = seconds > 0 ? done / seconds : 0;
    char text[160];
    if (bytesKnown) {
        std::snprintf(
            text, sizeof text, "kelvane-cli: %llu of %llu files, %.1f of %.1f MB, %.1f MB/s",
            static_cast<unsigned long long>(filesDone), static_cast<unsigned long long>(files),
            done, static_cast<double>(bytes) / kMegabyte, rate);
    } else {
        std::snprintf(text, sizeof text, "kelvane-cli: %llu of %llu files, %.1f MB, %.1f MB/s",
                      static_cast<unsigned long long>(filesDone),
                      static_cast<unsigned long long>(files), done, rate);
    }
    return text;
}

}  // namespace kelvane
