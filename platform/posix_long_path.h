#pragma once

#include <sys/stat.h>

#include <string>

namespace kelvane {

// The one way this program opens a path by name. A path the system takes in one call is
// opened in one call; a longer one has the folders leading to its last name opened a run of
// names at a time, each relative to the one before. Every call is retried when a signal
// interrupts it. Failures give -1 (or an errno value) with errno telling why, so that the
// caller can tell a file that cannot be opened from a process short of descriptors.

// openat(folderFd, name, flags), again while it fails with EINTR.
int OpenAtRetrying(int folderFd, const char* name, int flags);

// open(path, flags) for a path of any length.
int OpenAnyPath(const std::string& path, int flags);

// stat(path) for a path of any length, following links: 0 or the errno value.
int StatAnyPath(const std::string& path, struct stat& status);

}  // namespace kelvane
