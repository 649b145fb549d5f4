#pragma once

#include <ostream>

#include "cli/options.h"
#include "core/folder_scan.h"
#include "core/text_encoding.h"

namespace kelvane {

// Tells on `err`, a line each, the excludes given on the command line that left nothing out
// in the whole run (`hits`): most often a pattern written for another meaning. Patterns are
// shown as names are, in `encoding`, so none moves the terminal's cursor.
void NoteUnmatchedExcludes(const Options& options, const ExcludeHits& hits, NameEncoding encoding,
                           std::ostream& err);

}  // namespace kelvane
