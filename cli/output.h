#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "core/file_list.h"

namespace kelvane {

enum class OutputFormat { Table, Csv, Json };

// The five column headings, one row per entry in list order, then the four summary labels
// as the main window shows them. Names are escaped for the terminal (see AppendDisplayText).
void PrintTable(std::ostream& out, const FileList& list);

// The CSV report (WriteCsvReport), which the desktop program's export writes too.
void PrintCsv(std::ostream& out, const FileList& list);

// {"files": [...], "summary": {...}}. Paths and names that are not valid UTF-8 are rewritten
// as AppendJsonSafeText says, and only those entries carry "path_escaped" or
// "name_escaped": true. Entries are written one at a time, so a million files never stand
// in memory as one JSON tree.
void PrintJson(std::ostream& out, const FileList& list);

// Every output format is a row: its name on the command line and its writer.
struct OutputFormatRow {
    OutputFormat m_format;
    std::string_view m_strName;  // lower case
    void (*m_print)(std::ostream& out, const FileList& list);
};

// The formats in the order help lists them; the first is the default.
std::span<const OutputFormatRow> OutputFormatTable();

// A format by its name, without regard to ASCII case.
std::optional<OutputFormat> ParseOutputFormat(std::string_view name);

void PrintReport(std::ostream& out, const FileList& list, OutputFormat format);

}  // namespace kelvane
