#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/entry_order.h"
#include "cli/output.h"
#include "cli/typed_arguments.h"
#include "core/folder_scan.h"
#include "core/language.h"
#include "core/text_encoding.h"

namespace kelvane {

inline constexpr int kExitOk = 0;
inline constexpr int kExitReadError = 1;  // also a failed write of the report
inline constexpr int kExitUsage = 2;      // bad options, or a path that cannot be used

struct Options {
    // The languages counted, in the order given, without repeats; C/C++ as the main window
    // starts. A file argument whose extension none of them takes goes to the first.
    std::vector<Language> m_languages{Language::Cpp};
    bool m_bAllLanguages = false;  // --lang all: files no language takes are counted and told
    // The languages with their extensions (the row's, then those of --ext), and what a scan
    // leaves out.
    ScanRules m_scan;
    // How many of m_scan.m_excludeFolders, at its end, --exclude-vcs added: no note is given
    // when they leave nothing out.
    std::size_t m_nVcsExcludeFolders = 0;
    OutputFormat m_format = OutputFormat::Table;
    std::optional<NameEncoding> m_encoding;  // none: the system's
    std::vector<std::string> m_paths;        // none only with --files-from or --git
    std::optional<std::string> m_filesFrom;  // a list of paths, "-" for standard input
    bool m_bNullSeparated = false;           // the list's paths end in NUL, not LF
    bool m_bGit = false;                     // the files git tracks under each path
    bool m_bOthers = false;                  // with --git: untracked files not ignored too
    bool m_bRecurseSubmodules = false;       // with --git: the files submodules track too
    bool m_bGitignore = false;               // a scan leaves out what git would ignore
    bool m_bQuiet = false;                   // no notes on standard error, errors still
    bool m_bSummary = false;                 // sums only, no rows of files
    SortKey m_sort = SortKey::Name;
    bool m_bReverse = false;
    bool m_bPaths = false;     // the table shows paths below their argument, not names
    bool m_bByFolder = false;  // a row per folder instead of per file
    // With m_bByFolder: the folders deepest below an argument that have rows of their own;
    // 0: every folder.
    unsigned m_nFolderDepth = 0;
    std::optional<std::string> m_outputFile;  // the report goes there, whole or not at all
    // m_paths are the old and the new folder (with m_bGit: two revisions, or one REV1..REV2),
    // compared rather than counted.
    bool m_bDiff = false;
    bool m_bByFile = false;   // with m_bDiff: a report per file too
    unsigned m_nJobs = 1;     // files counted at once; 1: one after the other, on no thread
    bool m_bProgress = true;  // a progress line on a terminal for long runs
};

// --jobs takes 1 to this many.
inline constexpr unsigned kMaxJobs = 1024;

// --by-dir=DEPTH takes 1 to this many.
inline constexpr unsigned kMaxFolderDepth = 1000;

// The default of --jobs: the number of cores.
unsigned DefaultJobs();

struct ParsedOptions {
    std::optional<Options> m_options;  // none: stop with m_nExitCode (help, version, bad usage)
    int m_nExitCode = kExitOk;
};

// What is wrong with a command line that parsed: the option it concerns ("--ext"; empty for
// none) and the locale's text.
struct OptionError {
    std::string m_strOption;
    std::string m_strText;
};

struct ResolvedOptions {
    std::optional<Options> m_options;  // none: m_error says why
    OptionError m_error;
};

// Makes the options of the arguments as typed: languages with their extensions, scan rules,
// formats and keys. Fails when no PATH, list or --git names what to count, or an --ext is
// wrong.
ResolvedOptions ResolveOptions(const TypedArguments& typed);

// Parses the command line and resolves it. Help and version go to `out`; a usage error goes to
// `err` with the usage text.
ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace kelvane
