#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/output.h"
#include "core/language.h"
#include "core/text_encoding.h"

namespace kelvane {

inline constexpr int kExitOk = 0;
inline constexpr int kExitReadError = 1;  // also a failed write of the report
inline constexpr int kExitUsage = 2;      // bad options, or a path that cannot be used

struct Options {
    Language m_language = Language::Cpp;  // as the main window starts
    OutputFormat m_format = OutputFormat::Table;
    std::optional<NameEncoding> m_encoding;  // none: the system's
    std::vector<std::string> m_paths;        // at least one
};

struct ParsedOptions {
    std::optional<Options> m_options;  // none: stop with m_nExitCode (help, version, bad usage)
    int m_nExitCode = kExitOk;
};

// Parses the command line. Help and version go to `out`; a usage error goes to `err` with
// the usage text.
ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace kelvane
