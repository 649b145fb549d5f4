#pragma once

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

// Reads a list of paths, one a line or NUL-separated; empty ones are passed over. False when
// reading failed.
bool ReadPathList(std::istream& in, bool nullSeparated, std::vector<std::string>& paths);

// Puts every file of the options' paths and of `listed` into `list` in one sorted insertion:
// a folder's matching files in discovery order (with --git, the matching files git tracks
// under it), a file whatever its type. Paths that cannot be used are reported to `err`;
// false when there was one.
bool CollectEntries(const Options& options, const std::vector<std::string>& listed, FileList& list,
                    std::ostream& err);

// Counts every entry into its counts, with its language's rule; the result holds each
// entry's status at the entry's index. With `jobs` 1 the entries are counted in list order on the
// calling thread; with more, on that many worker threads (fewer when there are fewer files), each
// with its own counter, while the calling thread keeps `progress` drawn. The results are the same
// for every number of jobs.
std::vector<CountStatus> CountEntries(FileList& list, unsigned jobs = 1,
                                      ProgressMeter* progress = nullptr);

// Reports the entries whose reading failed; false when there was one.
bool ReportCountErrors(const FileList& list, const std::vector<CountStatus>& statuses,
                       std::ostream& err);

// The whole program; its result is the exit code. A progress line is drawn on `err` only
// when it is a terminal.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
        bool errIsTerminal = false);

}  // namespace kelvane
