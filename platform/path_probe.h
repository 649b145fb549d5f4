#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/text_encoding.h"

namespace kelvane {

enum class PathKind {
    Missing,  // nothing there, or nothing that may be looked at; the probe says why
    Folder,   // a folder, or a link to one
    File,     // anything else: a regular file, a device, a FIFO, ...
};

struct PathProbe {
    PathKind m_kind = PathKind::Missing;
    int m_nError = 0;          // for Missing: why, as an errno value on every system
    bool m_bShortage = false;  // for Missing: the process was short of descriptors or memory
    bool m_bRegular = false;   // for File: known to be a regular file
    // For Folder: known to hold no sub-folder when probed (a POSIX folder's link count is 2
    // then, where the file system keeps that count), so that walking it wants one thread.
    // False says nothing.
    bool m_bNoSubfolders = false;
};

// What `path` names, following links, as a user naming it would expect; a path of any
// length. listedFrom as OpenSourceFile takes it.
PathProbe ProbePath(const std::string& path, std::size_t listedFrom = 0);

// Position of the last folder separator of `path` ('/' on POSIX; '\' or '/' on Windows),
// walking whole characters so that a trail byte of the same value never matches; npos when
// there is none.
std::size_t FindLastSeparator(std::string_view path, NameEncoding encoding);

// The file name of `path`: what follows its last separator, or all of it when it has none.
// A view into `path`.
inline std::string_view FileNameOf(std::string_view path, NameEncoding encoding) {
    const std::size_t separator = FindLastSeparator(path, encoding);
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace kelvane
