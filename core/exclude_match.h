#pragma once

#include <string_view>

#include "core/text_encoding.h"

namespace kelvane {

// Which option an exclude came from: --exclude-dir patterns only ever leave out folders.
enum class ExcludeOption { Folder, Item };

// Whether the exclude `pattern` leaves out the item `name`, whose path below the scanned folder
// is `relative` (its parts joined by '/', whatever the platform's separator).
//
// A pattern without '/' is matched as it always was: against the name, and for --exclude
// also against the relative path. A pattern holding a '/' is written as in a .gitignore
// file: a trailing '/' takes folders only, a leading "./" or "/" anchors it at the scanned
// folder, and a pattern that, without its trailing '/', still holds a '/' or was anchored is
// matched against the relative path alone. Matching is MatchGlob's (fnmatch without flags).
bool MatchExclude(std::string_view pattern, ExcludeOption option, std::string_view name,
                  std::string_view relative, bool isFolder, NameEncoding encoding);

}  // namespace kelvane
