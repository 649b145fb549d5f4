#pragma once

#include <memory>

#include "core/folder_scan.h"

namespace kelvane {

// The system's folder enumerator: the descriptor-relative walker on POSIX, the wide-path
// one on Windows. Names are the system's bytes on POSIX and UTF-8 on Windows.
std::unique_ptr<FolderEnumerator> MakeFolderEnumerator();

}  // namespace kelvane
