#pragma once

#include <wx/eventfilter.h>

#include <chrono>
#include <cstdint>

#include "core/folder_scan.h"
#include "core/line_counter.h"

namespace kelvane {

// What keeps the window alive while a count run holds the UI thread. While it lives: the
// busy cursor shows; every click, wheel turn, key and close request of the program is dropped
// (not queued for after the run, where a queued Esc would end the program), except Esc, which
// asks the run to stop. Let() hands the toolkit the pending input at once and the window's
// exposures now and then, so that uncovered parts repaint while the run keeps its pace.
class CountRunGuard final : public wxEventFilter {
  public:
    CountRunGuard();
    ~CountRunGuard() override;
    CountRunGuard(const CountRunGuard&) = delete;
    CountRunGuard& operator=(const CountRunGuard&) = delete;

    // Called at every tick and between files: hands the toolkit the input that waits (dropped,
    // or Esc), and every 250 ms the window's exposures and the pointer and focus news too.
    void Let();

    bool IsStopRequested() const { return m_bStopRequested; }

    // For a message box within the run: input and the usual cursor come back until Resume.
    void Suspend();
    void Resume();

    int FilterEvent(wxEvent& event) override;

  private:
    using Clock = std::chrono::steady_clock;
    bool m_bStopRequested = false;
    bool m_bActive = false;  // filtering, with the busy cursor on
    Clock::time_point m_lastLook;
};

// A file being counted, read through until the guard's run is asked to stop; then it ends at
// once, as if the file did (the counts it gave are dropped).
class StoppableSource final : public ByteSource {
  public:
    StoppableSource(ByteSource& source, const CountRunGuard& guard)
        : m_source(source), m_guard(guard) {}
    std::int64_t Read(char* buffer, std::size_t size) override {
        return m_guard.IsStopRequested() ? 0 : m_source.Read(buffer, size);
    }

  private:
    ByteSource& m_source;
    const CountRunGuard& m_guard;
};

// A folder walk within the guard's run: at each folder it opens, the toolkit gets the input
// and exposures that wait (CountRunGuard::Let), and once the run is asked to stop every folder
// reads as unreadable, so the walk winds up at once (what it found is dropped).
class StoppableEnumerator final : public FolderEnumerator {
  public:
    StoppableEnumerator(FolderEnumerator& folders, CountRunGuard& guard)
        : m_folders(folders), m_guard(guard) {}
    bool OpenRoot(const std::string& path, std::vector<FolderItem>& items) override;
    bool OpenChild(std::string_view name, std::vector<FolderItem>& items) override;
    bool OpenInnerRoot(const std::string& path, std::size_t listedFrom,
                       std::vector<FolderItem>& items) override;
    void Close() override { m_folders.Close(); }
    char Separator() const override { return m_folders.Separator(); }
    bool InnermostReadable() const override {
        return !m_guard.IsStopRequested() && m_folders.InnermostReadable();
    }
    FolderFailure LastFailure() const override { return m_folders.LastFailure(); }

  private:
    // Lets the toolkit look; false once the run is to stop.
    bool Go();

    FolderEnumerator& m_folders;
    CountRunGuard& m_guard;
};

}  // namespace kelvane
