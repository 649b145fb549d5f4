#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kelvane {

// The files and folders of the command line (PathArguments), each made absolute as the system
// resolves it, as a drop gives them: on POSIX the current folder put before a relative path,
// its bytes as they are; on Windows the system's full path (the arguments are UTF-8 there). One
// that names nothing is told on `err` (MissingPathNote) and left out.
std::vector<std::string> StartPaths(int argc, const char* const* argv, std::ostream& err);

}  // namespace kelvane
