#pragma once

#include <memory>
#include <string>

#include "core/line_counter.h"

namespace kelvane {

// Opens a file for counting. Only regular files are opened: a folder, a FIFO, a socket or a
// device gives nullptr without being opened (opening a FIFO would block). Paths longer than
// the system's limit are opened a piece at a time.
std::unique_ptr<ByteSource> OpenSourceFile(const std::string& path);

// Counts the file at `path`: 0, 0, 0 and NotCounted when it cannot be opened.
FileCount CountSourceFile(LineCounter& counter, const std::string& path, Language language,
                          ProgressSink* progress = nullptr);

}  // namespace kelvane
