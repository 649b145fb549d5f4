#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvane {

// The command line as typed: every option's words as given, checked against their tables but
// not yet understood (a language stays a name, an --ext list a string). The option table says
// which member each option fills; ResolveOptions makes Options of it.
struct TypedArguments {
    std::vector<std::string> m_languages;       // --lang, split at commas
    std::vector<std::string> m_extensions;      // each --ext: [LANG=]EXT[,EXT...]
    std::vector<std::string> m_excludeFolders;  // --exclude-dir
    std::vector<std::string> m_excludes;        // --exclude
    bool m_bExcludeVcs = false;
    std::optional<std::string> m_format;  // none: not given (so for every optional member)
    std::optional<std::string> m_encoding;
    std::optional<unsigned> m_nJobs;  // within 1..kMaxJobs
    bool m_bNoProgress = false;
    std::optional<std::string> m_filesFrom;
    bool m_bNull = false;
    bool m_bGit = false;
    bool m_bOthers = false;
    bool m_bRecurseSubmodules = false;
    bool m_bGitignore = false;
    bool m_bQuiet = false;
    bool m_bSummary = false;
    std::optional<std::string> m_sort;
    bool m_bReverse = false;
    bool m_bPaths = false;
    // --by-dir: "true" (CLI11's word) when given without a depth, else the depth as typed.
    std::optional<std::string> m_byDir;
    std::optional<std::string> m_output;  // --output
    bool m_bDiff = false;
    bool m_bByFile = false;
    std::vector<std::string> m_paths;  // the PATH arguments
};

}  // namespace kelvane
