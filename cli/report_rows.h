#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output.h"
#include "core/file_list.h"
#include "core/language.h"
#include "core/report.h"

namespace kelvane {

// What every format's rows are, the same in all of them.
enum class ReportRows {
    Files,      // one per file, in the report's order
    Languages,  // the summary only: one per counted language
    Folders,    // by folder: one per folder of ReportOptions::m_folders
};

ReportRows RowsOf(const ReportOptions& options);

// The entries of a report in its order.
class RowIndices {
  public:
    RowIndices(const FileList& list, const std::vector<std::int64_t>& order)
        : m_list(list), m_order(order) {}
    std::size_t Size() const {
        return m_order.empty() ? static_cast<std::size_t>(m_list.GetSize()) : m_order.size();
    }
    const FileEntry& At(std::size_t i) const {
        return m_list.GetAt(m_order.empty() ? static_cast<std::int64_t>(i) : m_order[i]);
    }

  private:
    const FileList& m_list;
    const std::vector<std::int64_t>& m_order;
};

// A language as every report names it: its row's combo text, whatever that holds.
std::string_view LanguageName(Language language);

// A summary per counted language; when several were counted only those with a file, most
// code lines first (ties in the order of --lang); with none given, one for the first
// language of any entry.
std::vector<LanguageSummary> Summaries(const FileList& list, const ReportOptions& options);

// A row of sums: a language's or a folder's.
struct SumRow {
    std::string_view m_strName;  // the language's name, or the folder's path
    std::int64_t m_nFiles = 0;
    LineCounts m_counts;
};

// The rows of sums a report shows for RowsOf(options) Languages or Folders (views into
// `options` and the language table).
std::vector<SumRow> SumRows(const FileList& list, const ReportOptions& options);

// The rows of sums per counted language, whatever the report's rows are.
std::vector<SumRow> LanguageRows(const FileList& list, const ReportOptions& options);

// Writes C1 controls, the bidi controls and the line and paragraph separators of `json`
// (valid UTF-8) as \uXXXX escapes, which read back as the same characters but which no
// terminal shown the report acts on.
void EscapeActiveCharacters(std::string& json);

// The first cell of a file's row: its name, or with --paths its path below its argument, put
// together in `path`, the caller's buffer.
std::string_view FirstCell(const FileEntry& entry, const ReportOptions& options, std::string& path);

}  // namespace kelvane
