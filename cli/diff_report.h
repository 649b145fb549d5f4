#pragma once

// What a difference run found, and its reports.

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "cli/output.h"
#include "core/diff_lines.h"
#include "core/language.h"
#include "core/text_encoding.h"

namespace kelvane {

// What became of a file: kept as it was, changed, new, or gone. The order of the four
// rows of every report.
enum class DiffStatus : std::uint8_t { Same, Modified, Added, Removed };

inline constexpr std::size_t kDiffStatusCount = 4;

// One file of either version, paired by its path below the roots (or by git's renames).
struct FileDiff {
    std::string m_strPath;     // below the new root; the old root's for a file gone
    std::string m_strOldPath;  // below the old root; differs from m_strPath after a rename
    Language m_language = Language::Cpp;
    DiffStatus m_status = DiffStatus::Same;
    DiffCounts m_counts;
};

// The files and lines of one language, by what became of them.
struct LanguageDiff {
    Language m_language = Language::Cpp;
    std::array<std::int64_t, kDiffStatusCount> m_files{};
    DiffCounts m_counts;
};

// Adds up the files of a run as they come, in any order; the report lists them by path.
class DiffTally {
  public:
    // `languages` as counted, in their order; with `byFile` every file is kept for the report.
    DiffTally(std::span<const Language> languages, bool byFile);

    // A file of both versions, one only in the new version (Added, every line added) or one
    // only in the old (Removed, every line removed).
    void Add(FileDiff file);

    // The files by path (new path, then old), when kept.
    std::vector<FileDiff> SortedFiles() const;
    // The counted languages in their order; of several, only those a file was found for, as
    // with every language counted most would be rows of zeros.
    std::vector<LanguageDiff> Languages() const;
    bool KeepsFiles() const { return m_bByFile; }

  private:
    std::vector<LanguageDiff> m_languages;  // one per counted language, in their order
    std::vector<FileDiff> m_files;          // with m_bByFile only
    bool m_bByFile;
};

// The status of a file of both versions by its counts: Same when no line was modified,
// added or removed.
DiffStatus StatusOf(const DiffCounts& counts);

// How a report is made.
struct DiffReportOptions {
    NameEncoding m_encoding = NameEncoding::Utf8;  // of the paths
    TerminalText* m_pTerminal = nullptr;           // standard output is a terminal; not owned
};

// The report in `format`: per language, then per file when the tally kept them.
//  table: a heading line, then four rows (same, modified, added, removed) per language (and
//         for all, when several are counted) with files, code, comment and blank lines; with
//         --by-file the same four rows per file first, under its path.
//  csv:   language,state,files,code,comment,blank rows and a "total" language; with
//         --by-file instead path,old_path,language,status,state,code,comment,blank rows.
//  json:  {"languages": [...], "summary": {...}, "files": [...]}, every state an object of
//         code, comment and blank.
void PrintDiffReport(std::ostream& out, const DiffTally& tally, OutputFormat format,
                     const DiffReportOptions& options);

}  // namespace kelvane
