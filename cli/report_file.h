#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "core/text_encoding.h"

namespace kelvane {

// Puts the report `bytes` in place of the file at `path` (--output) so that no reader ever
// finds it in part: see ReplaceFileWhole. False when that failed, which leaves a file that
// was there as it was; the path and the reason are told on `err` (`encoding`: the path's).
bool WriteReportFile(const std::string& path, std::string_view bytes, NameEncoding encoding,
                     std::ostream& err);

}  // namespace kelvane
