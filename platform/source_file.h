#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/chunked_count.h"
#include "core/line_counter.h"

namespace kelvane {

// A file opened for counting, or why not: m_source is null when the file is not a regular
// file or cannot be opened; then m_nShortage is the error code when the cause was a want of
// descriptors or memory that waiting did not cure, else 0, and m_nError the error code of a
// file that could not be looked at or opened (a dangling link, no access), 0 for one that is
// there but no regular file, or when the platform does not tell.
struct OpenedSource {
    std::unique_ptr<ByteSource> m_source;
    // The same file read at any offset, when the platform can (part of m_source, and only
    // for threads that share the descriptor table of the one that opened it), with the size
    // it had at opening; null for a stream.
    PositionalSource* m_pPositional = nullptr;
    std::int64_t m_nSize = -1;
    int m_nShortage = 0;
    int m_nError = 0;
};

// Opens a file for counting. Only regular files are opened: a folder, a FIFO, a socket or a
// device is never read (a FIFO would block, a device may act on being read). `knownRegular`
// says a folder listing already gave the entry as a regular file, which spares a stat before
// opening; the check after opening catches an entry that changed since. Paths longer than
// the system's limit are opened a piece at a time. Opens share OpenBudget::Shared().
// path[listedFrom:] are names a folder listing or git gave, which Windows must take as they
// are (see LongPathForm in win_text.h); 0 says the user gave the whole path. POSIX takes
// every path as it is.
OpenedSource OpenSourceFile(const std::string& path, bool knownRegular = false,
                            std::size_t listedFrom = 0);

// Opens a pipe or FIFO that the user named, to be read to its end as any reader of a pipe
// reads it (the open waits for a writer), or, for "-", standard input, whatever it is. Null,
// with m_nError as OpenSourceFile gives it, for anything else: devices and sockets are never
// read. Opens share OpenBudget::Shared().
OpenedSource OpenNamedStream(const std::string& path);

// Opens files for counting by their name within a folder whose descriptor it keeps from the
// file before, so that a run of files of one folder costs one lookup each rather than one per
// folder on the path. Counting in the order of a folder scan keeps such runs long. One per
// thread. It keeps its folder only while the open-file budget met no shortage, so that a
// shortage is never one of its own making.
class FolderOpener {
  public:
    FolderOpener();
    FolderOpener(const FolderOpener&) = delete;
    FolderOpener& operator=(const FolderOpener&) = delete;
    ~FolderOpener();

    // As OpenSourceFile(path, knownRegular, listedFrom).
    OpenedSource Open(const std::string& path, bool knownRegular, std::size_t listedFrom = 0);

  private:
    // What the system keeps of the held folder; each platform's file defines it.
    struct HeldFolder;

    void Drop();

    std::unique_ptr<HeldFolder> m_pHeld;  // none: no folder is held
};

// The count of a file that did not open: 0, 0, 0 and NoResources (with the error code) when
// the cause was a want of resources, else NotCounted, with the open's m_nError.
FileCount UnopenedCount(const OpenedSource& opened);

// Counts the file at `path`: 0, 0, 0 and NotCounted when it cannot be opened, NoResources
// (with the error code) when it could not for want of resources.
FileCount CountSourceFile(LineCounter& counter, const std::string& path, Language language,
                          ProgressSink* progress = nullptr, bool knownRegular = false);

}  // namespace kelvane
