#pragma once

#include <string>
#include <string_view>

namespace kelvane {

// Puts `bytes` in place of the file at `path` (bytes on POSIX, UTF-8 on Windows) so that no
// one ever finds it in part, and a failure leaves it as it was. The bytes go to a new file
// beside it, under a fresh name that this call alone creates (so a link planted there is
// never followed), which is flushed to the disk and only then renamed over `path`; on any
// failure that new file is removed again. Only a regular file or nothing is replaced: a
// folder, FIFO or device at `path` is a failure and is never opened. On POSIX a link at `path`
// is followed (the file it names is replaced, the link stays; a dangling one is a failure),
// and a replaced file keeps its permission bits (and owner, where the process may set it).
// 0, or the system's code for the step that failed (errno; GetLastError on Windows).
int ReplaceFileWhole(const std::string& path, std::string_view bytes);

}  // namespace kelvane
