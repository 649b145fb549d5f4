#pragma once

#include "core/text_encoding.h"

namespace kelvane {

// The encoding of file names on this system: the ANSI code page on Windows, the locale's
// codeset elsewhere (the plain C locale counts as UTF-8). Call after setlocale of LC_CTYPE
// (or LC_ALL).
NameEncoding SystemNameEncoding();

// Whether the system's spreadsheet reads a CSV file without a byte-order mark in the ANSI
// code page, as Excel does on Windows: there a UTF-8 export needs the mark to open right.
bool SpreadsheetsReadUnmarkedCsvAsAnsi();

}  // namespace kelvane
