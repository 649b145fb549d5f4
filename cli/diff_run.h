#pragma once

#include <ostream>
#include <string>

#include "cli/options.h"

namespace kelvane {

// The run of --diff: two folders (or files), or with --git two revisions of the repository
// of the current folder, compared file by file and reported; the exit code. Files are read one
// pair at a time, so memory holds the file list and two files, never the trees' text.
int RunDiff(const Options& options, std::ostream& out, std::ostream& err,
            const std::string* outCodeset);

}  // namespace kelvane
