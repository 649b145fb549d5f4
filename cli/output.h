#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "cli/terminal_text.h"
#include "core/file_list.h"
#include "core/language.h"

namespace kelvane {

enum class OutputFormat { Table, Csv, Json };

// What a report shows beyond the list.
struct ReportOptions {
    // The languages counted, in the order given. With more than one, the sums come per
    // language too; none counts as one.
    std::vector<Language> m_languages;
    bool m_bSummaryOnly = false;        // the sums only, no row per file
    bool m_bPaths = false;              // the table names each file by its path below its argument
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

// {"files": [...], "summary": {..., "files": N}}, and "languages": [...] when several are
// counted (each file then names its language). With the summary only, no "files" array.
// Paths and names that are not valid UTF-8 are rewritten as AppendJsonSafeText says, and
// only those entries carry "path_escaped" or "name_escaped": true. Entries are written one
// at a time, so a million files never stand in memory as one JSON tree.
void PrintJson(std::ostream& out, const FileList& list, const ReportOptions& options = {});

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
