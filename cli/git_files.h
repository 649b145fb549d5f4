#pragma once

#include <ostream>
#include <string>

#include "core/folder_scan.h"
#include "core/found_files.h"
#include "core/text_encoding.h"

namespace kelvane {

// The files git tracks under `folder`, taken as a folder scan takes them: by the languages'
// extensions and the excludes, whose hits are marked in `hits`. False when git could not list
// them; the reason went to `err`.
bool CollectGitFiles(const std::string& folder, const ScanRules& rules, NameEncoding encoding,
                     FoundFiles& found, ExcludeHits& hits, std::ostream& err);

}  // namespace kelvane
