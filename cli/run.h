#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/language.h"
#include "core/line_counter.h"

namespace kelvane {

// The three phases of a run, apart so that counting can later be spread over threads: the
// list is built whole before anything is counted, every entry's results are written only to
// that entry and its status slot, and nothing is printed until all are counted.

// Puts every file of `paths` into `list` in one sorted insertion: a folder's matching files
// in discovery order, a file whatever its type. Paths that cannot be used are reported to
// `err`; false when there was one.
bool CollectEntries(const std::vector<std::string>& paths, Language language, FileList& list,
                    std::ostream& err);

// Counts every entry in list order into its counts; the result holds each entry's status at
// the entry's index.
std::vector<CountStatus> CountEntries(FileList& list, Language language);

// Reports the entries whose reading failed; false when there was one.
bool ReportCountErrors(const FileList& list, const std::vector<CountStatus>& statuses,
                       std::ostream& err);

// The whole program; its result is the exit code.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace kelvane
