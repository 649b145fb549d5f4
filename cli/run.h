#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/progress.h"
#include "core/file_list.h"
#include "core/language.h"
#include "core/line_counter.h"

namespace kelvane {

// The three phases of a run, apart so that counting can later be spread over threads: the
// list is built whole before anything is counted, every entry's results are written only to
// that entry and its status slot, and nothing is printed until all are counted.

struct Collected {
    bool m_bAllFound = true;  // false: an argument does not exist (exit status 2)
    bool m_bAllRead = true;   // false: a named folder, or part of a tree, could not be read
    // Folders inside the trees passed over because they could not be read, told at the end.
    std::size_t m_nUnreadableFolders = 0;
    // The list's indexes in the order the files were found: counted in that order, the files
    // of one folder come one after another.
    std::vector<std::uint32_t> m_countOrder;
};

// Reads a list of paths, one a line or NUL-separated; empty ones are passed over. False when
// reading failed.
bool ReadPathList(std::istream& in, bool nullSeparated, std::vector<std::string>& paths);

// Puts every file of the options' paths and of `listed` into `list` in one sorted insertion:
// a folder's matching files in discovery order (with --git, the matching files git tracks
// under it), a file whatever its type. Arguments that cannot be used, and folders not
// searched for want of resources, are reported to `err` at once.
Collected CollectEntries(const Options& options, const std::vector<std::string>& listed,
                         FileList& list, std::ostream& err);

// How counting one entry went; m_nError is the system's error code behind NoResources.
struct EntryStatus {
    CountStatus m_status = CountStatus::Ok;
    int m_nError = 0;
};

// Counts every entry into its counts, with its language's rule; the result holds each
// entry's status at the entry's index. With `jobs` 1 the entries are counted one by one on the
// calling thread; with more, on that many worker threads (fewer when there are fewer files),
// each with its own counter, while the calling thread keeps `progress` drawn. With `order` (a
// permutation of the list's indexes) the entries are taken in that order. The results are the
// same for every number of jobs and every order. Memory running out in a worker is handed on:
// std::bad_alloc leaves here, on the calling thread, after every worker has stopped.
std::vector<EntryStatus> CountEntries(FileList& list, unsigned jobs = 1,
                                      ProgressMeter* progress = nullptr,
                                      const std::vector<std::uint32_t>* order = nullptr);

// Reports the entries whose reading failed, or that could not be opened for want of
// resources; false when there was one.
bool ReportCountErrors(const FileList& list, const std::vector<EntryStatus>& statuses,
                       std::ostream& err);

// The whole program; its result is the exit code. A progress line is drawn on `err` only
// when it is a terminal. With `outCodeset`, `out` is a terminal of that codeset, and the
// table comes in it. Running out of memory ends it with a message and status 1.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
        bool errIsTerminal = false, const std::string* outCodeset = nullptr);

}  // namespace kelvane
