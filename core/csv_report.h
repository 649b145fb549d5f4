#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "core/file_list.h"

namespace kelvane {

// Appends one CSV field: quoted, with quotes doubled, when it holds a comma, a quote, CR or
// LF; any other bytes pass as they are.
void AppendCsvField(std::string& out, std::string_view field);

// One line of the CSV report: path, name, code, comment, blank, total, and LF.
void AppendCsvRow(std::string& out, const FileEntry& entry);

// The same with a language field behind the name: the row of a report of several languages.
void AppendCsvRow(std::string& out, const FileEntry& entry, std::string_view language);

// The CSV report of the command-line counter and of the desktop program's export, the same
// bytes in both: a heading line, then one line per entry in list order: path, name, code,
// comment, blank, total. Lines end with LF; paths and names pass byte for byte.
// With `order`, the entries at those indices in that order instead (a sorted table's).
void WriteCsvReport(std::ostream& out, const FileList& list,
                    std::span<const std::int64_t> order = {});

}  // namespace kelvane
