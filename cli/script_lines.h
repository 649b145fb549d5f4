#pragma once

#include <string>

#include "core/folder_scan.h"

namespace kelvane {

// The first lines of scripts, read through the files a count opens: only regular files, and
// never more than kMaxFirstLine bytes of one.
class ScriptFirstLines final : public FirstLineReader {
  public:
    static constexpr std::size_t kMaxFirstLine = 256;
    std::string FirstLine(const std::string& path) const override;
};

// Whether any of the counted languages is named by "#!" lines, so that scripts without an
// extension are worth reading for them.
bool CountsScriptLanguages(const ScanRules& rules);

}  // namespace kelvane
