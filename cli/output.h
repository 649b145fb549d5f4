#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "cli/terminal_text.h"
#include "core/file_list.h"
#include "core/folder_summary.h"
#include "core/language.h"

namespace kelvane {

enum class OutputFormat { Table, Csv, Json, Markdown, ClocYaml, ClocXml };

// What a report shows beyond the list.
struct ReportOptions {
    // The languages counted, in the order given. With more than one, the sums come per
    // language too; none counts as one.
    std::vector<Language> m_languages;
    bool m_bSummaryOnly = false;  // the sums only, no row per file
    bool m_bPaths = false;        // the table names each file by its path below its argument
    // A row per folder instead of one per file (--by-dir): these, in report order. Ignored
    // with m_bSummaryOnly.
    bool m_bByFolder = false;
    std::vector<FolderSummary> m_folders;
    std::vector<std::int64_t> m_order;  // the rows' list indices in report order; empty: list order
    // Standard output is a terminal: the table comes in its codeset. Not owned.
    TerminalText* m_pTerminal = nullptr;
    unsigned m_nThreads = 1;  // rows are formatted on up to this many threads
};

// The five column headings, one row per entry, then the four summary labels as the main
// window shows them. Names are escaped for the terminal (see AppendDisplayText). With the
// summary only: a row per language with its files and counts (and one for all, when there
// are several), then the four labels.
void PrintTable(std::ostream& out, const FileList& list, const ReportOptions& options = {});

// The CSV report (WriteCsvReport), which the desktop program's export writes too. With the
// summary only: language,files,code,comment,blank,total, a row per language and a total row.
void PrintCsv(std::ostream& out, const FileList& list, const ReportOptions& options = {});

// The JSON report, in the shape docs/report.schema.json describes: "schema" (kJsonSchema),
// "program" and "version"; "files" (none with the summary only, "folders" instead by folder),
// each file with its language; "summary"; "languages", a summary per counted language. Every
// summary object has the same keys in every mode. Paths and names that are not valid UTF-8
// are rewritten as AppendJsonSafeText says, and only those entries carry "path_escaped" or
// "name_escaped": true. Entries are written one at a time, so a million files never stand in
// memory as one JSON tree.
void PrintJson(std::ostream& out, const FileList& list, const ReportOptions& options = {});

// The version of the JSON report's shape: raised whenever a key changes its meaning or goes.
inline constexpr int kJsonSchema = 1;

// A Markdown table (GitHub's), for a pull request or a wiki: the table's columns, then a row of
// sums; names with Markdown's marks, HTML's brackets and line breaks escaped.
void PrintMarkdown(std::ostream& out, const FileList& list, const ReportOptions& options = {});

// The reports of `cloc --yaml --by-file` and `cloc --xml --by-file` (per language with the
// summary only, per folder by folder), so that what reads cloc's reads these.
void PrintClocYaml(std::ostream& out, const FileList& list, const ReportOptions& options = {});
void PrintClocXml(std::ostream& out, const FileList& list, const ReportOptions& options = {});

// Every output format is a row: its name on the command line and its writer.
struct OutputFormatRow {
    OutputFormat m_format;
    std::string_view m_strName;  // lower case
    void (*m_print)(std::ostream& out, const FileList& list, const ReportOptions& options);
};

// The formats in the order help lists them; the first is the default.
std::span<const OutputFormatRow> OutputFormatTable();

// A format by its name, without regard to ASCII case.
std::optional<OutputFormat> ParseOutputFormat(std::string_view name);

void PrintReport(std::ostream& out, const FileList& list, OutputFormat format,
                 const ReportOptions& options = {});

}  // namespace kelvane
